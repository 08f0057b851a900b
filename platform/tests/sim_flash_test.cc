// The simulated appliance's flash partitions and the faults of its devices.
#include <endian.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/env.h"
#include "platform/handles.h"
#include "platform/mtd.h"
#include "test_root.h"

namespace {

using vemo::platform::Path;
using vemo::platform::UniqueDevice;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

// Erase block size used for every partition in these tests; the fixture's partition is four of
// these blocks, which is 16384 bytes.
constexpr size_t kErase = 4096;

// A root with "/dev/mtd1" of `blocks` erase blocks holding 'a', 'b', ... per block.
class SimulatedMtdTest : public ::testing::Test {
 protected:
  // Fills block i with the character 'a'+i, so any byte read back shows which block it came from.
  // The sysfs values end in a newline, as the simulator's own files do.
  void SetUp() override {
    std::string bytes;
    for (int i = 0; i < 4; ++i) {
      bytes += std::string(kErase, static_cast<char>('a' + i));
    }
    root_.Write("/dev/mtd1", bytes);
    root_.Write("/sys/class/mtd/mtd1/name", "zImage\n");
    root_.Write("/sys/class/mtd/mtd1/offset", "65536\n");
    root_.Write("/sys/class/mtd/mtd1/size", std::to_string(bytes.size()) + "\n");
    root_.Write("/sys/class/mtd/mtd1/erasesize", std::to_string(kErase) + "\n");
  }

  // Maps a path on the appliance to its file inside the temporary root.
  std::string Device(const char* name = "/dev/mtd1") { return root_.Host(name); }

  // Issues one request on a fresh descriptor; returns 0 or the errno.
  int Request(unsigned long request, void* argument, const char* name = "/dev/mtd1") {
    // Each request opens its own descriptor. The errno is read in the return expression, before
    // the descriptor is closed, so closing it cannot overwrite the errno.
    UniqueDevice device(Path::Host(Device(name)), O_RDWR);
    EXPECT_TRUE(device.ok());
    return device.Ioctl(request, argument) == 0 ? 0 : errno;
  }

  int Erase(uint32_t start, uint32_t length) {
    // An erase_info_user holds the start and the length of the range.
    erase_info_user range{start, length};
    return Request(MEMERASE, &range);
  }

