// The simulated serial port.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/device.h"
#include "test_root.h"

namespace {

using vemo::platform::Path;
using vemo::platform::UniqueDevice;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

// The port's file already holds text, which shows that writes append rather than replace.
TEST(SimulatedSerialPortTest, WritesAppendAndLineSetUpIsSkipped) {
  TempRoot root;
  root.Write("/dev/ttyS1", "earlier");
  ScopedSimulation sim(root);
  {
    UniqueDevice port(Path::Host(root.Host("/dev/ttyS1")), O_RDWR | O_NOCTTY);
    ASSERT_TRUE(port.ok());
    struct termios line;
    // The 0xA5 fill covers every byte, so a change by any request would show, even in padding.
    std::memset(&line, 0xA5, sizeof line);
    unsigned char before[sizeof line];
    std::memcpy(before, &line, sizeof line);  // every byte, the padding's too
    // The four line set-up requests all succeed and leave their argument as it was.
    for (unsigned long request : {TCGETS, TCSETS, TCSETSW, TCFLSH}) {
      EXPECT_EQ(port.Ioctl(request, &line), 0) << std::hex << request;
    }
    const auto* after = reinterpret_cast<const unsigned char*>(&line);
    EXPECT_TRUE(std::equal(after, after + sizeof line, before))
        << "the set-up changed the argument";
    uint64_t bytes = 0;
    // Any other request fails with ENOTTY.
    EXPECT_EQ(port.Ioctl(BLKGETSIZE64, &bytes), -1);
    EXPECT_EQ(errno, ENOTTY);

    EXPECT_EQ(port.Write("s", 1), 1);
    EXPECT_EQ(port.Write("LA1", 3), 3);
  }
  // Opening the port again does not truncate it, so the third write also lands at the end.
  UniqueDevice again(Path::Host(root.Host("/dev/ttyS1")), O_WRONLY | O_NOCTTY);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.Write("r", 1), 1);
  EXPECT_EQ(root.Read("/dev/ttyS1"), "earliersLA1r");
}

}  // namespace
