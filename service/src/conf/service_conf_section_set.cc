/*
 * Validates a request to define or change a service, then applies it in steps chosen by the
 * request's flag bits: writing the section into a definition file, running the firewall rule
 * check, and setting a router forwarding rule. Port lists are first turned into text and checked
 * against other services for conflicts. A definition file created during the call is removed by
 * CreatedFile if a later step fails, and kept once all steps pass. A restart asked for by action 2
 * runs last, and its failure is only logged.
 */
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/container_handle.h"
#include "core/durable_names.h"
#include "core/file_status.h"
#include "core/log.h"
#include "core/section.h"
#include "owned_lists.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/path.h"
#include "service/firewall.h"
#include "service/net_service.h"
#include "service/port_conflict.h"
#include "service/service_conf.h"
#include "service_name.h"

namespace {

constexpr char kSource[] = "service_conf_section_set";
constexpr int kPortBuffer = 1024;
constexpr char kRouterTool[] = "/usr/vemo/sbin/vemoroutertool";
constexpr char kRouterFull[] = "Exceed max router rule";

// Whether a text can be written as one quoted value of a definition file.
bool IsOneLine(const char* text) {
  return std::strpbrk(text, "\r\n") == nullptr;
}

// A file name that stays inside its directory.
bool IsFileName(const char* name) {
  // Rejects an empty name, any '/', and any "..", even inside a name such as "a..b".
  return *name != '\0' && std::strchr(name, '/') == nullptr && std::strstr(name, "..") == nullptr;
}

// The memchr checks run before IsFileName and IsServiceName, so neither reads past a fixed name
// array that lacks a terminator.
bool ValidRequest(const VEMO_SERVICE_CONF_SET_REQ* req, const VEMO_SERVICE_CONF_SECTION* section) {
  if (req == nullptr || section == nullptr) {
    return false;
  }
  // Each numeric field must fall in its own range, for example operation 1 to 3 and flags 1 to 31.
  // Destination ports, name, desc and title are required, but source ports are not.
  const bool fields =
      req->action >= 1 && req->action <= 2 && req->restartMask >= 1 && req->restartMask <= 31 &&
      req->operation >= 1 && req->operation <= 3 && req->flags >= 1 && req->flags <= 31 &&
      req->directory >= 1 && req->directory <= 3 && section->dstPorts != nullptr &&
      section->name[0] != '\0' && section->desc[0] != '\0' && section->title[0] != '\0';
  // The names become a section header, a file beside the others and words of the
  // router tool's command line; the texts become single lines of the file.
  return fields && memchr(req->fileName, '\0', sizeof req->fileName) != nullptr &&
         memchr(req->serviceName, '\0', sizeof req->serviceName) != nullptr &&
         IsFileName(req->fileName) && vemo::service::IsServiceName(req->serviceName) &&
         IsOneLine(section->desc) && IsOneLine(section->title) &&
         IsOneLine(section->descKeySection) && IsOneLine(section->descKey) &&
         IsOneLine(section->titleKeySection) && IsOneLine(section->titleKey);
}

// The port text of a list ("137:139,445/tcp"), or "" after logging a failure.
std::string PortText(const VEMO_SERVICE_CONF_PORT* list, std::string* ports,
                     std::string* protocols) {
  // Both buffers are 1024 bytes, so a list whose text is longer fails here as a too-small buffer.
  char port_buffer[kPortBuffer];
  char protocol_buffer[kPortBuffer];
  if (VEMOServiceConfPortsToStr(list, port_buffer, sizeof port_buffer, protocol_buffer,
                                sizeof protocol_buffer) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Port to Str fail!" VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return std::string();
  }
  *ports = port_buffer;
  *protocols = protocol_buffer;
  // Success always contains "/", so an empty result can only mean failure, and callers test for
  // emptiness.
  return *ports + "/" + *protocols;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Removes a definition file that this call created unless the call succeeds.
class CreatedFile {
 public:
  CreatedFile() = default;
  CreatedFile(const CreatedFile&) = delete;
  CreatedFile& operator=(const CreatedFile&) = delete;
  // Runs on every return of VEMOServiceConfSectionSet after WriteFile created a file, unless Keep
  // cleared the path first.
  ~CreatedFile() {
    if (!path_.empty()) {
      vemo::platform::RemoveFile(vemo::platform::Path::Appliance(path_));
    }
  }
  // Holds only a file this call created. An existing file is never remembered here, so it is never
  // removed.
  void Remember(const std::string& path) { path_ = path; }
  void Keep() { path_.clear(); }

 private:
  std::string path_;
};

// Writes the section into the definition file chosen by the request.
bool WriteFile(const VEMO_SERVICE_CONF_SET_REQ* req, const VEMO_SERVICE_CONF_SECTION* section,
               const std::string& dst_text, const std::string& src_text, CreatedFile* created) {
  // Only the system bit decides the folder; every other directory value goes to the package
  // folder.
  const char* dir = (req->directory & VEMO_SERVICE_DIR_BIT_SYSTEM) ? VEMO_SERVICE_DIR_SYSTEM
                                                                   : VEMO_SERVICE_DIR_PACKAGE;
  const std::string path = std::string(dir) + "/" + req->fileName;
  if (!VLIBCFileExist(path.c_str())) {
    // The work of "/bin/mkdir -p", done here; the message names the command.
    if (vemo::core::MakeFoldersDurably(dir) != 0) {
      // errno is saved before the command text is built, because building it may change errno, and
      // restored for the %m in the log.
      const int error = errno;
      const std::string command = "/bin/mkdir -p " + vemo::platform::Path::Appliance(dir).str();
      errno = error;
      vemo::Log(LOG_ERR, "%s:%d %s failed.(errno:%d/%m)", kSource, __LINE__, command.c_str(),
                error);
      return false;
    }
    if (VLIBCFileTouch(path.c_str()) != 0) {
      vemo::Log(LOG_ERR, "%s:%d Failed to touch %s", kSource, __LINE__, path.c_str());
      return false;
    }
    // The path is remembered only after the touch succeeds.
    created->Remember(path);
  }
  vemo::core::SzHash hash(VLIBCSzHashAlloc(1024));
  // The section's current keys are loaded first, so keys not set below keep their existing values.
  if (!hash || VLIBCFileGetSection(path.c_str(), req->serviceName, hash.ref()) < 0) {
    vemo::Log(LOG_ERR, "%s:%d failed to get section(%s) from %s", kSource, __LINE__,
              req->serviceName, path.c_str());
    return false;
  }
  struct Entry {
    const char* key;
    std::string value;
    bool wanted;
  };
  // desc_key is written only when both parts are set, for example
  // "firewall:firewall_service_desc_ssh". With one part empty, the key is skipped below and left
  // as it was.
  const bool desc_key = section->descKeySection[0] != '\0' && section->descKey[0] != '\0';
  const bool title_key = section->titleKeySection[0] != '\0' && section->titleKey[0] != '\0';
  const Entry entries[] = {
      {"port_forward", Quoted(section->portForward ? "yes" : "no"), true},
      {"desc", Quoted(section->desc), true},
      {"desc_key", Quoted(std::string(section->descKeySection) + ":" + section->descKey), desc_key},
      {"title", Quoted(section->title), true},
      {"title_key", Quoted(std::string(section->titleKeySection) + ":" + section->titleKey),
       title_key},
      {"dst.ports", Quoted(dst_text), true},
      {"src.ports", Quoted(src_text), !src_text.empty()},
  };
  for (const Entry& entry : entries) {
    if (entry.wanted && VLIBCSzHashSetValue(hash.ref(), entry.key, entry.value.c_str()) < 0) {
      vemo::Log(LOG_ERR, "%s:%d Failed ot set %s into Hash", kSource, __LINE__, entry.key);
      return false;
    }
  }
  // A service written without source ports keeps none from an earlier write.
  if (src_text.empty()) {
    VLIBCSzHashRemoveKey(hash.get(), "src.ports");
  }
  // Only operation 1 writes the file. Operations 2 and 3 build the hash and leave the section on
  // disk unchanged.
  if (req->operation == 1) {
    int added = VLIBCFileAddSection(path.c_str(), req->serviceName, hash.get(), nullptr);
    // A result of 0 from the add leads to setting the section instead, so a second write of the
    // same service goes through VLIBCFileSetSection.
    if (added == 0) {
      added = VLIBCFileSetSection(path.c_str(), req->serviceName, nullptr, hash.get(), nullptr);
    }
    if (added < 0) {
      return false;
    }
  }
  return true;
}

// Sets the router's forwarding rule for the service.
bool SetRouterRule(const VEMO_SERVICE_CONF_SET_REQ* req, std::string ports,
                   const std::string& protocols) {
  // The tool takes ranges joined with '-', so "137:139,445" becomes "137-139,445".
  std::replace(ports.begin(), ports.end(), ':', '-');
  vemo::platform::Env* env = vemo::platform::Env::Current();
  using vemo::platform::ShellQuote;
  // Each word is shell-quoted, and the last word is "yes" when bit 0x2 of restartMask is set.
  const std::string command = ShellQuote(env->Program(kRouterTool)) + " --set " +
                              ShellQuote(req->serviceName) + " " + ShellQuote(ports) + " " +
                              ShellQuote(protocols) + " " +
                              ((req->restartMask & 0x2) ? "yes" : "no");
  std::FILE* pipe = env->Popen(command);
  if (pipe == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_CHILD, kSource, __LINE__);
    vemo::Log(LOG_ERR, "%s:%d popen failed (%s)" VEMO_ERROR_FORMAT, kSource, __LINE__,
              command.c_str(), VEMO_ERROR_ARGS);
    return false;
  }
  char line[256];
  // Only the first output line is read, and the tool's answer is judged from it alone.
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  if (!read) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
    vemo::Log(LOG_ERR, "%s:%d get line failed: %m" VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
  }
  // The pipe is closed even when the read failed, and a close failure is reported in place of the
  // read failure.
  if (pclose(pipe) == -1) {
    VLIBCErrorSet(VLIBC_ERR_CHILD, kSource, __LINE__);
    vemo::Log(LOG_ERR, "%s:%d pclose fail (%s)" VEMO_ERROR_FORMAT, kSource, __LINE__,
              command.c_str(), VEMO_ERROR_ARGS);
    return false;
  }
  if (!read) {
    return false;
  }
  // The line ending is cut so the text can match kRouterFull exactly. Any other line counts as
  // success.
  line[std::strcspn(line, "\r\n")] = '\0';
  if (std::strcmp(line, kRouterFull) == 0) {
    VLIBCErrorSet(VLIBC_ERR_NO_SPACE, kSource, __LINE__);
    vemo::Log(LOG_ERR, "%s:%d Exceed max router rules!" VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return false;
  }
  return true;
}

}  // namespace

int VEMOServiceConfSectionSet(const VEMO_SERVICE_CONF_SET_REQ* pReq,
                              const VEMO_SERVICE_CONF_SECTION* pSection) {
  if (!ValidRequest(pReq, pSection)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    vemo::Log(LOG_ERR, "%s:%d Bad Parameters!" VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  std::string dst_ports;
  std::string dst_protocols;
  // Ports are turned into text before any change, so a bad port list stops the call with nothing
  // written.
  const std::string dst_text = PortText(pSection->dstPorts, &dst_ports, &dst_protocols);
  if (dst_text.empty()) {
    return -1;
  }
  std::string src_text;
  // Source ports are optional. Without them src_text stays empty, and WriteFile then removes
  // src.ports from the section.
  if (pSection->srcPorts != nullptr) {
    std::string src_ports;
    std::string src_protocols;
    src_text = PortText(pSection->srcPorts, &src_ports, &src_protocols);
    if (src_text.empty()) {
      return -1;
    }
  }
  // Only destination ports are checked; a positive result means one of them conflicts with another
  // service.
  const int conflict = VEMOServiceIsPortConflict(pReq->serviceName, dst_ports.c_str(),
                                                 dst_protocols.c_str(), pReq->flags, nullptr);
  if (conflict < 0) {
    return -1;
  }
  if (conflict > 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    vemo::Log(LOG_ERR, "%s:%d Port conflict with existing ports! (port: %s)" VEMO_ERROR_FORMAT,
              kSource, __LINE__, dst_text.c_str(), VEMO_ERROR_ARGS);
    return -1;
  }
  // Declared before the steps that can fail, so its destructor removes a newly created file on
  // each -1 return below.
  CreatedFile created;
  if ((pReq->flags & VEMO_SERVICE_SET_WRITE_FILE) &&
      !WriteFile(pReq, pSection, dst_text, src_text, &created)) {
    return -1;
  }
  if ((pReq->flags & VEMO_SERVICE_SET_CHECK_FIREWALL_RULE) &&
      VEMOFirewallServCheckExist(pReq->serviceName) < 0) {
    return -1;
  }
  if ((pReq->flags & VEMO_SERVICE_SET_ROUTER_RULE) &&
      !SetRouterRule(pReq, dst_ports, dst_protocols)) {
    return -1;
  }
  // Keep runs before the restart, so a failed restart never removes the file written above.
  created.Keep();
  // A restart failure is logged, but the call still returns 0.
  if (pReq->action == 2 && VEMOServiceConfServRestart(pReq->restartMask) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Restart service fail" VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
  }
  return 0;
}
