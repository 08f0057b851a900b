// The check that new ports collide with no port already given away: the router's
// forwarding rules ("/etc/portforward/rule.conf"), the firewall service registry, the
// system's own ports from the settings file, and the ports in use by sockets
// ("/proc/net/{tcp,tcp6,udp,udp6}") together with the user web server's virtual hosts.
#ifndef VEMO_SERVICE_PORT_CONFLICT_H_
#define VEMO_SERVICE_PORT_CONFLICT_H_

#include "service/port_range.h"

// Sources of the check (bits of its flags word).
#define VEMO_PORT_SOURCE_ROUTER 0x2    // forwarding rules of the router
#define VEMO_PORT_SOURCE_FIREWALL 0x4  // the firewall service registry
#define VEMO_PORT_SOURCE_SYSTEM 0x8    // the system's ports from "/etc/vemoinfo.conf"
#define VEMO_PORT_SOURCE_INUSE 0x10    // ports of open sockets and virtual hosts
#define VEMO_PORT_SOURCE_ALL 0x1E

// The user web server's virtual-host files.
#define VEMO_VHOST_HTTP_FILE "/usr/vemo/etc/httpd-vhost.conf-user"
#define VEMO_VHOST_HTTPS_FILE "/usr/vemo/etc/httpd-ssl-vhost.conf-user"

// Checks whether the ports `szPorts` ("80,5000:5010") over the protocols `szProtocols`
// (words "tcp" and "udp" split at blanks and commas) collide with a port of the sources
// selected by `flags`; the services named in `szSkip` (split at blanks and commas; may
// be NULL) are not compared. The colliding ports and ranges are added to `pConflicts`
// when it is not NULL. Returns 1 on a conflict, 0 when there is none, -1 with the error
// state set (bad arguments 0x0D00, a source that cannot be read).
int VEMOServiceIsPortConflict(const char* szSkip, const char* szPorts, const char* szProtocols,
                              int flags, VLIBPortRange* pConflicts);

// Reads the "Listen" ports of the virtual-host file `szFile` (an appliance path) into
// `pPorts` of `cPorts` entries: each line that, trimmed, begins with "Listen" gives the
// number after its last blank (or tab); a line whose last word is not a port gives
// none. At most "maxvhost" of "/etc/vemoinfo.conf" (30 when missing, 1 to 100) lines
// are allowed. Returns the number of ports, 0 for a missing file, -1 with 0x0D00 (bad
// arguments, a wrong "maxvhost", more lines than it allows or than `cPorts`) or 0x0900.
int VEMOVHostPortGet(const char* szFile, int* pPorts, int cPorts);

#endif  // VEMO_SERVICE_PORT_CONFLICT_H_