  TempRoot root_;
};

TEST_F(SimulatedMtdTest, InfoReportsTheGeometry) {
  ScopedSimulation sim(root_);
  mtd_info_user info{};
  ASSERT_EQ(Request(MEMGETINFO, &info), 0);
  // The simulated flash reports itself as NOR flash with a write size of one byte, so writes need
  // no alignment.
  EXPECT_EQ(info.type, MTD_NORFLASH);
  EXPECT_EQ(info.size, 4 * kErase);
  EXPECT_EQ(info.erasesize, kErase);
  EXPECT_EQ(info.writesize, 1u);
}

TEST_F(SimulatedMtdTest, EraseChecksLockAndAlignment) {
  // The lock is set before the simulation starts. While it is set, even an aligned erase is
  // refused with EROFS.
  root_.Write("/sys/class/mtd/mtd1/locked", "1\n");
  ScopedSimulation sim(root_);
  EXPECT_EQ(Erase(0, kErase), EROFS);
  erase_info_user whole{0, 4 * kErase};
  // Unlocking the whole partition clears the lock and records "0\n" in the locked file.
  ASSERT_EQ(Request(MEMUNLOCK, &whole), 0);
  EXPECT_EQ(root_.Read("/sys/class/mtd/mtd1/locked"), "0\n");

  const struct {
    uint32_t start, length;
  } kBad[] = {{1, kErase}, {0, kErase + 1}, {3 * kErase, 2 * kErase}, {4 * kErase, kErase}};
  for (const auto& bad : kBad) {
    EXPECT_EQ(Erase(bad.start, bad.length), EINVAL) << bad.start << "+" << bad.length;
  }
  // Byte 4096 is the first byte of block 1. It must still be 'b' after every refused erase.
  EXPECT_EQ(root_.Read("/dev/mtd1")[kErase], 'b') << "a refused erase changed the flash";

  // Erasing blocks 1 and 2 turns bytes 4096 to 12287 into 0xff. Blocks 0 and 3 keep 'a' and 'd'.
  ASSERT_EQ(Erase(kErase, 2 * kErase), 0);
  std::string bytes = root_.Read("/dev/mtd1");
  EXPECT_EQ(bytes,
            std::string(kErase, 'a') + std::string(2 * kErase, '\xff') + std::string(kErase, 'd'));
}

TEST_F(SimulatedMtdTest, EraseSizeZeroRefusesEraseAndResize) {
  // An erase size of zero makes erase and resize fail with EINVAL, even for ranges that would
  // otherwise be valid.
  root_.Write("/sys/class/mtd/mtd1/erasesize", "0\n");
  ScopedSimulation sim(root_);
  EXPECT_EQ(Erase(0, 4 * kErase), EINVAL);
  // The argument of the partition request is {offset, size}, as the grow case below shows.
  uint32_t geometry[2] = {0, kErase};
  EXPECT_EQ(Request(VEMO_MTD_MODIFY_PARTITION, geometry), EINVAL);
}

TEST_F(SimulatedMtdTest, ModifyPartitionMovesAndResizes) {
  ScopedSimulation sim(root_);
  // A size of 4097 is not a whole number of blocks. The request is refused, and the size file
  // stays at 16384.
  uint32_t misaligned[2] = {kErase, kErase + 1};
  EXPECT_EQ(Request(VEMO_MTD_MODIFY_PARTITION, misaligned), EINVAL);
  EXPECT_EQ(root_.Read("/sys/class/mtd/mtd1/size"), std::to_string(4 * kErase) + "\n");

  // The partition moves to offset 8192 and grows to 24576 bytes. The old bytes stay at their
  // positions in the device file, so block 3 still holds 'd'. The two new blocks read as erased
  // (0xff).
  uint32_t grow[2] = {2 * kErase, 6 * kErase};
  ASSERT_EQ(Request(VEMO_MTD_MODIFY_PARTITION, grow), 0);
  EXPECT_EQ(root_.Read("/sys/class/mtd/mtd1/offset"), std::to_string(2 * kErase) + "\n");
  EXPECT_EQ(root_.Read("/sys/class/mtd/mtd1/size"), std::to_string(6 * kErase) + "\n");
  std::string bytes = root_.Read("/dev/mtd1");
  ASSERT_EQ(bytes.size(), 6 * kErase);
  EXPECT_EQ(bytes.substr(3 * kErase, kErase), std::string(kErase, 'd'));
  EXPECT_EQ(bytes.substr(4 * kErase), std::string(2 * kErase, '\xff'));

  // Shrinking to one block truncates the device file to its first block.
  uint32_t shrink[2] = {0, kErase};
  ASSERT_EQ(Request(VEMO_MTD_MODIFY_PARTITION, shrink), 0);
  EXPECT_EQ(root_.Read("/dev/mtd1"), std::string(kErase, 'a'));
}

// The geometry changes at once: each value file is replaced by a new one (a reader
// that opened the old file still reads the old value; no temporary file is left in the
// geometry's directory), so a cut never leaves a half-written value.
TEST_F(SimulatedMtdTest, GeometryFilesAreReplacedWhole) {
  ScopedSimulation sim(root_);
  // Opened before the change, so the read further down sees the file that existed before the
  // replacement.
  const vemo::platform::UniqueFd old_offset(
      open(root_.Host("/sys/class/mtd/mtd1/offset").c_str(), O_RDONLY | O_CLOEXEC));
  uint32_t move[2] = {3 * kErase, 4 * kErase};
  ASSERT_EQ(Request(VEMO_MTD_MODIFY_PARTITION, move), 0);
  erase_info_user whole{0, 4 * kErase};
  ASSERT_EQ(Request(MEMUNLOCK, &whole), 0);
  // The buffer is zeroed, and the read takes at most 15 bytes, so the text stays terminated.
  char text[16] = {};
  ASSERT_GE(pread(old_offset.get(), text, sizeof text - 1, 0), 0);
  EXPECT_STREQ(text, "65536\n");
  EXPECT_EQ(root_.Read("/sys/class/mtd/mtd1/offset"), std::to_string(3 * kErase) + "\n");
  EXPECT_EQ(root_.Read("/sys/class/mtd/mtd1/locked"), "0\n");
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root_.Host("/sys/class/mtd/mtd1"))) {
    ++files;
    EXPECT_EQ(entry.path().filename().string().find('.'), std::string::npos) << entry.path();
  }
  // There are exactly five files. The locked file exists only because of the unlock above.
  EXPECT_EQ(files, 5u);  // name, offset, size, erasesize, locked
  // A temporary file for the device could also sit at the root, so the root is searched for
  // leftovers too.
  for (const auto& entry : std::filesystem::directory_iterator(root_.root())) {
    EXPECT_EQ(entry.path().filename().string().find(".mtd1."), std::string::npos) << entry.path();
  }
}

