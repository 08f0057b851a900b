// The CRC and byte count of a file as "/usr/bin/cksum" prints them (the POSIX checksum:
// CRC-32 of polynomial 0x04C11DB7, most significant bit first, over the bytes and then
// the length, complemented), computed in-process for the backup's own manifest.
#ifndef VEMO_UPDATER_FILE_CKSUM_H_
#define VEMO_UPDATER_FILE_CKSUM_H_

#include "platform/path.h"

// Reads `path` whole and writes the CRC and the byte count in decimal into the 16-byte
// buffers `crc` and `length`. False (buffers untouched) when the file cannot be read.
bool FileCksum(const vemo::platform::Path& path, char* crc, char* length);

#endif  // VEMO_UPDATER_FILE_CKSUM_H_
