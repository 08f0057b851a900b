// The string list: an ordered, optionally sorted array of strings kept in one heap
// block together with copies of its strings, so that it is freed with one call and
// can be stored as one database record once its pointers are turned into offsets
// (packing).
//
// The block starts with the header below, followed by the array of item pointers
// growing upwards; the strings are stored downwards from the block's end. The block's
// last byte is always NUL: it is the empty string that filler items point to (items
// made when an insertion index lies beyond the end). Functions that may grow the
// list take it by reference and leave the (possibly moved) block in the caller's
// pointer; strings returned by the list point into the block and stay valid until it
// grows or is freed.
#ifndef VEMO_CORE_SZ_LIST_H_
#define VEMO_CORE_SZ_LIST_H_

#include <stddef.h>

// Sort modes of a list.
#define VEMO_SZLIST_UNSORTED 0
#define VEMO_SZLIST_SORTED 1              // in strcmp order
#define VEMO_SZLIST_SORTED_CASELESS 0x10  // in VLIBCUnicodeUTF8StrCaseCmp order

// Flag of VLIBCSzListOr: build the union in a new list and leave the first unchanged.
#define VEMO_SZLIST_OR_NEW_LIST 0x1000

struct VEMO_SZ_LIST {
  int cbSize;      // total bytes of the block
  int nItem;       // number of items
  int cbFree;      // bytes between the end of the item array and the lowest string
  int sortMode;    // VEMO_SZLIST_UNSORTED, VEMO_SZLIST_SORTED or VEMO_SZLIST_SORTED_CASELESS
  char* pszTop;    // lowest byte used by strings (the block's end while there are none)
  char* pszEmpty;  // the block's last byte, always NUL: the value of filler items
  // nItem pointers to the strings follow.
};

// A new empty, unsorted list of `cbSize` bytes (at least 512), or NULL with 0x0200.
VEMO_SZ_LIST* VLIBCSzListAlloc(int cbSize);

// Frees a list (NULL allowed).
void VLIBCSzListFree(VEMO_SZ_LIST* pList);

// Inserts a copy of `sz` at `index`. An index beyond the count first fills the gap
// with filler items; a sorted list ignores the index and inserts in order, before an
// equal item. Returns the index used, or -1 with 0x0D00 (NULL argument, negative
// index) or 0x0200 (growth failed; the list is unchanged). May move the list.
int VLIBCSzListInsert(VEMO_SZ_LIST** ppList, int index, const char* sz);

// Inserts a copy of `sz` at the end (in order, for a sorted list). As VLIBCSzListInsert.
int VLIBCSzListPush(VEMO_SZ_LIST** ppList, const char* sz);

// Inserts a copy of `sz` at index 0 (in order, for a sorted list). As VLIBCSzListInsert.
int VLIBCSzListUnshift(VEMO_SZ_LIST** ppList, const char* sz);

// The string at `index`, or NULL with 0x0D00 for a NULL list or an index outside
// 0 to count - 1. Filler items read as "".
const char* VLIBCSzListGet(const VEMO_SZ_LIST* pList, int index);

// The index of an item equal to `sz` by strcmp, or -1 when there is none (no error
// set). Binary search in a sorted list, linear scan skipping filler items in an
// unsorted one. A NULL argument or a list sorted caselessly: -1 with 0x0D00.
int VLIBCSzListFind(const VEMO_SZ_LIST* pList, const char* sz);

// The same with case-insensitive comparison: binary search in a caselessly sorted
// list, linear scan in an unsorted one; a list sorted by strcmp: -1 with 0x0D00.
int VLIBCSzListCaseFind(const VEMO_SZ_LIST* pList, const char* sz);

// Removes the item at `index` and returns its string (still stored in the block until
// the list grows), or NULL with 0x0D00 for a NULL list or an index out of range.
const char* VLIBCSzListRemove(VEMO_SZ_LIST* pList, int index);

// Removes the first item. As VLIBCSzListRemove.
const char* VLIBCSzListShift(VEMO_SZ_LIST* pList);

// Removes the last item. As VLIBCSzListRemove.
const char* VLIBCSzListPop(VEMO_SZ_LIST* pList);

// Removes every item and frees all string space; the sort mode stays. 0, or -1 with
// 0x0D00 for NULL.
int VLIBCSzListRemoveAll(VEMO_SZ_LIST* pList);

// Gives the list the sort mode `mode`. Sorting to a mode other than the list's
// current one first drops filler items, then sorts; an already sorted list in that
// mode is not sorted again, and mode VEMO_SZLIST_UNSORTED only clears the mode.
// Returns 0, or -1 with 0x0D00 (NULL list, unknown mode).
int VLIBCSzListSort(VEMO_SZ_LIST* pList, int mode);

// Makes the first list the union of both: every item of `pOther` (filler items
// ignored) that the first does not contain is added, compared by strcmp, or
// caselessly when either list is sorted caselessly. Two lists in the same sorted mode
// are merged in order and the result keeps that mode; otherwise the new items are
// appended in their order (or inserted in order into a sorted first list). With
// VEMO_SZLIST_OR_NEW_LIST the union is a new list and the first one is left as it
// is (the caller keeps its own pointer to it to free it). Returns the resulting list,
// also left in *ppList, or NULL with 0x0D00 (NULL argument, two lists sorted in
// different modes) or 0x0200 (the first list is then unchanged).
VEMO_SZ_LIST* VLIBCSzListOr(VEMO_SZ_LIST** ppList, const VEMO_SZ_LIST* pOther, int flags);

// A copy of the list in a block of twice the size, holding only its current items
// (filler items point to the new empty string); the old list is freed. NULL with
// 0x0D00 (NULL list) or 0x0200 (the old list is then unchanged).
VEMO_SZ_LIST* VLIBCSzListExpand(VEMO_SZ_LIST* pList);

// The packed record of a list: a newly allocated copy of `cbSize` bytes (which must
// be the list's block size) in the appliance's layout, whatever the host: six 32-bit
// big-endian header words (block size, count, free bytes, sort mode, string top
// offset, empty string offset), the 32-bit big-endian offsets of the items from the
// record start, then the strings down to the record's end. Free it with free().
// NULL with 0x0D00 (NULL list, wrong size) or 0x0200.
void* VLIBCListDBPack(const VEMO_SZ_LIST* pList, int cbSize);

// A new list made from a packed record of `cbSize` bytes, or NULL with 0x0D00 when
// the record is not a well-formed packed list, or 0x0200.
VEMO_SZ_LIST* VLIBCListDBUnpack(const void* pRecord, int cbSize);

#endif  // VEMO_CORE_SZ_LIST_H_
