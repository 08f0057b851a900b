// The small files that carry an update's story to the appliance's web interface and to
// whoever reads the logs afterwards: the update log "/var/log/vemoupdate.log" (time
// stamp, tab, text per line), the progress file "/tmp/update.progress" (one record
// "<letter>:<value>:      " at its start) and the message file "/tmp/update.message"
// (the key "extramsg" with one sentence for the user). All three are best-effort: a
// failure to write them never changes the course of the update.
#ifndef VEMO_UPDATER_STATUS_FILES_H_
#define VEMO_UPDATER_STATUS_FILES_H_

// Appends "<YYYY/MM/DD HH:MM:SS>\t<szText>" (local time) to the update log; the text is
// written as it is. A NULL text writes nothing.
void UPDTWriteLog(const char* szText);

// Empties the update log when it has grown beyond 10000 bytes; a missing log stays
// missing.
void UPDTTrimLog(void);

// Writes the progress record "<letter>:<value>:      " at the start of
// "/tmp/update.progress", waiting briefly for the file's lock. The result is that of
// UPDTWriteStatusFile; the update goes on whatever it is.
int UPDTSetProgress(char letter, int value);

// The phase of the progress record's letter in words ("flash plan, backup and write"
// for 'P'); "" for a letter that names no phase.
const char* UPDTProgressPhaseName(char letter);

// Overwrites the start of the small status file `szPath` (an appliance path, created
// when missing, never truncated) with `szText` under an exclusive lock. With `fWait`
// a busy lock is tried 21 times in about 7 ms. Returns 0, -1 (cannot be opened or
// created), -2 (the lock stayed busy) or -3 (writing failed).
int UPDTWriteStatusFile(const char* szPath, const char* szText, int fWait);

// Sets "extramsg" of the message file to `szText`, written as "extramsg=\"<text>\"".
// The result of the key-value write (1, or -1) is for tests; callers ignore it.
int UPDTSetExtraMessage(const char* szText);

#endif  // VEMO_UPDATER_STATUS_FILES_H_
