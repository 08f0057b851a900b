// The updater program: its entry, which writes the first progress record and log line,
// reads the command line and runs one of three flows (the update, the configuration
// migration at a boot event, the disk check of the installation environment), and the
// platform probe that tells the two model families apart.
#ifndef VEMO_UPDATER_UPDATER_H_
#define VEMO_UPDATER_UPDATER_H_

// The program: returns the chosen flow's result, the process's exit status (0 success,
// -1 for a bad command line, an option value too long for its buffer included, or a disk
// check outside the installation environment, else the update's error code or the
// migration's -1; the codes are named in exit_codes.h).
int UPDTMain(int argc, char** argv);

// 1 on a junior model (six flash partitions, the flash directory on "/dev/mtd5"):
// a model key of "/etc.defaults/vemoinfo.conf" beginning with "sdkdebug" or ending
// with "_junior", or a hardware version ending with "-j"; else 0.
int VEMOIsJuniorModel(void);

#endif  // VEMO_UPDATER_UPDATER_H_
