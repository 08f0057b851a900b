#include <resolv.h>

#include <string>

#include "core/error.h"
#include "core/log.h"
#include "schedule/task.h"
#include "task/task_fields.h"

namespace {
constexpr char kSource[] = "sched_init_task_from_hash";

// Decodes the Base64 command into the task; false after logging. The whole stored text is
// decoded: its Base64 form is longer than the field, so a command of more than 12 KiB
// would not come back if the field's cut text were decoded.
// The C library's decoder, not the core's VEMOEncodingBase64Decode: both read every text
// the store writes alike, but the core's also takes a last group without its full fill
// ("ZWNobw=", "ZWNobw") or with stray low bits, which a stored command must not, and
// refuses blanks inside the text, which this one passes over.
bool DecodeCommand(const std::string& encoded, PVEMO_SCHED_TASK task) {
  unsigned char decoded[VEMO_SCHED_CMD_SIZE];
  const int length = encoded.empty() ? 0 : b64_pton(encoded.c_str(), decoded, sizeof decoded - 1);
  if (length < 0) {
    VLIBCErrorSet(VLIBC_ERR_ENTRY_FORMAT, kSource, __LINE__);
    vemo::Log(LOG_ERR, "%s:%d Base64 decoding failed. [%s] " VEMO_ERROR_FORMAT, kSource, __LINE__,
              encoded.c_str(), VEMO_ERROR_ARGS);
    return false;
  }
  std::memcpy(task->Cmd, decoded, static_cast<size_t>(length));
  task->Cmd[length] = '\0';
  return true;
}
}  // namespace

int VEMOSchedInitTaskFromHash(PVEMO_SCHED_TASK pTask, const VEMO_SZ_HASH* pHash) {
  VEMO_REQUIRE(pTask != nullptr, "((void *)0) != pTask", -1);
  VEMO_REQUIRE(pHash != nullptr, "((void *)0) != pHash", -1);
  for (int i = 0; parm_table[i].szKey[0] != '\0'; ++i) {
    const VEMO_SCHED_PARM& parm = parm_table[i];
    if (!parm.fPersist) {
      continue;
    }
    const char* value = VLIBCSzHashGetValue(pHash, parm.szKey);
    if (value == nullptr) {
      if (parm.fRequired) {
        VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
        vemo::Log(LOG_ERR, "%s:%d Get hash value failed. key:[%s]. " VEMO_ERROR_FORMAT, kSource,
                  __LINE__, parm.szKey, VEMO_ERROR_ARGS);
        return -1;
      }
      value = parm.szDefault;
    }
    void* field = vemo::schedule::FieldOf(pTask, parm);
    if (parm.pEnum != nullptr) {
      const int number = VEMOSchedEnumToValue(parm.pEnum, value);
      if (number != -1) {
        *static_cast<int*>(field) = number;  // an unknown name leaves the field as it was
      }
    } else if (parm.fnFromHashStr != nullptr) {
      if (parm.fnFromHashStr(value, field) != 0) {
        vemo::Log(LOG_ERR, "%s:%d parm_table[%d].fnFromHashStr failed.", kSource, __LINE__, i);
        return -1;
      }
    } else {
      vemo::schedule::CopyText(value, static_cast<char*>(field), parm.size);
    }
  }
  const char* encoded = VLIBCSzHashGetValue(pHash, "cmd");
  return DecodeCommand(encoded != nullptr ? encoded : "", pTask) ? 0 : -1;
}
