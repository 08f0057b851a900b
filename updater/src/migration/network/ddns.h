// The dynamic DNS configuration store: "/etc/ddns.conf", a sectioned file with one
// section per provider (lines "\t%s=%s\n"), "/tmp/ddns.tmp" for the pseudo provider
// "Temp.Provider", the current addresses in "/tmp/ddns.info" ("IP_LAN", "IP_PPPOE") and
// the provider's status and last update in "/tmp/ddns.status" and
// "/tmp/ddns.lastupdated". Paths are appliance paths.
#ifndef VEMO_UPDATER_MIGRATION_NETWORK_DDNS_H_
#define VEMO_UPDATER_MIGRATION_NETWORK_DDNS_H_

// One provider's record; texts are terminated (longer values are cut to fit).
struct VEMO_DDNS_CONFIG {
  char szService[8];  // "true" or "false"; empty to remove the record
  char szProvider[16];
  char szHostname[128];
  char szUsername[257];
  char szPasswd[129];
  char szNet[16];  // "LAN", "PPPOE" or "MANUAL"
  char szIp[16];
  char szEnableHeartbeat[8];
  char szStatus[64];
  char szLastUpdated[20];
};

// Reads the record of `szProvider`; a missing heartbeat switch reads as "no". Returns 1,
// 0 when the provider has no section, -1 (logged) when the store cannot be read or the
// host name, user name, password or manual address is missing. Never changes the store.
int VEMODDNSConfigGet(const char* szProvider, VEMO_DDNS_CONFIG* pConfig);

// Writes the record of `szProvider` (an empty service removes it). With net "LAN" or
// "PPPOE" the current address of that network is stored as ip; with "MANUAL" the
// record's ip; any other net text is an address, stored as ip with net "MANUAL".
// Returns 0, or -1 (logged).
int VEMODDNSConfigSet(const char* szProvider, const VEMO_DDNS_CONFIG* pConfig);

// Copies the current address under `szKey` of "/tmp/ddns.info" into `szIp` of `cbIp`
// bytes. Returns 1, or 0 with "0.0.0.0" (logged) when there is none.
int VEMODDNSIpGet(const char* szKey, char* szIp, int cbIp);

// Removes the provider's status, last update and record. Returns 0, or -1 (logged).
int VEMODDNSConfigDel(const char* szProvider);

#endif  // VEMO_UPDATER_MIGRATION_NETWORK_DDNS_H_
