// The multi-result: the per-item error codes of a batch operation (one core error code
// per item) and a flag telling whether a plug-in failed, in one heap block.
//
// Every function given a NULL multi-result (or an index beyond the count) logs
// "Invaild Argument" with the failed condition and sets 0x0D00.
#ifndef VEMO_CORE_M_RESULT_H_
#define VEMO_CORE_M_RESULT_H_

struct VEMO_MRESULT {
  unsigned int nItems;   // number of items
  unsigned int cbAlloc;  // bytes of the block
  int fPluginError;      // non-zero once a plug-in failed
  int rgCoreError[];     // nItems error codes (the block holds as many as fit)
};

// A new empty multi-result of 80 bytes, or NULL with 0x0200.
VEMO_MRESULT* VLIBCMResultAlloc(void);

// Frees a multi-result.
void VLIBCMResultFree(VEMO_MRESULT* pMResult);

// Makes room for `nItems` items (moving the block when it must grow), clears the
// plug-in flag and sets every item to `code`. Returns the (possibly moved) block, or
// NULL: 0x0D00, or 0x0200 when growing failed, in which case the old block is freed.
VEMO_MRESULT* VLIBCMResultInit(VEMO_MRESULT* pMResult, unsigned int nItems, int code);

// Sets the code of item `idx`. 0, or -1 (0x0D00) for an index at or beyond the count.
int VLIBCMResultSetCoreError(VEMO_MRESULT* pMResult, unsigned int idx, int code);

// The item codes (nItems of them), or NULL when the count is 0.
int* VLIBCMResultCoreErrorsGet(VEMO_MRESULT* pMResult);

// Records that a plug-in failed. 0, or -1 for NULL.
int VLIBCMResultSetPluginError(VEMO_MRESULT* pMResult);

// 1 when no plug-in failed, else 0 (also for NULL).
int VLIBCMResultPluginSuccess(const VEMO_MRESULT* pMResult);

#endif  // VEMO_CORE_M_RESULT_H_
