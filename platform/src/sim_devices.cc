/*
 * Routes each device call on a descriptor returned by Open to a device kind, which is chosen from
 * the file's base name, after first applying the faults that every kind shares. Open consults the
 * fault settings once per opening. It checks the open itself and then, depending on the access
 * mode, whether the first write fails or the first read is corrupted. It stores that outcome with
 * the kind in open_ under the descriptor. Read, Write and Ioctl look the descriptor up with at(),
 * so they need an earlier Open, and Close forgets it.
 */
#include "sim_devices.h"

#include <fcntl.h>
#include <unistd.h>

namespace vemo::platform {
namespace {

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

ssize_t SimDevice::Write(int fd, const void* buffer, size_t size) {
  return write(fd, buffer, size);
}

std::unique_ptr<SimDevice> SimDevices::Kind(const std::string& path, const std::string& name) {
  if (StartsWith(name, "mtd")) {
    return NewSimFlash(root_, path, name, &faults_);
  }
  if (name == "vemobios") {
    return NewSimBios(path, settings_);
  }
  if (StartsWith(name, "ttyS")) {
    return NewSimSerialPort();
  }
  return NewSimBlockDevice();
}

int SimDevices::Open(const std::string& path, int flags) {
  // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the name.
  const std::string name = path.substr(path.rfind('/') + 1);
  if (faults_.Next("open", name)) {
    return SimFail(EIO);
  }
  // A device cannot be truncated or created by opening it.
  int fd = open(path.c_str(), (flags & ~(O_TRUNC | O_CREAT)) | O_CLOEXEC);
  if (fd < 0) {
    return -1;
  }
  OpenDevice device;
  device.kind = Kind(path, name);
  // Only a write-only opening can draw a write fault, and only a read-only opening can draw a
  // corrupt fault; an O_RDWR opening draws neither.
  if ((flags & O_ACCMODE) == O_WRONLY) {
    device.fail_write = faults_.Next("write", name);
  } else if ((flags & O_ACCMODE) == O_RDONLY) {
    device.corrupt_read = faults_.Next("corrupt", name);
  }
  open_[fd] = std::move(device);
  return fd;
}

ssize_t SimDevices::Read(int fd, void* buffer, size_t size) {
  OpenDevice& device = open_.at(fd);
  ssize_t count = read(fd, buffer, size);
  if (device.corrupt_read) {
    device.corrupt_read = false;
    if (count > 0) {
      static_cast<unsigned char*>(buffer)[0] ^= 0xFF;
    }
  }
  return count;
}

ssize_t SimDevices::Write(int fd, const void* buffer, size_t size) {
  OpenDevice& device = open_.at(fd);
  if (device.fail_write) {
    device.fail_write = false;
    return SimFail(EIO);
  }
  return device.kind->Write(fd, buffer, size);
}

int SimDevices::Ioctl(int fd, unsigned long request, void* argument) {
  return open_.at(fd).kind->Ioctl(fd, request, argument);
}

int SimDevices::Close(int fd) {
  open_.erase(fd);
  return close(fd);
}

}  // namespace vemo::platform
