// Service definition files: the sectioned ".sc" files in "/usr/vemo/etc/services.d"
// (services of the system) and "/usr/local/etc/services.d" (services of add-on
// packages) in which network services describe themselves to the firewall and the
// router's port forwarding, their in-memory records, the text form of their ports, and
// the write of one service section.
//
// A port text is the ports, a slash and the protocols: "69/udp", "137,138,139,445/tcp",
// "5000:5010/tcp,udp". Ports are separated by commas, a range is its two ends joined by
// a colon, every number is all digits and below 65536; the protocols are "tcp", "udp" or
// "tcp,udp" (ignoring case and surrounding blanks). A range written larger end first
// is read with its ends swapped.
//
// Records and lists handed out belong to the caller, who frees them with the free
// function of their type. Functions return 0 (or a count) on success and -1 with the
// error state set on failure; diagnostics go to syslog.
#ifndef VEMO_SERVICE_SERVICE_CONF_H_
#define VEMO_SERVICE_SERVICE_CONF_H_

// Protocol mask bits.
#define VEMO_PROTO_TCP 0x1
#define VEMO_PROTO_UDP 0x2

// The service definition directories and their selector bits.
#define VEMO_SERVICE_DIR_SYSTEM "/usr/vemo/etc/services.d"
#define VEMO_SERVICE_DIR_PACKAGE "/usr/local/etc/services.d"
#define VEMO_SERVICE_DIR_BIT_SYSTEM 0x1
#define VEMO_SERVICE_DIR_BIT_PACKAGE 0x2

// Flags of a section write; the same word selects the sources of the conflict check
// (service/port_conflict.h).
#define VEMO_SERVICE_SET_CHECK_FIREWALL_RULE 0x1  // ask the firewall whether a rule names it
#define VEMO_SERVICE_SET_ROUTER_RULE 0x2          // set the router's forwarding rule
#define VEMO_SERVICE_SET_WRITE_FILE 0x4           // write the definition file

// One port or port range of a service; all entries of one list share the protocol mask.
struct VEMO_SERVICE_CONF_PORT {
  int direction;  // 0 source port, 1 destination port
  int isRange;    // 0 single port, 1 range
  int protocol;   // VEMO_PROTO_TCP, VEMO_PROTO_UDP or both; never 0
  int port;       // the port, or the first port of a range
  int endPort;    // the last port of a range (not below `port`)
  VEMO_SERVICE_CONF_PORT* next;
};

// One service: a section of a definition file.
struct VEMO_SERVICE_CONF_SECTION {
  char name[256];  // section name = service name
  char titleKeySection[64];
  char titleKey[128];
  char title[128];
  char descKeySection[64];
  char descKey[128];
  char desc[128];
  int portForward;                   // 1 when a router may forward the service's ports
  VEMO_SERVICE_CONF_PORT* srcPorts;  // may be NULL
  VEMO_SERVICE_CONF_PORT* dstPorts;  // required
  VEMO_SERVICE_CONF_SECTION* next;
};

// One definition file.
struct VEMO_SERVICE_CONF_FILE {
  int version;                           // "version" of "[global]", default 1
  char supportKey[128];                  // "support_key" of "[global]" or ""
  char runKey[128];                      // "run_key" of "[global]" or ""
  VEMO_SERVICE_CONF_SECTION* pSections;  // the services in file order
  VEMO_SERVICE_CONF_FILE* next;
};

// The request of a section write.
struct VEMO_SERVICE_CONF_SET_REQ {
  int action;             // 1 write; 2 write, then restart the services of restartMask
  int restartMask;        // 1..31: bit 0 the firewall, bit 1 the router's port forwarding
  int operation;          // 1 add or replace the section; 2 and 3 leave the file alone
  int flags;              // 1..31: VEMO_SERVICE_SET_* and the conflict sources
  char fileName[256];     // base name of the definition file, e.g. "vemo_tftpsys.sc"
  char serviceName[256];  // the section's name
  int directory;          // 1..3: VEMO_SERVICE_DIR_BIT_* (the system bit wins)
};

// Checks `pPort` (direction and isRange 0 or 1, a protocol with a TCP or UDP bit, a
// range not written backwards) and puts a copy at the head of *ppList. Returns 0, or -1
// with 0x0D00 (bad entry) or 0x0200.
int VEMOServiceComposePortInfo(const VEMO_SERVICE_CONF_PORT* pPort,
                               VEMO_SERVICE_CONF_PORT** ppList);

// Puts a copy of `pSection` (texts cut to their fields, deep copies of both port lists;
// its `next` is ignored) at the head of *ppList. Returns 0, or -1 with 0x0D00 or 0x0200.
int VEMOServiceComposeSectionInfo(const VEMO_SERVICE_CONF_SECTION* pSection,
                                  VEMO_SERVICE_CONF_SECTION** ppList);

// Writes the two halves of the port text of `pList` in list order: the ports ("69",
// "137:139,445") into `szPorts` and the protocols ("tcp", "udp" or "tcp,udp") into
// `szProtocols`. Returns 0, or -1 with 0x0D00 (NULL or empty list, entries of different
// protocols) or 0x0100 (a buffer is too small).
int VEMOServiceConfPortsToStr(const VEMO_SERVICE_CONF_PORT* pList, char* szPorts, int cbPorts,
                              char* szProtocols, int cbProtocols);

// Parses the port text `szText` into a new list in *ppList (which must be NULL), in
// reverse text order, every entry with `direction`. Returns the number of entries, or
// -1 with 0x0D00 (bad arguments, a text that is not a port text; nothing is kept) or
// 0x0200.
int VEMOServiceConfPortsGet(const char* szText, int direction, VEMO_SERVICE_CONF_PORT** ppList);

// Reads the service section `szSection` of the definition file `szFile` (an appliance
// path) and puts it at the head of *ppList. Returns 1; 0 with 0x2000 when the file has
// no such section; -1 with 0x0D00 (bad name, a required key missing, bad port text),
// 0x0900 or 0x0200.
int VEMOServiceConfSectionGet(const char* szFile, const char* szSection,
                              VEMO_SERVICE_CONF_SECTION** ppList);

// Reads the definition file `szFile` and appends it to *ppList. Sections with a bad name
// or that cannot be read are logged and left out. Returns 1, or -1 with 0x0D00 (a file
// with only "[global]"), 0x0900 or 0x0200.
int VEMOServiceConfGet(const char* szFile, VEMO_SERVICE_CONF_FILE** ppList);

// Reads every ".sc" file of the directories selected by `dirBits` (system first, each
// in name order) and appends them to *ppList; a file that cannot be read is logged and
// left out, a missing directory holds no files. Returns the number of files read, or -1
// with 0x0D00.
int VEMOServiceConfEnum(VEMO_SERVICE_CONF_FILE** ppList, int dirBits);

// Writes the service `pSection` as the request says: conflict check, definition file,
// firewall rule check, router rule and restart. Returns 0, or -1 (the error state says
// why); a definition file created by the failing call is removed again.
int VEMOServiceConfSectionSet(const VEMO_SERVICE_CONF_SET_REQ* pReq,
                              const VEMO_SERVICE_CONF_SECTION* pSection);

// Free a list with everything it holds (NULL allowed).
void VEMOServiceConfPortFree(VEMO_SERVICE_CONF_PORT* pList);
void VEMOServiceConfSectionFree(VEMO_SERVICE_CONF_SECTION* pList);
void VEMOServiceConfFileFree(VEMO_SERVICE_CONF_FILE* pList);

#endif  // VEMO_SERVICE_SERVICE_CONF_H_
