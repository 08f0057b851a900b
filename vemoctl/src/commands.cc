#include "commands.h"

namespace vemo::vemoctl {

// Made before main from constant texts: a program that cannot allocate its table of
// commands at start cannot run at all, so an exception here may end it.
// NOLINTNEXTLINE(cert-err58-cpp)
const std::vector<Subcommand> kSubcommands = {
    {"flash", "show", "[--json]",
     "the flash directory records beside each partition's geometry and CRC",
     "Flags overlaps, gaps, records and geometry that disagree, data longer than its\n"
     "partition, records without a device and partitions without a record.\n"
     "  --json   one object with the report's lines and whether a mismatch was flagged\n"
     "Exit status: 0 when nothing is flagged, 1 when something is (or the flash directory\n"
     "cannot be read).\n",
     "--json", "", FlashShowCommand},
    {"flash", "restore", "PATCH_DIR",
     "the flash brought back from the complete backup in PATCH_DIR/b@ckup",
     "Every partition whose geometry or bytes differ from its backup gets its old\n"
     "geometry back and is written from the backup; then every partition is compared with\n"
     "its backup. One line per partition: unchanged, restored or FAILED. A backup without\n"
     "a manifest that checks out is refused; the backup stays where it is.\n"
     "PATCH_DIR is an appliance path (beneath the root when one is set).\n"
     "Exit status: 0 when the flash matches the backup, 3 otherwise.\n",
     "", "PATCH_DIR", FlashRestoreCommand},
    {"services", "", "[--json]", "the firewall service registry, in registry order",
     "One service per line, tab-separated: name, supported (yes/no), port forwarding\n"
     "(yes/no), destination ports joined by \",\" then \"/\" and the protocols, source ports\n"
     "in the same form or \"-\".\n"
     "  --json   an array of objects with the same fields\n",
     "--json", "", ServicesCommand},
    {"port-check", "", "[--skip NAME[,NAME...]] [--sources SOURCES] [--json] PORTTEXT",
     "whether ports are free, and what each conflict collides with",
     "PORTTEXT is ports and ranges, then \"/\" and the protocols: 5000:5010/tcp,udp or\n"
     "3240-3259/tcp (the form services prints) or 80,443/tcp.\n"
     "  --skip NAME,...     services (or forwarding rules' services) whose own ports do\n"
     "                      not count; an unknown name is refused\n"
     "  --sources SOURCES   some of router,firewall,system,inuse (default: all)\n"
     "  --json              {\"result\": ..., \"conflicts\": [...]}\n"
     "Output: \"free\", or \"conflict\" and one line per colliding port or range (first\n"
     "port:last port), followed by a tab and what it collides with: the source (rule file,\n"
     "firewall registry, system port, socket in use, virtual host), its service and\n"
     "protocol.\n"
     "Exit status: 0 free, 1 conflict.\n",
     "--skip= --sources= --json", "PORTTEXT", PortCheckCommand},
    {"db", "dump", "[--skip-bookkeeping] [--json] FILE",
     "every record of a key-value database file, in key order",
     "One record per line: the key, a tab and the value unscrambled, every byte outside\n"
     "printable ASCII (and the backslash) written as \\xHH. The bookkeeping records show\n"
     "their 4-byte value as a decimal number.\n"
     "  --skip-bookkeeping   leaves out the keys that begin with \"#\"\n"
     "  --json               an array of {\"key\", \"value\"} in the same escaped form\n"
     "FILE is an appliance path; it is opened read-only.\n",
     "--skip-bookkeeping --json", "FILE", DbDumpCommand},
    {"db", "get", "FILE KEY", "the value of one record",
     "The key is given without its terminating NUL (tried with it first, then without).\n"
     "Exit status: 0 found, 1 no such record.\n",
     "", "FILE KEY", DbGetCommand},
    {"db", "check", "FILE SOURCE [TOLERANCE]",
     "whether SOURCE must be synchronised again by the database's owner",
     "Prints \"changed\" when the database records no time for SOURCE or one that differs\n"
     "from its modification time by more than TOLERANCE seconds (default 0), else\n"
     "\"unchanged\".\n"
     "Exit status: 0 changed, 1 unchanged.\n",
     "", "FILE SOURCE [TOLERANCE]", DbCheckCommand},
    {"tasks", "list", "[--json]", "every scheduled task of both back-ends, by ID",
     "One task per line, tab-separated: ID, back-end, state, type, next trigger time, name.\n"
     "A damaged task store or power schedule is named on stderr with the tasks that can\n"
     "still be read listed (exit status 3).\n"
     "  --json   an array of objects with the same fields\n",
     "--json", "", TasksListCommand},
    {"tasks", "show", "[--json] ID", "one task's stored keys and its next trigger time",
     "key=value lines in the store's key order, the command decoded, then\n"
     "\"next trigger time=...\".\n"
     "  --json   one object of the same keys\n",
     "--json", "ID", TasksShowCommand},
    {"tasks", "run", "ID", "runs a task now through its back-end",
     "Prints the status code and the comment, tab-separated (3 done, 4 could not start,\n"
     "6 ended by the signal in the comment, 7 ended with the exit status in the comment).\n"
     "Exit status: 0 for status 3, else 1.\n",
     "", "ID", TasksRunCommand},
    {"update", "status", "[--patch PATCH_DIR] [--json]",
     "how the last update ended and what to do next",
     "Tab-separated lines: state (running, succeeded, failed or none), phase, progress,\n"
     "error code and its meaning, the message for the user, the installed build and the\n"
     "patch's, the kept flash backup and whether the flash matches it, what to do next.\n"
     "  --patch PATCH_DIR   the patch directory to look in (default /volume1/upd@te)\n"
     "  --json              one object with the same fields\n",
     "--json --patch=", "", UpdateStatusCommand},
};

}  // namespace vemo::vemoctl
