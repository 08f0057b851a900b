#include "sim_devices.h"

#include <endian.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/handles.h"
#include "platform/mtd.h"

namespace vemo::platform {
namespace {

constexpr size_t kFisRecordSize = 256;
constexpr size_t kFisNameSize = 16;

bool IsMtd(const std::string& name) {
  return name.compare(0, 3, "mtd") == 0;
}

int Fail(int error) {
  errno = error;
  return -1;
}

// Fills [from, to) of the file with erased-flash bytes.
bool FillErased(int fd, unsigned long long from, unsigned long long to) {
  static const std::vector<unsigned char> kErased(65536, 0xFF);
  while (from < to) {
    size_t chunk = static_cast<size_t>(std::min<unsigned long long>(to - from, kErased.size()));
    ssize_t written = pwrite(fd, kErased.data(), chunk, static_cast<off_t>(from));
    if (written <= 0) {
      return false;
    }
    from += static_cast<unsigned long long>(written);
  }
  return true;
}

// Whether a list "N[,N...]" holds `n`.
bool ListHolds(const std::string& list, int n) {
  size_t begin = 0;
  while (begin <= list.size()) {
    size_t comma = list.find(',', begin);
    std::string item = list.substr(begin, comma == std::string::npos ? comma : comma - begin);
    if (std::atoi(item.c_str()) == n) {
      return true;
    }
    if (comma == std::string::npos) {
      break;
    }
    begin = comma + 1;
  }
  return false;
}

}  // namespace

bool SimDevices::Fault(const std::string& op, const std::string& device) {
  const std::string key = op + "." + device;
  int call = ++calls_[key];
  std::optional<std::string> list = settings_->Get("fault." + key);
  return list && ListHolds(*list, call);
}

std::string SimDevices::GeometryFile(const OpenDevice& device, const char* field) const {
  return root_ + "/sys/class/mtd/" + device.name + "/" + field;
}

bool SimDevices::Geometry(const OpenDevice& device, const char* field,
                          unsigned long long* value) const {
  std::ifstream in(GeometryFile(device, field));
  return static_cast<bool>(in >> *value);
}

bool SimDevices::SetGeometry(const OpenDevice& device, const char* field,
                             unsigned long long value) const {
  std::ofstream out(GeometryFile(device, field), std::ios::trunc);
  out << value << '\n';
  return out.good();
}

int SimDevices::Open(const std::string& path, int flags) {
  OpenDevice device;
  device.path = path;
  device.name = path.substr(path.rfind('/') + 1);
  if (Fault("open", device.name)) {
    return Fail(EIO);
  }
  // A device cannot be truncated or created by opening it.
  int fd = open(path.c_str(), (flags & ~(O_TRUNC | O_CREAT)) | O_CLOEXEC);
  if (fd < 0) {
    return -1;
  }
  if ((flags & O_ACCMODE) == O_WRONLY) {
    device.fail_write = Fault("write", device.name);
  } else if ((flags & O_ACCMODE) == O_RDONLY) {
    device.corrupt_read = Fault("corrupt", device.name);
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
    return Fail(EIO);
  }
  if (IsMtd(device.name) && size > 0) {
    // As the MTD driver: no writing past the end of the partition.
    struct stat st;
    off_t position = lseek(fd, 0, SEEK_CUR);
    if (position < 0 || fstat(fd, &st) != 0) {
      return -1;
    }
    if (position >= st.st_size) {
      return Fail(ENOSPC);
    }
    size = std::min<size_t>(size, static_cast<size_t>(st.st_size - position));
  }
  return write(fd, buffer, size);
}

int SimDevices::Ioctl(int fd, unsigned long request, void* argument) {
  const OpenDevice& device = open_.at(fd);
  if (!IsMtd(device.name)) {
    return request == BLKGETSIZE64 ? BlockSize(fd, argument) : Fail(ENOTTY);
  }
  if (argument == nullptr) {
    return Fail(EFAULT);
  }
  switch (request) {
    case MEMGETINFO:
      return Fault("info", device.name) ? Fail(EIO) : GetInfo(device, argument);
    case MEMUNLOCK:
      if (Fault("unlock", device.name)) {
        return Fail(EIO);
      }
      return SetGeometry(device, "locked", 0) ? 0 : Fail(EIO);
    case MEMLOCK:
      return SetGeometry(device, "locked", 1) ? 0 : Fail(EIO);
    case MEMERASE:
      return Fault("erase", device.name) ? Fail(EIO) : Erase(device, argument);
    case VEMO_MTD_MODIFY_PARTITION:
      return Fault("resize", device.name) ? Fail(EIO) : ModifyPartition(device, argument);
    case VEMO_MTD_MODIFY_FIS_ENTRY:
      return Fault("fis", device.name) ? Fail(EIO) : ModifyFisEntry(device, argument);
    default:
      return Fail(ENOTTY);
  }
}

int SimDevices::Close(int fd) {
  open_.erase(fd);
  return close(fd);
}

int SimDevices::BlockSize(int fd, void* argument) const {
  if (argument == nullptr) {
    return Fail(EFAULT);
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    return -1;
  }
  const uint64_t bytes = static_cast<uint64_t>(st.st_size);
  std::memcpy(argument, &bytes, sizeof bytes);
  return 0;
}

int SimDevices::GetInfo(const OpenDevice& device, void* argument) const {
  unsigned long long size = 0;
  unsigned long long erasesize = 0;
  if (!Geometry(device, "size", &size) || !Geometry(device, "erasesize", &erasesize)) {
    return Fail(ENOTTY);
  }
  mtd_info_user info{};
  info.type = MTD_NORFLASH;
  info.flags = MTD_CAP_NORFLASH;
  info.size = static_cast<uint32_t>(size);
  info.erasesize = static_cast<uint32_t>(erasesize);
  info.writesize = 1;
  std::memcpy(argument, &info, sizeof info);
  return 0;
}

int SimDevices::Erase(const OpenDevice& device, const void* argument) const {
  erase_info_user range;
  std::memcpy(&range, argument, sizeof range);
  unsigned long long locked = 0;
  if (Geometry(device, "locked", &locked) && locked != 0) {
    return Fail(EROFS);
  }
  unsigned long long size = 0;
  unsigned long long erasesize = 0;
  if (!Geometry(device, "size", &size) || !Geometry(device, "erasesize", &erasesize)) {
    return Fail(ENOTTY);
  }
  const unsigned long long start = range.start;
  const unsigned long long end = start + range.length;
  if (erasesize == 0 || start % erasesize != 0 || range.length % erasesize != 0 || end > size) {
    return Fail(EINVAL);
  }
  UniqueFd fd(open(device.path.c_str(), O_WRONLY | O_CLOEXEC));
  return fd.get() >= 0 && FillErased(fd.get(), start, end) ? 0 : Fail(EIO);
}

int SimDevices::ModifyPartition(const OpenDevice& device, const void* argument) const {
  uint32_t start = 0;
  uint32_t size = 0;
  std::memcpy(&start, argument, sizeof start);
  std::memcpy(&size, static_cast<const unsigned char*>(argument) + 4, sizeof size);
  unsigned long long erasesize = 0;
  if (!Geometry(device, "erasesize", &erasesize)) {
    return Fail(ENOTTY);
  }
  if (erasesize == 0 || start % erasesize != 0 || size % erasesize != 0) {
    return Fail(EINVAL);
  }
  if (!SetGeometry(device, "offset", start) || !SetGeometry(device, "size", size)) {
    return Fail(EIO);
  }
  UniqueFd fd(open(device.path.c_str(), O_RDWR | O_CLOEXEC));
  struct stat st;
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0) {
    return Fail(EIO);
  }
  const unsigned long long old_size = static_cast<unsigned long long>(st.st_size);
  if (size < old_size) {
    return ftruncate(fd.get(), size) == 0 ? 0 : Fail(EIO);
  }
  return FillErased(fd.get(), old_size, size) ? 0 : Fail(EIO);
}

