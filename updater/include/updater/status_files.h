// The small status files that carry an update's progress to the appliance's web
// interface. (The update log and the message file live beside them.)
#ifndef VEMO_UPDATER_STATUS_FILES_H_
#define VEMO_UPDATER_STATUS_FILES_H_

// Writes the progress record "<letter>:<value>:      " at the start of
// "/tmp/update.progress", waiting briefly for the file's lock. The result is that of
// UPDTWriteStatusFile; the update goes on whatever it is.
int UPDTSetProgress(char letter, int value);

// Overwrites the start of the small status file `szPath` (an appliance path, created
// when missing, never truncated) with `szText` under an exclusive lock. With `fWait`
// a busy lock is tried 21 times in about 7 ms. Returns 0, -1 (cannot be opened or
// created), -2 (the lock stayed busy) or -3 (writing failed).
int UPDTWriteStatusFile(const char* szPath, const char* szText, int fWait);

#endif  // VEMO_UPDATER_STATUS_FILES_H_
