// The flash layouts of the two model families and the active one.
#include "updater/mtd.h"

// Each table maps a flash directory partition name to its device and ends with a null pair that
// stops lookups.
const PartitionDevice kJuniorPartitionDevices[7] = {
    {"RedBoot", "/dev/mtd0"}, {"zImage", "/dev/mtd1"},         {"rd.gz", "/dev/mtd2"},
    {"vendor", "/dev/mtd3"},  {"RedBoot Config", "/dev/mtd4"}, {"FIS Directory", "/dev/mtd5"},
    {nullptr, nullptr},
};

const PartitionDevice kStandardPartitionDevices[9] = {
    {"RedBoot", "/dev/mtd0"},        {"zImage", "/dev/mtd1"},        {"rd.gz", "/dev/mtd2"},
    {"AllLib.tgz", "/dev/mtd3"},     {"vendor", "/dev/mtd4"},        {"vemocfg", "/dev/mtd5"},
    {"RedBoot Config", "/dev/mtd6"}, {"FIS Directory", "/dev/mtd7"}, {nullptr, nullptr},
};

// The active table, searched by name up to its first null name. It is all-null until filled, so a
// lookup finds nothing before then.
PartitionDevice gPartitionDevices[9] = {};

char gszDevMtdPartition[16] = {};
