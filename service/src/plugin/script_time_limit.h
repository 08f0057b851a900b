// The time one plug-in script may take, in the version handshake and in an action alike:
// a script that runs longer is stopped, so that no plug-in can hold up its caller.
#ifndef VEMO_SERVICE_PLUGIN_SCRIPT_TIME_LIMIT_H_
#define VEMO_SERVICE_PLUGIN_SCRIPT_TIME_LIMIT_H_

namespace vemo::service {

constexpr unsigned long kScriptSeconds = 2;

}  // namespace vemo::service

#endif  // VEMO_SERVICE_PLUGIN_SCRIPT_TIME_LIMIT_H_
