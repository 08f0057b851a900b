/*
 * Reads the flash directory records from a device one FisEntry at a time and stops at the first
 * record whose name begins with byte 0xFF. With a null buffer it only counts the records;
 * otherwise it copies each one while it fits. It returns the count and sets `*pcbBytes` to the
 * count times the record size.
 */
#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "core/log.h"
#include "platform/device.h"
#include "updater/mtd.h"

int VEMOMTDGetPartitionInfo(const char* szDevice, FisEntry* pBuffer, int cbBuffer, int* pcbBytes) {
  if (szDevice == nullptr || pcbBytes == nullptr || (pBuffer != nullptr && cbBuffer <= 0)) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error", __func__, __LINE__);
    return -1;
  }
  const vemo::platform::Path path = vemo::platform::Path::Appliance(szDevice);
  vemo::platform::UniqueDevice device(path, O_RDONLY);
  if (!device.ok()) {
    vemo::Log(LOG_ERR, "%s(%d): fail to open mtd device, errno = %d", __func__, __LINE__, errno);
    return -1;
  }
  // The capacity is in bytes, not records: a cbBuffer worth two and a half records lets two
  // records in and fails on the third.
  const size_t capacity = pBuffer != nullptr ? static_cast<size_t>(cbBuffer) : 0;
  int count = 0;
  for (;;) {
    FisEntry record;
    // errno is cleared so that a short read at the end of the device logs 0 rather than a stale
    // value.
    errno = 0;
    // Any short read fails the whole call, so a device that ends before the 0xFF record returns
    // -1.
    if (device.Read(&record, sizeof record) != static_cast<ssize_t>(sizeof record)) {
      vemo::Log(LOG_ERR, "%s(%d): failed to read from %s(errno = %d)", __func__, __LINE__,
                path.c_str(), errno);
      return -1;
    }
    if (static_cast<unsigned char>(record.name[0]) == 0xFF) {
      break;
    }
    if (pBuffer != nullptr) {
      if ((static_cast<size_t>(count) + 1) * sizeof record > capacity) {
        vemo::Log(LOG_ERR, "%s(%d): not enough memory", __func__, __LINE__);
        return -1;
      }
      std::memcpy(&pBuffer[count], &record, sizeof record);
    }
    ++count;
  }
  *pcbBytes = count * static_cast<int>(sizeof(FisEntry));
  return count;
}
