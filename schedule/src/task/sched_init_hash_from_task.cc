/*
 * Writes the persisted fields of a task record into a string hash, one value per `parm_table` key.
 * Enum fields go in by name, numeric fields through their converter, and text fields as their
 * bytes up to the field size. The "cmd" value is then replaced by its Base64 form. Last, every
 * newline in every value becomes a space. The Base64 step must come first, so a command keeps its
 * own newlines in encoded form while other texts lose theirs.
 */
#include <resolv.h>

#include <string>

#include "core/error.h"
#include "core/log.h"
#include "schedule/task.h"
#include "task/task_fields.h"

namespace {
constexpr char kSource[] = "sched_init_hash_from_task";
constexpr int kValueSize = 4096;
// 32768 bytes hold the Base64 of up to 24573 command bytes plus the terminator b64_ntop writes.
constexpr size_t kEncodedSize = 32768;

// Stores `value` under `key`; false after logging.
bool SetValue(VEMO_SZ_HASH** hash, const char* key, const char* value) {
  if (VLIBCSzHashSetValue(hash, key, value) < 0) {
    vemo::Log(LOG_ERR, "%s:%d Set hash value failed. key:[%s], val:[%s]. " VEMO_ERROR_FORMAT,
              kSource, __LINE__, key, value, VEMO_ERROR_ARGS);
    return false;
  }
  return true;
}
}  // namespace

int VEMOSchedInitHashFromTask(VEMO_SZ_HASH** ppHash, const VEMO_SCHED_TASK* pTask) {
  VEMO_REQUIRE(ppHash != nullptr, "((void *)0) != ppHash", -1);
  VEMO_REQUIRE(*ppHash != nullptr, "((void *)0) != *ppHash", -1);
  VEMO_REQUIRE(pTask != nullptr, "((void *)0) != pTask", -1);
  // Emptied first, so that keys from an earlier record do not survive, such as an enum key whose
  // value now has no name.
  VLIBCSzHashRemoveAll(*ppHash);
  for (int i = 0; parm_table[i].szKey[0] != '\0'; ++i) {
    const VEMO_SCHED_PARM& parm = parm_table[i];
    if (!parm.fPersist) {
      continue;
    }
    std::string value;
    if (parm.pEnum != nullptr) {
      const char* name = VEMOSchedEnumToName(
          parm.pEnum, *static_cast<const int*>(vemo::schedule::FieldOf(pTask, parm)));
      if (name == nullptr) {
        continue;  // a value without a name is not written
      }
      value = name;
    } else if (parm.fnToHashStr != nullptr) {
      char text[kValueSize];
      // A converter failure ends the whole write with -1, leaving the hash partly filled.
      if (parm.fnToHashStr(vemo::schedule::FieldOf(pTask, parm), text, sizeof text) != 0) {
        vemo::Log(LOG_ERR, "%s:%d parm_table[%d].ToHashStr failed.", kSource, __LINE__, i);
        return -1;
      }
      value = text;
    } else {
      value = vemo::schedule::TextOf(pTask, parm);
    }
    if (!SetValue(ppHash, parm.szKey, value.c_str())) {
      return -1;
    }
  }
  // Read back from the hash, so what gets encoded is the command as stored above, cut to the Cmd
  // field's size by TextOf.
  const char* cmd = VLIBCSzHashGetValue(*ppHash, "cmd");
  if (cmd == nullptr) {
    vemo::Log(LOG_ERR, "%s:%d Failed to get cmd in hash", kSource, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
    return -1;
  }
  // Encoded with the C library, the counterpart of the decoder that reads the command back.
  const std::string plain = cmd;
  // Zero-filled to the full size, so c_str() ends at the terminator that b64_ntop writes.
  std::string encoded(kEncodedSize, '\0');
  if (b64_ntop(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), encoded.data(),
               encoded.size()) < 0) {
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    vemo::Log(LOG_ERR, "%s:%d Base64 encoding failed. [%s] " VEMO_ERROR_FORMAT, kSource, __LINE__,
              plain.c_str(), VEMO_ERROR_ARGS);
    return -1;
  }
  if (VLIBCSzHashSetValue(ppHash, "cmd", encoded.c_str()) < 0) {
    vemo::Log(LOG_ERR, "%s:%d set hash failed. key:[cmd], val:[%s] " VEMO_ERROR_FORMAT, kSource,
              __LINE__, encoded.c_str(), VEMO_ERROR_ARGS);
    return -1;
  }
  // Its 0 or -1 is the result of the whole write.
  return VEMOSchedRemoveNewLine(ppHash);
}