int SimDevices::ModifyFisEntry(const OpenDevice& device, const void* argument) const {
  const unsigned char* request = static_cast<const unsigned char*>(argument);
  uint32_t values[3];  // flash base, size, data length
  std::memcpy(values, request + kFisNameSize, sizeof values);
  UniqueFd fd(open(device.path.c_str(), O_RDWR | O_CLOEXEC));
  if (fd.get() < 0) {
    return Fail(EIO);
  }
  unsigned char record[kFisRecordSize];
  for (off_t offset = 0;; offset += kFisRecordSize) {
    ssize_t count = pread(fd.get(), record, sizeof record, offset);
    if (count != static_cast<ssize_t>(sizeof record)) {
      return Fail(ENOENT);
    }
    if (std::strncmp(reinterpret_cast<const char*>(record), reinterpret_cast<const char*>(request),
                     kFisNameSize) != 0) {
      continue;
    }
    static const off_t kFieldOffsets[3] = {16, 24, 32};
    for (int i = 0; i < 3; ++i) {
      uint32_t stored = htobe32(values[i]);
      if (pwrite(fd.get(), &stored, sizeof stored, offset + kFieldOffsets[i]) != sizeof stored) {
        return Fail(EIO);
      }
    }
    return 0;
  }
}

}  // namespace vemo::platform
