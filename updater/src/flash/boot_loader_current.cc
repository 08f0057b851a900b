/*
 * Decides whether the boot loader in flash already matches a new image by comparing checksums. The
 * flash partition's CRC and length are taken first. The image is then copied to a temporary file,
 * padded with 0xFF up to the flash length, and checksummed the same way. The two CRCs are compared
 * as decimal strings. The temporary copy is removed before returning, whether or not the copy
 * succeeded.
 */
#include "flash/boot_loader_current.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/log.h"
#include "platform/env.h"
#include "platform/files.h"
#include "updater/patch_info.h"

namespace {
constexpr char kSource[] = "updater";
constexpr char kBootLoaderDevice[] = "/dev/mtd0";
constexpr char kTempImage[] = "/tmp/imgbuff.tmp";

// Pads the copy with erased-flash bytes up to `length` bytes (the image has `image_size`).
void PadWithErasedBytes(const vemo::platform::Path& copy, long long length, long long image_size) {
  // Nothing is appended when the image already fills the flash length or exceeds it; e.g. a flash
  // length of 262144 and an image of 200000 append 62144 bytes of 0xFF.
  if (length - image_size <= 0) {
    return;
  }
  vemo::platform::File file = vemo::platform::File::Open(copy, O_WRONLY | O_CREAT | O_APPEND);
  if (file) {
    const std::string padding(static_cast<size_t>(length - image_size), '\xff');
    file.WriteAll(padding.data(), padding.size());
  }
}

}  // namespace

bool BootLoaderIsCurrent(const char* szImage) {
  using vemo::platform::ShellQuote;
  char flash_crc[16];
  char flash_length[16];
  if (UPDTGetChecksum(kBootLoaderDevice, flash_crc, flash_length) != 0 || flash_crc[0] == '\0') {
    return true;
  }
  vemo::platform::Env* env = vemo::platform::Env::Current();
  const vemo::platform::Path copy = vemo::platform::Path::Appliance(kTempImage);
  const std::string command = ShellQuote(env->Program("/bin/cp")) + " " + ShellQuote(szImage) +
                              " " + ShellQuote(copy.str());
  bool current = false;
  int status = env->System(command);
  if (status != 0) {
    vemo::Log(LOG_ERR, "%s:%d fail to copy Image (%s) to a temp file. WEXITSTATUS()=%d", kSource,
              __LINE__, szImage, WEXITSTATUS(status));
  } else {
    struct stat st;
    long long image_size = vemo::platform::StatFile(vemo::platform::Path::Host(szImage), &st) == 0
                               ? static_cast<long long>(st.st_size)
                               : 0;
    PadWithErasedBytes(copy, std::atoll(flash_length), image_size);
    char copy_crc[16];
    char copy_length[16];
    // The checksums compare as strings, and a copy that cannot be checksummed counts as current,
    // as the flash does.
    current = UPDTGetChecksum(kTempImage, copy_crc, copy_length) != 0 || copy_crc[0] == '\0' ||
              std::strcmp(flash_crc, copy_crc) == 0;
  }
  vemo::platform::RemoveFile(copy);
  return current;
}
