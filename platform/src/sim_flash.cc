// A simulated flash (MTD) partition "mtdN": the file holds the partition's bytes; the
// geometry lives in "<root>/sys/class/mtd/mtdN/" (name, offset, size, erasesize as
// decimal lines, and the simulation's own "locked", "1" or "0", missing meaning "0").
// Requests fail as "fault.info|unlock|erase|resize|fis.mtdN" say.
#include <endian.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/handles.h"
#include "platform/mtd.h"
#include "sim_device.h"

namespace vemo::platform {
namespace {

// A FIS directory record is 256 bytes and begins with a 16-byte name; ModifyFisEntry walks the
// file record by record from offset 0.
constexpr size_t kFisRecordSize = 256;
constexpr size_t kFisNameSize = 16;

// Fills [from, to) of the file with erased-flash bytes.
bool FillErased(int fd, unsigned long long from, unsigned long long to) {
  // A single shared 64 KiB buffer of 0xFF bytes. A 1 MiB range takes 16 pwrite calls, a short
  // write advances by what was written, and a zero or failed write returns false.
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

// The kind for names starting with "mtd". Writes are bounded by the file's length, and most
// requests first draw a fault under their own operation name.
class SimFlash : public SimDevice {
 public:
  SimFlash(std::string root, std::string path, std::string name, SimFaults* faults)
      : root_(std::move(root)), path_(std::move(path)), name_(std::move(name)), faults_(faults) {}

  ssize_t Write(int fd, const void* buffer, size_t size) override;
  int Ioctl(int fd, unsigned long request, void* argument) override;

 private:
  // Asks the shared fault counter whether this operation on this partition fails. The operation
  // names are "info", "unlock", "erase", "resize" and "fis".
  bool Fault(const char* op) { return faults_->Next(op, name_); }
  std::string GeometryFile(const char* field) const;
  // Reads a decimal geometry value; false when the file is missing or not a number.
  bool Geometry(const char* field, unsigned long long* value) const;
  bool SetGeometry(const char* field, unsigned long long value) const;

  int GetInfo(void* argument) const;
  int Erase(const void* argument) const;
  int ModifyPartition(const void* argument) const;
  int ModifyFisEntry(const void* argument) const;

  std::string root_;
  std::string path_;  // the file standing for the device
  std::string name_;  // its base name ("mtd1")
  SimFaults* faults_;
};

std::string SimFlash::GeometryFile(const char* field) const {
  return root_ + "/sys/class/mtd/" + name_ + "/" + field;
}

bool SimFlash::Geometry(const char* field, unsigned long long* value) const {
  std::ifstream in(GeometryFile(field));
  return static_cast<bool>(in >> *value);
}

bool SimFlash::SetGeometry(const char* field, unsigned long long value) const {
  // The kernel changes a partition's geometry at once: the value goes to a temporary
  // file (beside the root's top, away from the geometry) renamed over the old one, so
  // that neither a reader nor a cut ever meets a half-written value.
  std::string temp = root_ + "/." + name_ + "." + field + ".XXXXXX";
  // mkstemp creates the file with mode 0600, hence the fchmod to 0644 before the rename; any
  // failure unlinks the temporary file.
  UniqueFd fd(mkstemp(temp.data()));
  if (fd.get() < 0) {
    return false;
  }
  const std::string text = std::to_string(value) + "\n";
  if (write(fd.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
      fchmod(fd.get(), 0644) != 0 || rename(temp.c_str(), GeometryFile(field).c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

ssize_t SimFlash::Write(int fd, const void* buffer, size_t size) {
  if (size > 0) {
    // As the MTD driver: no writing past the end of the partition.
    struct stat st;
    // The position comes from the descriptor, so a write at or past the end fails with ENOSPC and
    // one that crosses it is shortened: 10 bytes at position 4090 of a 4096-byte file write 6.
    off_t position = lseek(fd, 0, SEEK_CUR);
    if (position < 0 || fstat(fd, &st) != 0) {
      return -1;
    }
    if (position >= st.st_size) {
      return SimFail(ENOSPC);
    }
    size = std::min<size_t>(size, static_cast<size_t>(st.st_size - position));
  }
  return write(fd, buffer, size);
}

int SimFlash::Ioctl(int /*fd*/, unsigned long request, void* argument) {
  // Every request reads or writes through argument, so a null argument fails with EFAULT before
  // any fault is drawn.
  if (argument == nullptr) {
    return SimFail(EFAULT);
  }
  switch (request) {
    case MEMGETINFO:
      return Fault("info") ? SimFail(EIO) : GetInfo(argument);
    case MEMUNLOCK:
      if (Fault("unlock")) {
        return SimFail(EIO);
      }
      return SetGeometry("locked", 0) ? 0 : SimFail(EIO);
    case MEMLOCK:
      // Unlike MEMUNLOCK, locking draws no fault.
      return SetGeometry("locked", 1) ? 0 : SimFail(EIO);
    case MEMERASE:
      return Fault("erase") ? SimFail(EIO) : Erase(argument);
    case VEMO_MTD_MODIFY_PARTITION:
      return Fault("resize") ? SimFail(EIO) : ModifyPartition(argument);
    case VEMO_MTD_MODIFY_FIS_ENTRY:
      return Fault("fis") ? SimFail(EIO) : ModifyFisEntry(argument);
    default:
      return SimFail(ENOTTY);
  }
}

int SimFlash::GetInfo(void* argument) const {
  unsigned long long size = 0;
  unsigned long long erasesize = 0;
  if (!Geometry("size", &size) || !Geometry("erasesize", &erasesize)) {
    // Missing geometry makes the device look as if it does not support the request.
    return SimFail(ENOTTY);
  }
  mtd_info_user info{};
  info.type = MTD_NORFLASH;
  info.flags = MTD_CAP_NORFLASH;
  info.size = static_cast<uint32_t>(size);
  info.erasesize = static_cast<uint32_t>(erasesize);
  // Setting writesize to 1 lets the program write at any byte offset.
  info.writesize = 1;
  std::memcpy(argument, &info, sizeof info);
  return 0;
}

int SimFlash::Erase(const void* argument) const {
  erase_info_user range;
  std::memcpy(&range, argument, sizeof range);
  unsigned long long locked = 0;
  // A missing or non-numeric "locked" file counts as unlocked.
  if (Geometry("locked", &locked) && locked != 0) {
    return SimFail(EROFS);
  }
  unsigned long long size = 0;
  unsigned long long erasesize = 0;
  if (!Geometry("size", &size) || !Geometry("erasesize", &erasesize)) {
    return SimFail(ENOTTY);
  }
  const unsigned long long start = range.start;
  const unsigned long long end = start + range.length;
  // The range must be whole erase blocks inside the partition. With an erasesize of 4096 and a
  // size of 65536, start 8192 with length 4096 fills [8192, 12288), while start 100 fails with
  // EINVAL.
  if (erasesize == 0 || start % erasesize != 0 || range.length % erasesize != 0 || end > size) {
    return SimFail(EINVAL);
  }
  UniqueFd fd(open(path_.c_str(), O_WRONLY | O_CLOEXEC));
  return fd.get() >= 0 && FillErased(fd.get(), start, end) ? 0 : SimFail(EIO);
}

int SimFlash::ModifyPartition(const void* argument) const {
  uint32_t start = 0;
  uint32_t size = 0;
  std::memcpy(&start, argument, sizeof start);
  // The argument holds two 32-bit values in host byte order: the start at byte 0 and the size at
  // byte 4.
  std::memcpy(&size, static_cast<const unsigned char*>(argument) + 4, sizeof size);
  unsigned long long erasesize = 0;
  if (!Geometry("erasesize", &erasesize)) {
    return SimFail(ENOTTY);
  }
  if (erasesize == 0 || start % erasesize != 0 || size % erasesize != 0) {
    return SimFail(EINVAL);
  }
  // The geometry files change before the partition file does. Shrinking truncates the file, and
  // growing fills the new tail with 0xFF bytes.
  if (!SetGeometry("offset", start) || !SetGeometry("size", size)) {
    return SimFail(EIO);
  }
  UniqueFd fd(open(path_.c_str(), O_RDWR | O_CLOEXEC));
  struct stat st;
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0) {
    return SimFail(EIO);
  }
  const unsigned long long old_size = static_cast<unsigned long long>(st.st_size);
  if (size < old_size) {
    return ftruncate(fd.get(), size) == 0 ? 0 : SimFail(EIO);
  }
  return FillErased(fd.get(), old_size, size) ? 0 : SimFail(EIO);
}

int SimFlash::ModifyFisEntry(const void* argument) const {
  const unsigned char* request = static_cast<const unsigned char*>(argument);
  uint32_t values[3];  // flash base, size, data length
  // Three 32-bit host-order values follow the 16-byte name in the request; each is stored
  // big-endian at byte 16, 24 or 32 of the matching record.
  std::memcpy(values, request + kFisNameSize, sizeof values);
  UniqueFd fd(open(path_.c_str(), O_RDWR | O_CLOEXEC));
  if (fd.get() < 0) {
    return SimFail(EIO);
  }
  unsigned char record[kFisRecordSize];
  for (off_t offset = 0;; offset += kFisRecordSize) {
    ssize_t count = pread(fd.get(), record, sizeof record, offset);
    // A short or failed read ends the search, so a file with no record of that name gives ENOENT.
    // Names compare over at most 16 bytes and stop at a NUL.
    if (count != static_cast<ssize_t>(sizeof record)) {
      return SimFail(ENOENT);
    }
    if (std::strncmp(reinterpret_cast<const char*>(record), reinterpret_cast<const char*>(request),
                     kFisNameSize) != 0) {
      continue;
    }
    static const off_t kFieldOffsets[3] = {16, 24, 32};
    for (int i = 0; i < 3; ++i) {
      uint32_t stored = htobe32(values[i]);
      if (pwrite(fd.get(), &stored, sizeof stored, offset + kFieldOffsets[i]) != sizeof stored) {
        return SimFail(EIO);
      }
    }
    return 0;
  }
}

}  // namespace

std::unique_ptr<SimDevice> NewSimFlash(std::string root, std::string path, std::string name,
                                       SimFaults* faults) {
  // The caller owns the returned device, while faults is kept only as a pointer, so the fault
  // counter must outlive the device.
  return std::make_unique<SimFlash>(std::move(root), std::move(path), std::move(name), faults);
}

}  // namespace vemo::platform
