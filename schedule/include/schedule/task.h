// Scheduled tasks: the task record, its persisted text ("hash") form described by
// `parm_table`, the operations that load, save and list tasks through the back-end that
// owns them, list sorting, the record's accessors and a few text helpers.
//
// A record is fixed-size; texts are NUL-terminated and cut to their field size. A record
// made by VEMOSchedTaskAlloc is zero-filled; one listed from the task store has its
// members set and every text terminated, the bytes behind a terminator left unset.
// Lists are linked through `Next`, belong to the caller and are freed with
// VEMOSchedTaskListFree. Failures return -1 (NULL for pointers) with the error
// state of the failing call set; a NULL record, list or text gives 0x0D00.
#ifndef VEMO_SCHEDULE_TASK_H_
#define VEMO_SCHEDULE_TASK_H_

#include <stddef.h>

#include "core/sz_hash.h"

// Back-end numbers of a record's `Backend`.
#define VEMO_SCHED_BACKEND_SCHEDULE (-2)   // ordinary tasks: the task store and the crontab
#define VEMO_SCHED_BACKEND_AUTOPOWER (-3)  // the power-on and power-off schedule

// The task store: the working copy (every read), the persistent copy (written after
// every change) and the prefix of a change's private scratch copy ("%s.%d" with the pid).
#define VEMO_SCHED_CONF_TMP "/tmp/scheduled_tasks"
#define VEMO_SCHED_CONF "/usr/vemo/etc/scheduled_tasks"
#define VEMO_SCHED_CONF_SCRATCH "/tmp/scheduled_tasks.tmp"

// The program that cron starts for a task, with "--run id=N".
#define VEMO_SCHED_TASK_PROGRAM "/tmp/vemoschedtask"

#define VEMO_SCHED_NAME_SIZE 4096
#define VEMO_SCHED_TEXT_SIZE 1024
#define VEMO_SCHED_WEEK_SIZE 8
#define VEMO_SCHED_APP_ARGS_SIZE 4096
#define VEMO_SCHED_CMD_SIZE 16384

typedef enum {
  VEMO_SCHED_TASK_DISABLED = 0,
  VEMO_SCHED_TASK_ENABLED = 1,
  VEMO_SCHED_TASK_NOT_EXISTED = 2,
} VEMO_SCHED_TASK_STATE;

typedef enum {
  VEMO_SCHED_TYPE_ONCE = 0,
  VEMO_SCHED_TYPE_DAILY = 1,
  VEMO_SCHED_TYPE_WEEKLY = 2,
  VEMO_SCHED_TYPE_MONTHLY = 3,
  VEMO_SCHED_TYPE_YEARLY = 4,
} VEMO_SCHED_TASK_TYPE;

typedef struct VEMO_SCHED_TASK {
  struct VEMO_SCHED_TASK* Next;  // next record of a list, NULL at its end
  int Backend;                   // VEMO_SCHED_BACKEND_SCHEDULE or VEMO_SCHED_BACKEND_AUTOPOWER
  int ID;                        // -1 while the task is not stored
  unsigned int Owner;            // user ID of the owner
  char Name[VEMO_SCHED_NAME_SIZE];
  char NextTriggerTime[VEMO_SCHED_TEXT_SIZE];  // "YYYY-MM-DD HH:MM" or "N/A", computed
  VEMO_SCHED_TASK_STATE State;
  VEMO_SCHED_TASK_TYPE Type;
  char Week[VEMO_SCHED_WEEK_SIZE];  // Sunday first; '0' = off, anything else = on
  unsigned int StartYear;
  unsigned int StartMonth;
  unsigned int StartDay;
  unsigned int RunHour;
  unsigned int RunMin;
  unsigned int RepeatHour;    // hours between runs of a day; 0 = one run
  unsigned int LastWorkHour;  // last hour at which a repeat may start
  char EditDialog[VEMO_SCHED_TEXT_SIZE];
  char EditForm[VEMO_SCHED_TEXT_SIZE];
  int SimpleEditForm;  // flags: 1 means yes, any other value no
  int Listable;
  int CanEditName;
  int CanEditOwner;
  int CanRunAppSameTime;
  int CanRunTaskSameTime;
  int CanRunFromUI;
  int CanDeleteFromUI;
  int CanEditFromUI;
  char App[VEMO_SCHED_TEXT_SIZE];
  char AppName[VEMO_SCHED_TEXT_SIZE];
  char AppArgs[VEMO_SCHED_APP_ARGS_SIZE];
  char Action[VEMO_SCHED_TEXT_SIZE];
  char Cmd[VEMO_SCHED_CMD_SIZE];
} VEMO_SCHED_TASK, *PVEMO_SCHED_TASK;

