// The update's pre-check and the small operations it shares with the other steps.
#ifndef VEMO_UPDATER_PRECHECK_H_
#define VEMO_UPDATER_PRECHECK_H_

// Runs `szCommand` with the shell; 0 when it exited with code 0, else -1 (also for a
// NULL command, a shell that cannot be run and a command killed by a signal), logged.
int UPDTExecute(const char* szCommand);

#endif  // VEMO_UPDATER_PRECHECK_H_
