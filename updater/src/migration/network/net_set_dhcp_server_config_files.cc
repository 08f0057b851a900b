/*
 * Writes the DHCP server files for one interface and tag under /etc/dhcpd. A ".info" file holds
 * only the enable switch; when enabling, a ".conf" file holds the interface, the range and the
 * router and DNS options. Each text is built in memory and then swapped in whole through
 * VLIBCFileReplaceContent. The function returns 1 on success and 0 on any failure, which is
 * logged.
 */
#include <string>

#include "core/durable_names.h"
#include "core/file_replace.h"
#include "core/log.h"
#include "core/str.h"
#include "migration/network/net.h"
#include "platform/path.h"

namespace {

constexpr char kSource[] = "net_set_dhcp_server_config_files";
constexpr char kDhcpDir[] = "/etc/dhcpd";

// Takes a text from VLIBCStrFormat into `out`; false for none.
bool Append(std::string* out, char* text) {
  // A null text means formatting failed. Returning false lets callers chain appends with `&&`, so
  // one failure skips the rest.
  if (text == nullptr) {
    return false;
  }
  *out += text;
  VLIBCStrFree(text);
  return true;
}

bool Replace(const std::string& path, const std::string& content) {
  return VLIBCFileReplaceContent(path.c_str(), content.data(), static_cast<int>(content.size())) ==
         0;
}

}  // namespace

int VEMONetSetDhcpServerConfigFiles(const VEMO_DHCP_SERVER_CONFIG* pConfig, int enable) {
  VEMO_REQUIRE(pConfig != nullptr, "((void *)0) != pConfig", 0);
  const vemo::platform::Path dir = vemo::platform::Path::Appliance(kDhcpDir);
  // The folder must exist before either file is written. A failure here returns 0 without touching
  // either file.
  if (vemo::core::MakeFoldersDurably(kDhcpDir) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to mkdir [%s]", kSource, __LINE__, dir.c_str());
    return 0;
  }
  // For interface "gbr" and tag "gbr", the base is "/etc/dhcpd/dhcpd-gbr-gbr", which gives
  // "dhcpd-gbr-gbr.info" and "dhcpd-gbr-gbr.conf".
  const std::string base =
      std::string(kDhcpDir) + "/dhcpd-" + pConfig->szInterface + "-" + pConfig->szTag;
  const std::string info = base + ".info";
  std::string enabled;
  // The ".info" file is written first and also when disabling. Disabling therefore flips only
  // enable to "no" and leaves an earlier ".conf" as it was.
  if (!Append(&enabled, VLIBCStrFormat("%s=\"%s\"\n", "enable", enable ? "yes" : "no")) ||
      !Replace(info, enabled)) {
    vemo::Log(LOG_ERR, "%s:%d Failed to open file [%s].", kSource, __LINE__,
              vemo::platform::Path::Appliance(info).c_str());
    return 0;
  }
  if (!enable) {
    return 1;
  }
  std::string conf;
  bool formatted = Append(&conf, VLIBCStrFormat("%s=%s\n", "interface", pConfig->szInterface));
  formatted =
      formatted && Append(&conf, VLIBCStrFormat("dhcp-range=set:%s,%s,%s,%s,%d\n", pConfig->szTag,
                                                pConfig->szStartIp, pConfig->szEndIp,
                                                pConfig->szNetmask, pConfig->leaseTime));
  formatted =
      formatted && Append(&conf, VLIBCStrFormat("dhcp-option=tag:%s,%s,%s\n", pConfig->szTag,
                                                "option:router", pConfig->szRouter));
  if (pConfig->szDomain != nullptr && pConfig->szDomain[0] != '\0') {
    formatted =
        formatted && Append(&conf, VLIBCStrFormat("dhcp-option=tag:%s,%s,%s\n", pConfig->szTag,
                                                  "option:domain-search", pConfig->szDomain));
  }
  // Without a second server, the dns-server option lists szDns1 alone. Otherwise one line lists
  // both servers, separated by commas.
  if (pConfig->szDns2[0] == '\0') {
    formatted =
        formatted && Append(&conf, VLIBCStrFormat("dhcp-option=tag:%s,%s,%s\n", pConfig->szTag,
                                                  "option:dns-server", pConfig->szDns1));
  } else {
    formatted = formatted && Append(&conf, VLIBCStrFormat("dhcp-option=tag:%s,%s,%s,%s\n",
                                                          pConfig->szTag, "option:dns-server",
                                                          pConfig->szDns1, pConfig->szDns2));
  }
  const std::string path = base + ".conf";
  // A formatting failure is reported like a write failure. The ".info" already written above stays
  // in place.
  if (!formatted || !Replace(path, conf)) {
    const vemo::platform::Path shown = vemo::platform::Path::Appliance(path);
    vemo::Log(LOG_ERR, "%s:%d Failed to open file [%s].", kSource, __LINE__, shown.c_str());
    vemo::Log(LOG_ERR, "%s:%d Failed to set config file of dhcp server [%s].", kSource, __LINE__,
              shown.c_str());
    return 0;
  }
  return 1;
}
