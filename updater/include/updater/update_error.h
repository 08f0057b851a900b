// The error codes that end an update run, in words: what each one means and what the
// user can do about it. The updater names a failure with them on standard error, and the
// inspection tool's update status shows them.
#ifndef VEMO_UPDATER_UPDATE_ERROR_H_
#define VEMO_UPDATER_UPDATE_ERROR_H_

struct UpdateErrorInfo {
  int code;             // the update's exit status and the negative progress value
  const char* meaning;  // what failed, e.g. "the patch is for another model"
  const char* advice;   // what to do next
};

// The description of the update error `code`, or NULL for a code the update never ends
// with.
const UpdateErrorInfo* UPDTUpdateErrorInfo(int code);

#endif  // VEMO_UPDATER_UPDATE_ERROR_H_
