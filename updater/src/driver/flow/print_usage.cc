/*
 * Prints the banner, rebuilt from character codes at run time, followed by the option summary, to
 * standard output.
 */
#include <cstdio>

#include "driver/flow/run_settings.h"

namespace {

// The banner, kept as character codes less kBannerShift.
constexpr int kBannerShift = 7;
// Each entry plus kBannerShift is one printed character, in order; changing the text means storing
// each new character's code less kBannerShift.
constexpr int kBanner[] = {
    79, 94,  102, 104, 25,  78, 105, 93,  90, 109, 94,  107, 51, 25, 90,  105, 105, 101, 98,
    94, 108, 25,  90,  103, 25, 110, 105, 96, 107, 90,  93,  94, 25, 105, 90,  109, 92,  97,
    25, 109, 104, 25,  109, 97, 94,  25,  90, 105, 105, 101, 98, 90, 103, 92,  94,
};

}  // namespace

void UPDTPrintUsage(void) {
  // The range-for stops at the array's end, since no terminator is stored; putchar prints each sum
  // as a character.
  for (int code : kBanner) {
    std::putchar(code + kBannerShift);
  }
  std::putchar('\n');
  // The usage line and one line per option follow the banner's newline.
  std::puts(
      "updater [-h] [[-g][-v vol][-x]] [[-c before_network_start|before_service_start][-p "
      "version file]] [-d vol]");
  std::puts(" -g: for group update");
  std::puts(" -c: Do configuration upgrade");
  std::puts(" -p: version file path for '-c' option ");
  std::puts(" -v: specify an avaible volume for upgrade task.");
  std::puts(
      " -x: decompress hda1.tgz to VemoUpgrade.tar, default to mv hda1.tgz to "
      "VemoUpgrade.tar.gz");
  std::puts(" -d: specify an upd@ter path and check version of system on disk.");
}