// One (value, name) pair of an enumeration list; a list ends with (-1, NULL).
typedef struct {
  int value;
  const char* szName;
} VEMO_SCHED_ENUM;

extern const VEMO_SCHED_ENUM VEMOSchedStateList[];  // "disabled", "enabled", "NotExisted"
extern const VEMO_SCHED_ENUM VEMOSchedTypeList[];   // "once" ... "yearly"

// One field of the persisted form. The converters work on the field at `offset` of a
// record: fnToHashStr writes its text into a buffer of the given size (0 or -1),
// fnFromHashStr sets it from a text (0 or -1), fnCompare orders two fields (<0, 0, >0).
// Text and enumeration fields have no text converters.
typedef struct {
  const char* szKey;  // "" ends the table
  int fPersist;       // written to and read from the hash form
  int fRequired;      // must be present when read back
  const char* szDefault;
  size_t offset;
  size_t size;
  const VEMO_SCHED_ENUM* pEnum;  // for State and Type
  int (*fnToHashStr)(const void* pField, char* szBuf, int cbBuf);
  int (*fnFromHashStr)(const char* szText, void* pField);
  int (*fnCompare)(const void* pField1, const void* pField2);
} VEMO_SCHED_PARM;

// The persisted form, in the order keys are written and read; its index is the sort
// field of VEMOSchedTaskListSortEx.
extern const VEMO_SCHED_PARM parm_table[];

// Records.

// A new zero-filled record holding the defaults of an ordinary task (`ID` -1, the name
// the store would give next), or NULL (0x0200, or the defaults' failure). Free it with
// VEMOSchedTaskFree.
PVEMO_SCHED_TASK VEMOSchedTaskAlloc(void);
void VEMOSchedTaskFree(PVEMO_SCHED_TASK pTask);
// id -1: the defaults of the record's back-end; id >= 0: the stored task. 0 or -1 (ids
// below -1: 0x0D00).
int VEMOSchedTaskLoad(long id, PVEMO_SCHED_TASK pTask);
// Creates the task when its `ID` is -1 (the record receives its new ID), else edits the
// stored task of that ID. 0 or -1.
int VEMOSchedTaskSave(PVEMO_SCHED_TASK pTask);
// The record's back-end's create operation; without a back-end 0x2000 and -1.
int VEMOSchedTaskCreate(PVEMO_SCHED_TASK pTask);
// The record's back-end's edit operation, announced to the "task_edit" plug-ins before
// and after. 0 or -1.
int VEMOSchedTaskEdit(PVEMO_SCHED_TASK pTask);
// Reads the stored task `id` from the first back-end that holds it. 0, or -1 (0x2000
// when none does).
int VEMOSchedTaskGetByID(long id, PVEMO_SCHED_TASK pTask);
// The record's back-end's defaults. 0 or -1.
int VEMOSchedTaskGetDefault(PVEMO_SCHED_TASK pTask);

// Lists.

