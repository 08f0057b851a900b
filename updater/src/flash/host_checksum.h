// The CRC and byte count of a file as "/usr/bin/cksum" prints them.
#ifndef VEMO_UPDATER_HOST_CHECKSUM_H_
#define VEMO_UPDATER_HOST_CHECKSUM_H_

#include <string>

// Runs "/usr/bin/cksum" on the host path `path` and reads its two words into the
// 16-byte buffers `crc` and `length` (empty when the tool printed nothing). False when
// the tool cannot be started.
bool HostChecksum(const std::string& path, char* crc, char* length);

#endif  // VEMO_UPDATER_HOST_CHECKSUM_H_
