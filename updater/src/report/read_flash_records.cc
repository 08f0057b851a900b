/*
 * Reads the partition directory records of gszDevMtdPartition into a vector, with a first query
 * that only sizes it.
 */
#include "updater/flash_report.h"

namespace vemo::updater {

int ReadFlashRecords(std::vector<FisEntry>* records) {
  int bytes = 0;
  // The null buffer asks only for the record count and byte size; a zero or negative count is
  // returned as it is, and the vector is left untouched.
  const int count = VEMOMTDGetPartitionInfo(gszDevMtdPartition, nullptr, 0, &bytes);
  if (count <= 0) {
    return count;
  }
  records->resize(static_cast<size_t>(count));
  return VEMOMTDGetPartitionInfo(gszDevMtdPartition, records->data(), bytes, &bytes);
}

}  // namespace vemo::updater