// Frees every record of *ppList and sets it to NULL.
void VEMOSchedTaskListFree(PVEMO_SCHED_TASK* ppList);
// Sorts by the field whose key is `szKey`: order 1 ascending, else descending (equal
// values then come out reversed). 0; an empty list is left as it is; -1 for a key not
// in the table (no error code) or a failed sort.
int VEMOSchedTaskListSort(PVEMO_SCHED_TASK* ppList, const char* szKey, int order);
// The same by `parm_table` index; an empty list is rejected (0x0D00); 0x0100 when the
// sort array cannot be allocated.
int VEMOSchedTaskListSortEx(PVEMO_SCHED_TASK* ppList, int index, int order);

// Hash form.

// Fills the hash (emptied first) with the persisted keys of the record: texts as they
// are, numbers in decimal, State and Type by name (left out when the value has none),
// the command in Base64, line feeds turned into blanks. 0 or -1. May move the hash.
int VEMOSchedInitHashFromTask(VEMO_SZ_HASH** ppHash, const VEMO_SCHED_TASK* pTask);
// Fills the record's persisted fields from the hash; missing optional keys take their
// defaults, a missing required key fails (-1, fields read so far stay), and the command
// is decoded from Base64 (0x0D00 or 0x4000 failures). `Next`, `Backend` and
// `NextTriggerTime` are not touched. 0 or -1.
int VEMOSchedInitTaskFromHash(PVEMO_SCHED_TASK pTask, const VEMO_SZ_HASH* pHash);
// Turns every line feed of every value into a blank. 0 or -1. May move the hash.
int VEMOSchedRemoveNewLine(VEMO_SZ_HASH** ppHash);
// The name of `value` in the list, or NULL (0x2000 when it has none).
const char* VEMOSchedEnumToName(const VEMO_SCHED_ENUM* pList, int value);
// The value named exactly `szName`, or -1 (0x2000 when none is).
int VEMOSchedEnumToValue(const VEMO_SCHED_ENUM* pList, const char* szName);

// Text helpers.

// The names (a NULL-terminated array) whose position in `szFlags` holds a character
// other than '0', joined by ","; NULL when an argument is NULL or the text is shorter
// than `minLen`. The result lives in a library buffer of 4096 bytes that the next call
// overwrites.
const char* VEMOSchedFlagsToList(const char* szFlags, const char* const* pNames, int minLen);
// One character per name of `pNames` (count `count`): '1' when the ","-separated list
// holds that name (ignoring case), else '0'; NULL for a NULL argument, a count of 0 or
// a failed split. The result lives in a library buffer of 4096 bytes.
const char* VEMOSchedListToFlags(const char* szList, const char* const* pNames, int count);
// Seeds rand() once per process from the clock and the process ID.
void VEMOSchedRandomInit(void);