TEST_F(SimulatedMtdTest, WritesStopAtTheEndOfThePartition) {
  ScopedSimulation sim(root_);
  UniqueDevice device(Path::Host(Device()), O_WRONLY);
  ASSERT_TRUE(device.ok());
  // The data is five blocks long. Only the four that fit in the partition are written.
  std::string data(5 * kErase, 'x');
  EXPECT_EQ(device.Write(data.data(), data.size()), static_cast<ssize_t>(4 * kErase));
  // Once the position is at the end of the partition, a further write fails with ENOSPC and writes
  // nothing.
  EXPECT_EQ(device.Write(data.data(), 1), -1);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(root_.Read("/dev/mtd1"), std::string(4 * kErase, 'x'));
}

// Two directory records "zImage" and "rd.gz" followed by erased flash.
std::string Directory() {
  // Makes 1024 bytes of erased flash, or four records of 256 bytes. Each named record is zeroed
  // before its name is copied in, so the name is NUL-terminated. Records 2 and 3 stay 0xff.
  std::string bytes(size_t{4} * 256, '\xff');
  for (const char* name : {"zImage", "rd.gz"}) {
    size_t at = std::string(name) == "zImage" ? 0 : 256;
    bytes.replace(at, 256, std::string(256, '\0'));
    bytes.replace(at, std::strlen(name), name);
  }
  return bytes;
}

TEST_F(SimulatedMtdTest, ModifyFisEntryRewritesTheNamedRecord) {
  root_.Write("/dev/mtd7", Directory());
  root_.Write("/sys/class/mtd/mtd7/size", "1024\n");
  root_.Write("/sys/class/mtd/mtd7/erasesize", "4096\n");
  ScopedSimulation sim(root_);
  // The request is 28 bytes: a name padded with zeros to 16 bytes, then three 32-bit values in
  // host order at offsets 16, 20 and 24.
  unsigned char update[28] = "rd.gz";
  const uint32_t values[3] = {0x10000, 0x20000, 0x12345};
  std::memcpy(update + 16, values, sizeof values);
  ASSERT_EQ(Request(VEMO_MTD_MODIFY_FIS_ENTRY, update, "/dev/mtd7"), 0);

  std::string expected = Directory();
  for (int i = 0; i < 3; ++i) {
    // In the store, the values are big-endian and 8 bytes apart: at 272, 280 and 288, inside the
    // record that starts at 256.
    uint32_t stored = htobe32(values[i]);
    expected.replace(256 + 16 + 8 * i, 4, reinterpret_cast<const char*>(&stored), 4);
  }
  EXPECT_EQ(root_.Read("/dev/mtd7"), expected);

  unsigned char unknown[28] = "vendor";
  // A name that matches no record gives ENOENT and leaves the directory untouched.
  EXPECT_EQ(Request(VEMO_MTD_MODIFY_FIS_ENTRY, unknown, "/dev/mtd7"), ENOENT);
  EXPECT_EQ(root_.Read("/dev/mtd7"), expected);
}

