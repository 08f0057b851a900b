// The simulated appliance's block device.
#include <fcntl.h>
#include <linux/fs.h>

#include <cerrno>
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/mtd.h"
#include "test_root.h"

namespace {

using vemo::platform::Path;
using vemo::platform::UniqueDevice;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

// The size query answers the backing file's byte length, here 3 × 4096 + 512 = 12800. The flash
// info request is refused with ENOTTY.
TEST(SimulatedBlockDeviceTest, SizeIsTheFileLength) {
  TempRoot root;
  root.Write("/dev/md0", std::string(3 * 4096 + 512, 'x'));
  ScopedSimulation sim(root);
  UniqueDevice md0(Path::Host(root.Host("/dev/md0")), O_RDONLY);
  ASSERT_TRUE(md0.ok());
  uint64_t bytes = 0;
  ASSERT_EQ(md0.Ioctl(BLKGETSIZE64, &bytes), 0);
  EXPECT_EQ(bytes, 3u * 4096 + 512);
  // The size is written through the pointer, so a null one fails with EFAULT.
  EXPECT_EQ(md0.Ioctl(BLKGETSIZE64, nullptr), -1);
  EXPECT_EQ(errno, EFAULT);
  mtd_info_user info{};
  EXPECT_EQ(md0.Ioctl(MEMGETINFO, &info), -1) << "a block device is no flash partition";
  EXPECT_EQ(errno, ENOTTY);
}

}  // namespace
