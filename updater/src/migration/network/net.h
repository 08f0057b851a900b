// The appliance's network settings as the migration steps need them: address checks,
// interface files ("/etc/sysconfig/network-scripts/ifcfg-<device>", key-value files
// written "%s=%s\n"), the DHCP server files of an interface in "/etc/dhcpd", and the
// static DNS server with the system resolver. Files are replaced through a temporary
// file and a rename. Paths are appliance paths.
#ifndef VEMO_UPDATER_MIGRATION_NETWORK_NET_H_
#define VEMO_UPDATER_MIGRATION_NETWORK_NET_H_

// The interface file of a device, and the format of its lines.
#define VEMO_IFCFG_PATH_FORMAT "/etc/sysconfig/network-scripts/ifcfg-%s"
#define VEMO_IFCFG_FORMAT "%s=%s\n"

// A DHCP server of an interface: its range, router, DNS servers and lease time.
struct VEMO_DHCP_SERVER_CONFIG {
  int leaseTime;         // seconds
  char szStartIp[20];    // the first address handed out
  char szEndIp[20];      // the last address handed out
  char szInterface[16];  // the interface it serves
  const char* szDomain;  // the search domain; NULL or empty for none
  char szDns1[20];       // the primary DNS server
  char szDns2[20];       // the secondary DNS server; empty for none
  char szNetmask[20];
  char szRouter[20];
  char szTag[20];  // the tag of its lines
};

// Bridge settings of an interface file by type: 1 a plain device, 2 a bridge over the
// device named by szPrimary, 3 a guest bridge (as 2, on the local network), 4 a member
// of the bridge named by szPrimary.
struct VEMO_BRIDGE_CONFIG {
  int type;
  char szDevice[16];
  char szPrimary[16];
};

// Address settings of an interface file.
struct VEMO_IF_ADDR_CONFIG {
  char szStatic[4];  // a non-empty text means a static address, else DHCP
  int onBoot;        // start the interface at boot
  char szIp[20];
  char szMask[20];
};

// Splits a dotted text into at most four numbers (each with C's automatic base: a
// leading 0 means octal, 0x hexadecimal), stored in pNumbers. Returns the number of
// parts, which is 4 only for exactly four numbers and nothing after them; 0 when a
// part is not a whole number (or an argument is NULL).
int VEMONetSepIp(const char* szIp, int pNumbers[4]);

// 1 when `szIp` is a host address: four parts, the first 1 to 223 but not 127, the
// others below 256; else 0.
int VEMONetIsIpAddr(const char* szIp);

// 1 when `szMask` is a netmask: four parts below 256 forming a non-empty run of leading
// one bits and then only zero bits; the text is then rewritten as "%d.%d.%d.%d" (it has
// room for that, being longer or as long). Else 0.
int VEMONetIsIpMask(char* szMask);

// Writes the interface file of the bridge config's device: the bridge keys of its type
// and, with an address config, the address keys; a present file is first copied to
// "<file>.saved". Returns 0, or -1 (a bad type or a failed write, logged).
int VEMONetSetBridgeConfig(const VEMO_IF_ADDR_CONFIG* pAddr, const VEMO_BRIDGE_CONFIG* pBridge);

// Writes the DHCP server files of the request's interface and tag: the info file
// ("enable" yes or no by `enable`) and, when enabled, the conf file. Returns 1, or 0
// after logging a failure.
int VEMONetSetDhcpServerConfigFiles(const VEMO_DHCP_SERVER_CONFIG* pConfig, int enable);

// Makes `szIp` (an IPv4 or IPv6 address) the one static DNS server: writes
// "/etc/resolv.conf.static", sets "dns_mode" to "static" in the settings file and
// installs the resolver file as "/etc/resolv.conf" when it differs, reloading the DDNS
// daemons and the relay daemon. Returns 0, or -1 (0x0D00 for a bad address; failures
// are logged).
int VEMONetDnsSet(const char* szIp);

#endif  // VEMO_UPDATER_MIGRATION_NETWORK_NET_H_