// Accessors: NULL arguments give 0x0D00 and -1, else 0. Setters of flags and of the
// state store 1 when the value is 1, else 0; numeric setters store the value as given;
// text setters copy the text cut to the field. Getters of flags and the Is* functions
// store 1 or 0; text getters copy cut to `cbBuf` (a NULL buffer or size 0 is rejected).
int VEMOSchedTaskSetTypeOnce(PVEMO_SCHED_TASK pTask);
int VEMOSchedTaskSetTypeDaily(PVEMO_SCHED_TASK pTask);
int VEMOSchedTaskSetTypeWeekly(PVEMO_SCHED_TASK pTask);
int VEMOSchedTaskSetTypeMonthly(PVEMO_SCHED_TASK pTask);
int VEMOSchedTaskSetTypeYearly(PVEMO_SCHED_TASK pTask);
int VEMOSchedTaskSetEnabled(PVEMO_SCHED_TASK pTask, int value);
int VEMOSchedTaskSetListable(PVEMO_SCHED_TASK pTask, int value);
int VEMOSchedTaskSetCanEditName(PVEMO_SCHED_TASK pTask, int value);
int VEMOSchedTaskSetCanEditOwner(PVEMO_SCHED_TASK pTask, int value);
int VEMOSchedTaskSetSimpleEditForm(PVEMO_SCHED_TASK pTask, int value);
int VEMOSchedTaskSetCanRunAppSameTime(PVEMO_SCHED_TASK pTask, int value);
int VEMOSchedTaskSetCanRunTaskSameTime(PVEMO_SCHED_TASK pTask, int value);
int VEMOSchedTaskSetCanRunFromUI(PVEMO_SCHED_TASK pTask, int value);
int VEMOSchedTaskSetCanDeleteFromUI(PVEMO_SCHED_TASK pTask, int value);
int VEMOSchedTaskSetCanEditFromUI(PVEMO_SCHED_TASK pTask, int value);
int VEMOSchedTaskSetOwner(PVEMO_SCHED_TASK pTask, unsigned int value);
int VEMOSchedTaskSetStartYear(PVEMO_SCHED_TASK pTask, unsigned int value);
int VEMOSchedTaskSetStartMonth(PVEMO_SCHED_TASK pTask, unsigned int value);
int VEMOSchedTaskSetStartDay(PVEMO_SCHED_TASK pTask, unsigned int value);
int VEMOSchedTaskSetRunHour(PVEMO_SCHED_TASK pTask, unsigned int value);
int VEMOSchedTaskSetRunMin(PVEMO_SCHED_TASK pTask, unsigned int value);
int VEMOSchedTaskSetRepeatHour(PVEMO_SCHED_TASK pTask, unsigned int value);
int VEMOSchedTaskSetLastWorkHour(PVEMO_SCHED_TASK pTask, unsigned int value);
int VEMOSchedTaskSetID(PVEMO_SCHED_TASK pTask, int value);
int VEMOSchedTaskSetBackend(PVEMO_SCHED_TASK pTask, int value);
int VEMOSchedTaskSetEditDialog(PVEMO_SCHED_TASK pTask, const char* szText);
int VEMOSchedTaskSetEditForm(PVEMO_SCHED_TASK pTask, const char* szText);
int VEMOSchedTaskSetName(PVEMO_SCHED_TASK pTask, const char* szText);
int VEMOSchedTaskSetAppArgs(PVEMO_SCHED_TASK pTask, const char* szText);
int VEMOSchedTaskSetAppName(PVEMO_SCHED_TASK pTask, const char* szText);
int VEMOSchedTaskSetApp(PVEMO_SCHED_TASK pTask, const char* szText);
int VEMOSchedTaskSetWeek(PVEMO_SCHED_TASK pTask, const char* szText);
int VEMOSchedTaskSetCmd(PVEMO_SCHED_TASK pTask, const char* szText);
int VEMOSchedTaskSetAction(PVEMO_SCHED_TASK pTask, const char* szText);
int VEMOSchedTaskIsTypeOnce(int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskIsTypeDaily(int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskIsTypeWeekly(int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskIsTypeMonthly(int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskIsTypeYearly(int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskIsNew(int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskIsEnabled(int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetListable(int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetCanEditName(int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetCanEditOwner(int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetSimpleEditForm(int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetCanRunAppSameTime(int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetCanRunTaskSameTime(int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetCanRunFromUI(int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetCanDeleteFromUI(int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetCanEditFromUI(int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetOwner(unsigned int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetStartYear(unsigned int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetStartMonth(unsigned int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetStartDay(unsigned int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetRunHour(unsigned int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetRunMin(unsigned int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetRepeatHour(unsigned int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetLastWorkHour(unsigned int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetID(int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetBackend(int* pOut, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetName(char* szBuf, int cbBuf, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetAppArgs(char* szBuf, int cbBuf, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetAppName(char* szBuf, int cbBuf, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetEditForm(char* szBuf, int cbBuf, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetEditDialog(char* szBuf, int cbBuf, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetApp(char* szBuf, int cbBuf, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetWeek(char* szBuf, int cbBuf, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetCmd(char* szBuf, int cbBuf, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetAction(char* szBuf, int cbBuf, const VEMO_SCHED_TASK* pTask);
int VEMOSchedTaskGetNextTriggerTime(char* szBuf, int cbBuf, const VEMO_SCHED_TASK* pTask);

#endif  // VEMO_SCHEDULE_TASK_H_
