// The converters of `parm_table`: between the numeric fields of a task record and their
// decimal texts, and the comparisons of fields of each kind.
#ifndef VEMO_SCHEDULE_TASK_HASH_CONVERTERS_H_
#define VEMO_SCHEDULE_TASK_HASH_CONVERTERS_H_

namespace vemo::schedule {

// Signed fields (ID, Backend, the flags): "%ld"; from text by base-10 conversion without
// validation (a non-number gives 0).
int long_to_str(const void* field, char* buffer, int size);
int str_to_long(const char* text, void* field);
// Unsigned fields (Owner, the schedule numbers): "%lu"; from text by base-10 conversion
// that refuses trailing characters (0x4000).
int unsigned_to_str(const void* field, char* buffer, int size);
int str_to_unsigned(const char* text, void* field);

// Comparisons: signed and unsigned numbers by value, texts byte-wise.
int compare_long(const void* a, const void* b);
int compare_unsigned(const void* a, const void* b);
int compare_text(const void* a, const void* b);

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_TASK_HASH_CONVERTERS_H_
