// Stopping, starting, restarting and reloading the appliance's network services through
// their start scripts in "/usr/vemo/etc/rc.d", with the service plug-ins run before and
// after when the change comes from a network event; and the restart that follows a
// change of a service definition.
#ifndef VEMO_SERVICE_NET_SERVICE_H_
#define VEMO_SERVICE_NET_SERVICE_H_

// Services (bits of the mask), in the order they are acted on.
#define VEMO_NET_SERVICE_ATALK 0x1u
#define VEMO_NET_SERVICE_SMB 0x4u
#define VEMO_NET_SERVICE_FTP 0x10u
#define VEMO_NET_SERVICE_SFTP 0x4000000u
#define VEMO_NET_SERVICE_MEDIA 0x2u
#define VEMO_NET_SERVICE_MARK_800 0x800u
#define VEMO_NET_SERVICE_INDEXER 0x1000u
#define VEMO_NET_SERVICE_DB_GROUP 0x20u
#define VEMO_NET_SERVICE_BACKUP 0x100u
#define VEMO_NET_SERVICE_HTTP_SYS 0x80000000u
#define VEMO_NET_SERVICE_HTTP_USER 0x40u
#define VEMO_NET_SERVICE_HTTP_WEBDAV 0x400000u
#define VEMO_NET_SERVICE_MARK_200 0x200u
#define VEMO_NET_SERVICE_PRINTING 0x400u
#define VEMO_NET_SERVICE_CRON 0x8u
#define VEMO_NET_SERVICE_THUMBNAIL 0x80u
#define VEMO_NET_SERVICE_VIDEO_CONVERT 0x4000u
#define VEMO_NET_SERVICE_SURVEILLANCE 0x2000u
#define VEMO_NET_SERVICE_NFS 0x8000u
#define VEMO_NET_SERVICE_RECOVERY_MARKS 0x10000u
#define VEMO_NET_SERVICE_MDNS 0x20000u
#define VEMO_NET_SERVICE_RELAY 0x40000u
#define VEMO_NET_SERVICE_LOGD 0x80000u
#define VEMO_NET_SERVICE_ISCSI 0x100000u
#define VEMO_NET_SERVICE_LDAP_CLIENT 0x800000u
#define VEMO_NET_SERVICE_LDAP_SERVER 0x2000000u

// Kinds of action.
#define VEMO_NET_SERVICE_STOP 1
#define VEMO_NET_SERVICE_START 2
#define VEMO_NET_SERVICE_RESTART 3
#define VEMO_NET_SERVICE_RELOAD 4

// Bits of a network event; each also widens the mask by the services it concerns.
#define VEMO_NET_EVENT_IP_CHANGE 0x1        // adds 0x160005
#define VEMO_NET_EVENT_HOSTNAME_CHANGE 0x2  // adds 0x20005
#define VEMO_NET_EVENT_MTU_CHANGE 0x4       // adds 0x7c7fd7fd

// The network event behind a call.
struct VEMO_NET_EVENT {
  unsigned int flags;  // VEMO_NET_EVENT_* bits
};

// Acts with `kind` on every service of `mask` (widened by the event's bits) in the
// table's order, holding the service lock; with an event, the "service" plug-ins run
// before ("--pre") and after ("--post"). Returns the number of script runs and signals
// that failed (0 when all went well), or -1 when the lock cannot be had, the kind is
// unknown or the plug-ins cannot be listed.
int VLIBNetService(unsigned int mask, int kind, const VEMO_NET_EVENT* pEvent);

// Restarts what a changed service definition concerns: bit 0 of `mask` reloads the
// firewall rules, bit 1 signals the router tool; either also reloads the relay daemon.
// Returns 0, or -1 with 0x0D00 (mask outside 1..31) or when a reload fails.
int VEMOServiceConfServRestart(int mask);

#endif  // VEMO_SERVICE_NET_SERVICE_H_