TEST_F(SimulatedMtdTest, IoctlFaultsCountCallsPerOperationAndDevice) {
  // Faults are counted per operation and per device. "info=2,3" fails the second and third
  // MEMGETINFO calls on mtd1. The mtd2 entry never touches mtd1's count.
  root_.Write("/.sim.conf",
              "fault.info.mtd1=2,3\nfault.unlock.mtd1=1\nfault.erase.mtd1=2\n"
              "fault.resize.mtd1=1\nfault.fis.mtd1=1\nfault.info.mtd2=1\n");
  ScopedSimulation sim(root_);
  mtd_info_user info{};
  EXPECT_EQ(Request(MEMGETINFO, &info), 0);
  EXPECT_EQ(Request(MEMGETINFO, &info), EIO);
  EXPECT_EQ(Request(MEMGETINFO, &info), EIO);
  EXPECT_EQ(Request(MEMGETINFO, &info), 0);
  erase_info_user whole{0, 4 * kErase};
  EXPECT_EQ(Request(MEMUNLOCK, &whole), EIO);
  EXPECT_EQ(Request(MEMUNLOCK, &whole), 0);
  // The first erase succeeds. The fault is on the second erase.
  EXPECT_EQ(Erase(0, kErase), 0);
  EXPECT_EQ(Erase(kErase, kErase), EIO);
  // The failed erase must leave block 1's 'b' in place.
  EXPECT_EQ(root_.Read("/dev/mtd1")[kErase], 'b') << "a failed erase changed the flash";
  uint32_t geometry[2] = {0, 4 * kErase};
  EXPECT_EQ(Request(VEMO_MTD_MODIFY_PARTITION, geometry), EIO);
  unsigned char update[28] = "zImage";
  EXPECT_EQ(Request(VEMO_MTD_MODIFY_FIS_ENTRY, update), EIO);
}

TEST_F(SimulatedMtdTest, OpenWriteAndCorruptFaults) {
  // The open fault counts every opening. The write fault counts write-only openings. The corrupt
  // fault counts read-only openings.
  root_.Write("/.sim.conf", "fault.open.mtd1=2\nfault.write.mtd1=2\nfault.corrupt.mtd1=1\n");
  ScopedSimulation sim(root_);
  {
    UniqueDevice first(Path::Host(Device()), O_WRONLY);  // opening 1, write-only opening 1
    ASSERT_TRUE(first.ok());
    UniqueDevice second(Path::Host(Device()), O_RDONLY);  // opening 2
    EXPECT_FALSE(second.ok());
    EXPECT_EQ(errno, EIO);
    // The write succeeds even though the second opening failed. The write fault names the second
    // write-only opening, not the first.
    EXPECT_EQ(first.Write("A", 1), 1);
  }
  {
    UniqueDevice writer(Path::Host(Device()), O_WRONLY);  // write-only opening 2
    ASSERT_TRUE(writer.ok());
    EXPECT_EQ(writer.Write("B", 1), -1);
    EXPECT_EQ(errno, EIO);
    // Each opening writes from offset 0. "B" failed, so "C" overwrites the "A" and the device
    // starts with "Ca".
    EXPECT_EQ(writer.Write("C", 1), 1) << "only the first write fails";
  }
  EXPECT_EQ(root_.Read("/dev/mtd1").substr(0, 2), "Ca");
  char bytes[2] = {};
  {
    UniqueDevice reader(Path::Host(Device()), O_RDONLY);  // read-only opening 1
    ASSERT_TRUE(reader.ok());
    ASSERT_EQ(reader.Read(bytes, 2), 2);
    // Only the first byte of that read comes back bitwise inverted. The second byte, 'a', is
    // untouched.
    EXPECT_EQ(bytes[0], static_cast<char>(~'C'));
    EXPECT_EQ(bytes[1], 'a');
    ASSERT_EQ(reader.Read(bytes, 1), 1);
    EXPECT_EQ(bytes[0], 'a') << "only the first read is corrupted";
  }
  // A later read-only opening is not corrupted and reads the stored 'C'.
  UniqueDevice reader(Path::Host(Device()), O_RDONLY);
  ASSERT_EQ(reader.Read(bytes, 1), 1);
  EXPECT_EQ(bytes[0], 'C');
}

}  // namespace
