/*
 * Registers a TFTP firewall service for UDP port 69 in the system services directory. It builds
 * one port record and composes it into a port list. That list goes into one section with firewall
 * display keys, which is composed into a section list. The section list is handed to the service
 * set call, which writes vemo_tftpsys.sc. Each composed list is wrapped in its owner object right
 * after composing, before the result is checked.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/log.h"
#include "migration/services/service_steps.h"
#include "platform/files.h"
#include "platform/path.h"
#include "service/owned_records.h"
#include "service/service_conf.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kServicesDir[] = "/usr/vemo/etc/services.d/";
constexpr char kTftpFile[] = "vemo_tftpsys.sc";
constexpr char kTftp[] = "TFTP";
constexpr int kTftpPort = 69;

// Copies `text` into the fixed-size field `field`.
template <size_t N>
void SetField(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%s", text);
}

}  // namespace

int UpdateTftpFirewallService(void) {
  const vemo::platform::Path dir = vemo::platform::Path::Appliance(kServicesDir);
  struct stat st;
  // A missing directory is created. A failure to create it is only logged, and the step goes on
  // regardless.
  if (vemo::platform::StatFile(dir, &st) != 0 && vemo::platform::MakeDirectory(dir, 0777) != 0) {
    vemo::Log(LOG_ERR, "%s:%d failed to mkdir %s", kSource, __LINE__, dir.c_str());
  }

  // One destination port: 69 over UDP.
  VEMO_SERVICE_CONF_PORT port = {};
  port.direction = 1;
  port.protocol = VEMO_PROTO_UDP;
  port.port = kTftpPort;
  port.endPort = kTftpPort;
  VEMO_SERVICE_CONF_PORT* ports = nullptr;
  const int composed_port = VEMOServiceComposePortInfo(&port, &ports);
  // Taken over before the result check, so the returned pointer is owned on both the failure and
  // success paths.
  vemo::service::OwnedPorts owned_ports(ports);
  if (composed_port != 0) {
    return -1;
  }

  VEMO_SERVICE_CONF_SECTION section = {};
  SetField(section.name, kTftp);
  SetField(section.title, kTftp);
  SetField(section.titleKeySection, "firewall");
  SetField(section.titleKey, "firewall_service_opt_tftp");
  SetField(section.desc, kTftp);
  SetField(section.descKeySection, "firewall");
  SetField(section.descKey, "firewall_service_desc_tftp");
  section.portForward = 1;
  // The section points into the composed port list, so owned_ports, declared earlier and destroyed
  // later, outlives the set call below.
  section.dstPorts = ports;
  VEMO_SERVICE_CONF_SECTION* sections = nullptr;
  const int composed_section = VEMOServiceComposeSectionInfo(&section, &sections);
  vemo::service::OwnedSections owned_sections(sections);
  if (composed_section != 0) {
    return -1;
  }

  // Written without a restart, checked against the firewall's services.
  VEMO_SERVICE_CONF_SET_REQ request = {};
  request.action = 1;
  request.restartMask = 1;
  request.operation = 1;
  request.flags = VEMO_SERVICE_SET_WRITE_FILE;
  SetField(request.fileName, kTftpFile);
  SetField(request.serviceName, kTftp);
  request.directory = VEMO_SERVICE_DIR_BIT_SYSTEM;
  // On failure the errno text is logged and -1 returned; both owner objects release their lists on
  // either return.
  if (VEMOServiceConfSectionSet(&request, sections) != 0) {
    vemo::Log(LOG_ERR, "%s:%d set section fail! (%s, %s)\n", kSource, __LINE__, kTftpFile,
              std::strerror(errno));
    return -1;
  }
  return 0;
}
