/*
 * Passes a hardware status code on, choosing the route per call through VEMOSupportUART2. On the
 * serial route it opens the second serial port and sets it raw at 9600 8N1. It then writes the
 * command bytes for the code and waits that command's pause. On the BIOS route it fills a request
 * with the code, the length and a copy of the text, and sends it with one ioctl to the BIOS
 * driver. Both routes return -1 when the device cannot be opened or written to.
 */
#include <fcntl.h>
#include <termios.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "core/log.h"
#include "platform/device.h"
#include "power/bios_device.h"
#include "schedule/power.h"

namespace {
constexpr char kSerialPort[] = "/dev/ttyS1";

// The bytes to write for one code and how long to wait after writing them.
struct StatusCommand {
  int code;
  const char* bytes;
  int pause_ms;  // after sending
};

// Codes are matched exactly here first. Only the entries with a nonzero pause hold the caller
// after sending.
constexpr StatusCommand kCommands[] = {
    {0x4002, "\x34", 0}, {0x4003, "\x35", 0},    {0x5100, "\x42", 0},   {0x5101, "\x40", 0},
    {0x5102, "\x41", 0}, {0x5200, "\x38", 0},    {0x5201, "\x3A", 0},   {0x5202, "\x3B", 0},
    {0x5203, "\x37", 0}, {0x5204, "\x39", 0},    {0x5205, "LA1", 0},    {0x5206, "LA2", 0},
    {0x5207, "LA3", 0},  {0x5301, "\x33", 1200}, {0x5302, "\x32", 600}, {0x5400, "\x31", 0},
    {0x5500, "\x71", 0}, {0x5600, "\x70", 0},    {0x5700, "\x73", 0},   {0x5701, "\x72", 0},
    {0x5800, "\x75", 0}, {0x5801, "\x74", 0},
};

// The command of a code; codes outside the table go by their high byte, and any other
// value sends a single zero byte.
StatusCommand CommandOf(int code) {
  for (const StatusCommand& command : kCommands) {
    if (command.code == code) {
      return command;
    }
  }
  // The fallback goes by bits 8 to 15. For example, 0x0812 gives 0x08 and takes the first case,
  // and 0x1105 gives 0x11 and takes the second.
  switch ((code >> 8) & 0xFF) {
    case 0x08:
    case 0x10:
      return {code, "\x38", 0};
    case 0x09:
    case 0x11:
      return {code, "\x3B", 0};
    default:
      return {code, "", 0};
  }
}

// 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control, local line, raw input.
void VEMOUART2Setup(vemo::platform::UniqueDevice& port) {
  // The struct is zeroed so its fields are defined even if TCGETS fails, since neither ioctl
  // result is checked.
  struct termios line;
  std::memset(&line, 0, sizeof line);
  port.Ioctl(TCGETS, &line);
  cfmakeraw(&line);
  cfsetspeed(&line, B9600);
  line.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
  line.c_cflag |= CS8 | CLOCAL | CREAD;
  line.c_iflag &= ~(IXON | IXOFF | IXANY);
  port.Ioctl(TCSETS, &line);
}

int SendOverSerialPort(int code) {
  vemo::platform::UniqueDevice port(vemo::platform::Path::Appliance(kSerialPort),
                                    O_RDWR | O_NOCTTY);
  if (!port.ok()) {
    vemo::Log(LOG_ERR, "open uart2 error, error=(%d)%s", errno, std::strerror(errno));
    return -1;
  }
  VEMOUART2Setup(port);
  const StatusCommand command = CommandOf(code);
  // A code without a command sends its one zero byte.
  const size_t size = std::max<size_t>(std::strlen(command.bytes), 1);
  // Only a result of zero or less is an error, so a partial write counts as sent.
  if (port.Write(command.bytes, size) <= 0) {
    vemo::Log(LOG_ERR, "write to uart2 error, error=(%d)%s", errno, std::strerror(errno));
    return -1;
  }
  // The wait happens only after a successful write, and is zero for most commands.
  std::this_thread::sleep_for(std::chrono::milliseconds(command.pause_ms));
  return 0;
}

int SendToBios(int code, int length, const char* text) {
  VEMO_BIOS_HW_STATUS request;
  std::memset(&request, 0, sizeof request);
  request.code = code;
  request.length = length;
  if (text != nullptr) {
    // At most `length` bytes are copied, and never more than one less than the buffer size, so the
    // memset's final zero always ends the text.
    std::strncpy(request.text, text,
                 std::min<size_t>(static_cast<size_t>(length), sizeof request.text - 1));
  }
  vemo::platform::UniqueDevice bios = vemo::schedule::OpenBios();
  if (!bios.ok()) {
    return -1;
  }
  return bios.Ioctl(VEMO_BIOS_SET_HW_STATUS, &request);
}
}  // namespace

int VEMOHWStatusSet(int code, int length, const char* szText) {
  // A null text with a nonzero length fails first. For example, length -1 with a null text returns
  // -1, while length -1 with a text returns 0 and sends nothing.
  if (length != 0 && szText == nullptr) {
    return -1;
  }
  if (length < 0) {
    return 0;
  }
  return VEMOSupportUART2() == 1 ? SendOverSerialPort(code) : SendToBios(code, length, szText);
}
