/*
 * Tests the port set the conflict check fills: a counted, sorted linked list of ranges. Adding
 * merges ranges that overlap or touch. Import parses a comma list of ports and colon ranges.
 * Overlap writes the intersection of two sets into a third, and join merges one set into another.
 * Ranges() renders a set and checks its invariants.
 */
#include "service/port_range.h"

#include <string>

#include <gtest/gtest.h>

#include "core/error.h"

namespace {

// The ranges of a set as "a-b,c,..." (a single port without its end).
std::string Ranges(const VLIBPortRange* set) {
  std::string text;
  int count = 0;
  for (const VEMO_SERVICE_CONF_PORT* range = set->pRanges; range != nullptr; range = range->next) {
    if (!text.empty()) {
      text += ',';
    }
    text += std::to_string(range->port);
    if (range->isRange) {
      text += '-' + std::to_string(range->endPort);
    }
    // Each entry must mark itself a range exactly when its ends differ, and the list length must
    // equal the stored count.
    EXPECT_EQ(range->isRange, range->port != range->endPort);
    ++count;
  }
  EXPECT_EQ(count, set->count);
  return text;
}

struct Set {
  Set() : set(VLIBPortRangeCreate()) {}
  ~Set() { VLIBPortRangeFree(set); }
  int Add(int first, int last) {
    const VEMO_SERVICE_CONF_PORT entry = {0, first != last, 1, first, last, nullptr};
    // Returns the number of ranges in the set after the merge, or -1 on bad input.
    return VLIBPortRangeAdd(set, &entry);
  }
  VLIBPortRange* set;
};

TEST(PortRangeTest, AddingMergesTouchingAndOverlappingRanges) {
  Set set;
  EXPECT_EQ(set.Add(10, 20), 1);
  // 21 follows 20, so the touching ranges merge and the count stays 1.
  EXPECT_EQ(set.Add(21, 30), 1);
  EXPECT_EQ(Ranges(set.set), "10-30");
  EXPECT_EQ(set.Add(5, 8), 2);
  EXPECT_EQ(Ranges(set.set), "5-8,10-30");
  EXPECT_EQ(set.Add(40, 40), 3);
  EXPECT_EQ(set.Add(35, 33), 4);  // written backwards
  EXPECT_EQ(Ranges(set.set), "5-8,10-30,33-35,40");
  // 9 closes the gap between 5-8 and 10-30, so those two become 5-30 and the count drops from 4 to
  // 3.
  EXPECT_EQ(set.Add(9, 9), 3);  // fills the gap between two ranges
  EXPECT_EQ(Ranges(set.set), "5-30,33-35,40");
  EXPECT_EQ(set.Add(1, 100), 1);  // swallows everything
  EXPECT_EQ(Ranges(set.set), "1-100");
  EXPECT_EQ(set.Add(0, 0), 1);
  // 0 and 65535 are the valid bounds; 0 touches 1-100 and merges with it.
  EXPECT_EQ(set.Add(65535, 65535), 2);
  EXPECT_EQ(Ranges(set.set), "0-100,65535");
  EXPECT_EQ(set.Add(65536, 65536), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(VLIBPortRangeAdd(nullptr, nullptr), -1);
}

TEST(PortRangeTest, ImportTakesTrimmedPortsAndColonRanges) {
  Set set;
  // Items are trimmed, colon ranges may be backwards (10:5 gives 5-10), and 5000:5010 merges with
  // 5011, leaving 4 ranges.
  EXPECT_EQ(VLIBPortRangeImport(set.set, " 80 , 5000:5010,443, 5011 ,10:5"), 4);
  EXPECT_EQ(Ranges(set.set), "5-10,80,443,5000-5011");
  for (const char* bad :
       {"", "65536", "0x10", "1,,2", "1,", "5:", ":5", "1 2", "-1", "1-2", "tcp"}) {
    Set other;
    EXPECT_EQ(VLIBPortRangeImport(other.set, bad), -1) << bad;
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
    // A failed import leaves the set empty, even when valid items came before the bad one.
    EXPECT_EQ(other.set->count, 0) << bad;
  }
}

TEST(PortRangeTest, OverlapAndJoin) {
  Set a;
  Set b;
  Set result;
  ASSERT_EQ(VLIBPortRangeImport(a.set, "1:10,20:30,40,50:60"), 4);
  ASSERT_EQ(VLIBPortRangeImport(b.set, "5:25,30:45,61"), 3);
  EXPECT_EQ(VLIBPortRangeOverlap(a.set, b.set, result.set), 4);
  // 1-10∩5-25 gives 5-10, 20-30∩5-25 gives 20-25, 20-30∩30-45 gives 30, and 40 lies in 30-45;
  // 50-60 and 61 share nothing.
  EXPECT_EQ(Ranges(result.set), "5-10,20-25,30,40");
  Set empty;
  Set none;
  EXPECT_EQ(VLIBPortRangeOverlap(a.set, empty.set, none.set), 0);
  EXPECT_EQ(VLIBPortRangeJoin(a.set, b.set), 2);
  // The union runs 1-10, 5-25, 20-30, 30-45 and 40 together into 1-45, and 61 touches 50-60.
  EXPECT_EQ(Ranges(a.set), "1-45,50-61");
}

}  // namespace
