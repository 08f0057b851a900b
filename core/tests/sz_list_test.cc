/*
 * Tests a string list kept in one memory block. The header sits at the start, and the strings sit
 * below a shared empty string in the block's last byte. Calls that may grow the block take the
 * address of the list pointer, because growth can move the block; callers must then use the
 * updated pointer. Each test checks the unsorted, strcmp-sorted and caseless-sorted modes, filler
 * items, union, or packing to and unpacking from a big-endian record. Several tests check against
 * plain vectors, and failures are read back through VLIBCErrorCode.
 */
#include "core/sz_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"

namespace {

// Frees the list at the end of a test; the tests pass `list` by reference to the
// functions that may move it.
struct ListHolder {
  // Current block, replaced in place whenever a call that takes &list reallocates it.
  VEMO_SZ_LIST* list;
  // A requested size of 100 yields a 512-byte block, as the first test shows, so the size is
  // rounded up rather than used exactly.
  explicit ListHolder(int size = 0) : list(VLIBCSzListAlloc(size)) {}
  explicit ListHolder(std::initializer_list<const char*> items) : list(VLIBCSzListAlloc(0)) {
    for (const char* item : items) {
      // Push returns the new item's index or -1, so any non-negative result counts as success.
      EXPECT_GE(VLIBCSzListPush(&list, item), 0);
    }
  }
  // Frees whatever block the pointer holds at the end; VLIBCSzListFree also accepts null, as
  // BadArguments shows.
  ~ListHolder() { VLIBCSzListFree(list); }
};

// Copies each item into a std::string so that comparisons still hold after later calls change or
// move the block; filler items come out as "".
std::vector<std::string> Items(const VEMO_SZ_LIST* list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->nItem; ++i) {
    items.push_back(VLIBCSzListGet(list, i));
  }
  return items;
}

bool InBlock(const VEMO_SZ_LIST* list, const char* p) {
  const char* block = reinterpret_cast<const char*>(list);
  // std::less gives a total order even for pointers into unrelated objects, where the built-in <
  // is unspecified; the range is [block, block + cbSize).
  return !std::less<const char*>()(p, block) && std::less<const char*>()(p, block + list->cbSize);
}

using Strings = std::vector<std::string>;

TEST(SzListTest, PushGrowsByDoublingAndKeepsOrder) {
  ListHolder l(100);
  EXPECT_EQ(l.list->cbSize, 512);
  EXPECT_EQ(l.list->nItem, 0);
  EXPECT_EQ(l.list->sortMode, VEMO_SZLIST_UNSORTED);
  Strings expected;
  std::vector<int> sizes{512};
  for (int i = 0; i < 1000; ++i) {
    expected.push_back("s" + std::to_string(i));
    ASSERT_EQ(VLIBCSzListPush(&l.list, expected.back().c_str()), i);
    // Records a size only when it changes, so the vector holds each distinct block size in growth
    // order.
    if (l.list->cbSize != sizes.back()) {
      sizes.push_back(l.list->cbSize);
    }
  }
  EXPECT_EQ(Items(l.list), expected);
  for (size_t i = 1; i < sizes.size(); ++i) {
    EXPECT_EQ(sizes[i], 2 * sizes[i - 1]);
  }
  // At least four sizes means at least three growths, starting 512, 1024, 2048, 4096.
  EXPECT_GE(sizes.size(), 4u);
  EXPECT_EQ(*l.list->pszEmpty, '\0');
  // After every growth the empty string is still the last byte of the new block.
  EXPECT_EQ(l.list->pszEmpty, reinterpret_cast<char*>(l.list) + l.list->cbSize - 1);
}

TEST(SzListTest, InsertBeyondTheEndAddsFillerItems) {
  ListHolder l;
  // Inserting at index 5 into an empty list fills indexes 0 to 4 with filler items and returns 5.
  EXPECT_EQ(VLIBCSzListInsert(&l.list, 5, "x"), 5);
  EXPECT_EQ(Items(l.list), (Strings{"", "", "", "", "", "x"}));
  EXPECT_EQ(VLIBCSzListGet(l.list, 0), l.list->pszEmpty);
  // Filler items are not found; a stored empty string is.
  EXPECT_EQ(VLIBCSzListFind(l.list, ""), -1);
  // Unshift moves every item up one place, so the list becomes first, five fillers, x.
  EXPECT_EQ(VLIBCSzListUnshift(&l.list, "first"), 0);
  // A stored "" at index 2 is a real string, unlike the fillers around it, so Find returns 2 and x
  // moves to index 7.
  EXPECT_EQ(VLIBCSzListInsert(&l.list, 2, ""), 2);
  EXPECT_EQ(VLIBCSzListFind(l.list, ""), 2);
  EXPECT_EQ(VLIBCSzListFind(l.list, "x"), 7);
  EXPECT_EQ(VLIBCSzListCaseFind(l.list, "X"), 7);
  // Growth keeps filler items pointing at the new block's empty string.
  VEMO_SZ_LIST* grown = VLIBCSzListExpand(l.list);
  ASSERT_NE(grown, nullptr);
  l.list = grown;
  // Expansion doubles the block, 512 to 1024.
  EXPECT_EQ(l.list->cbSize, 1024);
  EXPECT_EQ(VLIBCSzListGet(l.list, 1), l.list->pszEmpty);
  EXPECT_NE(VLIBCSzListGet(l.list, 2), l.list->pszEmpty);
  EXPECT_EQ(Items(l.list), (Strings{"first", "", "", "", "", "", "", "x"}));
  // Sorting drops the filler items but keeps the stored empty string.
  EXPECT_EQ(VLIBCSzListSort(l.list, VEMO_SZLIST_SORTED), 0);
  // Eight items shrink to three: the five fillers are dropped and the stored "" sorts first.
  EXPECT_EQ(Items(l.list), (Strings{"", "first", "x"}));
}

// The stored "" gets its own bytes, so it is not the shared empty string, is found, and survives
// sorting.
TEST(SzListTest, AnEmptyStringPushedFirstIsNotAFiller) {
  ListHolder l;
  ASSERT_EQ(VLIBCSzListPush(&l.list, ""), 0);
  EXPECT_NE(VLIBCSzListGet(l.list, 0), l.list->pszEmpty);
  EXPECT_EQ(VLIBCSzListFind(l.list, ""), 0);
  EXPECT_EQ(VLIBCSzListSort(l.list, VEMO_SZLIST_SORTED), 0);
  EXPECT_EQ(l.list->nItem, 1);
}

TEST(SzListTest, SortedListsInsertInOrderAndSearchBinary) {
  ListHolder l{"pear", "apple", "fig"};
  EXPECT_EQ(VLIBCSzListSort(l.list, VEMO_SZLIST_SORTED), 0);
  EXPECT_EQ(Items(l.list), (Strings{"apple", "fig", "pear"}));
  // The index is ignored; an equal item is inserted before the present one.
  EXPECT_EQ(VLIBCSzListInsert(&l.list, 0, "kiwi"), 2);
  // Push also places by order; the new "apple" goes before the present one at 0.
  EXPECT_EQ(VLIBCSzListPush(&l.list, "apple"), 0);
  // Unshift places "zucchini" last, at 5.
  EXPECT_EQ(VLIBCSzListUnshift(&l.list, "zucchini"), 5);
  EXPECT_EQ(Items(l.list), (Strings{"apple", "apple", "fig", "kiwi", "pear", "zucchini"}));
  EXPECT_EQ(VLIBCSzListFind(l.list, "kiwi"), 3);
  EXPECT_EQ(VLIBCSzListFind(l.list, "apple"), 0);
  // Find compares with strcmp, so a difference in case is a miss.
  EXPECT_EQ(VLIBCSzListFind(l.list, "Kiwi"), -1);
  // Clears the error code so that the next check sees only what this Find sets.
  VLIBCErrorSetCode(0);
  EXPECT_EQ(VLIBCSzListFind(l.list, "banana"), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0);  // a miss is not an error
  // A list in a sorted mode is not sorted again.
  EXPECT_EQ(VLIBCSzListSort(l.list, VEMO_SZLIST_SORTED), 0);
  // Switching to the unsorted mode makes Push append again, so "banana" goes to index 6 instead of
  // its sorted place.
  EXPECT_EQ(VLIBCSzListSort(l.list, VEMO_SZLIST_UNSORTED), 0);
  EXPECT_EQ(VLIBCSzListPush(&l.list, "banana"), 6);
}

TEST(SzListTest, CaselessModeUsesUnicodeCaseFolding) {
  ListHolder l{"Straße", "apfel", "Zebra", "birne"};
  // In an unsorted list CaseFind searches linearly; "Straße" matches "STRASSE" only under Unicode
  // case folding.
  EXPECT_EQ(VLIBCSzListCaseFind(l.list, "STRASSE"), 0);
  EXPECT_EQ(VLIBCSzListFind(l.list, "STRASSE"), -1);
  EXPECT_EQ(VLIBCSzListSort(l.list, VEMO_SZLIST_SORTED_CASELESS), 0);
  EXPECT_EQ(Items(l.list), (Strings{"apfel", "birne", "Straße", "Zebra"}));
  // "Birne" equals "birne" caselessly and goes before it at 1, which pushes "Straße" to 3 and
  // "Zebra" to 4.
  EXPECT_EQ(VLIBCSzListPush(&l.list, "Birne"), 1);
  EXPECT_EQ(VLIBCSzListCaseFind(l.list, "strasse"), 3);
  EXPECT_EQ(VLIBCSzListCaseFind(l.list, "ZEBRA"), 4);
  EXPECT_EQ(VLIBCSzListCaseFind(l.list, "Zebras"), -1);
  // Switching to the strcmp order sorts the list again: binary search relies on it.
  EXPECT_EQ(VLIBCSzListSort(l.list, VEMO_SZLIST_SORTED), 0);
  // In strcmp order every ASCII upper-case letter comes before every lower-case one, so "Birne",
  // "Straße" and "Zebra" lead.
  EXPECT_EQ(Items(l.list), (Strings{"Birne", "Straße", "Zebra", "apfel", "birne"}));
  EXPECT_EQ(VLIBCSzListFind(l.list, "apfel"), 3);
}

TEST(SzListTest, InvalidUtf8StillSortsCaselessly) {
  // "b\xff" and "\xc3" are not valid UTF-8; "a", "A" and "B" are.
  ListHolder l{"b\xff", "B", "a", "\xc3", "A"};
  EXPECT_EQ(VLIBCSzListSort(l.list, VEMO_SZLIST_SORTED_CASELESS), 0);
  // Valid strings first in caseless order, then invalid ones by strcmp.
  const Strings items = Items(l.list);
  // "a" and "A" are caselessly equal, so only indexes 2 onwards are checked. The invalid strings
  // follow in strcmp order, because 'b' is below 0xc3.
  EXPECT_EQ(Strings(items.begin() + 2, items.end()), (Strings{"B", "b\xff", "\xc3"}));
  // CaseFind still reaches the invalid string, at index 4.
  EXPECT_EQ(VLIBCSzListCaseFind(l.list, "\xc3"), 4);
}

TEST(SzListTest, RemoveShiftAndPop) {
  ListHolder l{"a", "b", "c", "d"};
  const int free_before = l.list->cbFree;
  EXPECT_STREQ(VLIBCSzListRemove(l.list, 1), "b");
  // Removing an item adds exactly one pointer's size to cbFree, so the removed string's bytes are
  // not counted as free at that point.
  EXPECT_EQ(l.list->cbFree, free_before + static_cast<int>(sizeof(char*)));
  EXPECT_STREQ(VLIBCSzListShift(l.list), "a");
  EXPECT_STREQ(VLIBCSzListPop(l.list), "d");
  EXPECT_EQ(Items(l.list), (Strings{"c"}));
  EXPECT_EQ(VLIBCSzListRemoveAll(l.list), 0);
  EXPECT_EQ(l.list->nItem, 0);
  // After RemoveAll the string top is back at the empty string, which is how all string space
  // becomes free again.
  EXPECT_EQ(l.list->pszTop, l.list->pszEmpty);
  VLIBCErrorSetCode(0);
  // Pop on an empty list returns null and sets VLIBC_ERR_BAD_PARAMETER.
  EXPECT_EQ(VLIBCSzListPop(l.list), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  // All space is free again: as much fits as into a new list.
  ListHolder fresh;
  // Both lists were made with size 0, so their free byte counts match.
  EXPECT_EQ(l.list->cbFree, fresh.list->cbFree);
}

TEST(SzListTest, StringsOfTheListItselfSurviveGrowth) {
  ListHolder l{"seed"};
  for (int i = 0; i < 300; ++i) {
    // The pushed string lives inside the very block that the push may reallocate; the result shows
    // the copy still reads "seed" after 300 pushes.
    ASSERT_GE(VLIBCSzListPush(&l.list, VLIBCSzListGet(l.list, i)), 0);
  }
  EXPECT_EQ(Items(l.list), Strings(301, "seed"));
}

TEST(SzListTest, BadArguments) {
  ListHolder l{"a"};
  VEMO_SZ_LIST* none = nullptr;
  ListHolder sorted{"a"};
  VLIBCSzListSort(sorted.list, VEMO_SZLIST_SORTED);
  ListHolder caseless{"a"};
  VLIBCSzListSort(caseless.list, VEMO_SZLIST_SORTED_CASELESS);
  // Expects the call to fail with VLIBC_ERR_BAD_PARAMETER, then clears the code for the next case.
  auto check = [](const char* name, bool failed) {
    EXPECT_TRUE(failed) << name;
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER) << name;
    VLIBCErrorSetCode(0);
  };
  check("insert, no reference", VLIBCSzListInsert(nullptr, 0, "x") == -1);
  check("insert, no list", VLIBCSzListInsert(&none, 0, "x") == -1);
  check("insert, no string", VLIBCSzListInsert(&l.list, 0, nullptr) == -1);
  check("insert, negative index", VLIBCSzListInsert(&l.list, -1, "x") == -1);
  check("push, no list", VLIBCSzListPush(&none, "x") == -1);
  check("unshift, no list", VLIBCSzListUnshift(nullptr, "x") == -1);
  check("get, negative", VLIBCSzListGet(l.list, -1) == nullptr);
  check("get, at count", VLIBCSzListGet(l.list, 1) == nullptr);
  check("get, no list", VLIBCSzListGet(nullptr, 0) == nullptr);
  // Find refuses a list in caseless mode, and CaseFind refuses a strcmp-sorted list.
  check("find, caseless list", VLIBCSzListFind(caseless.list, "a") == -1);
  check("case find, strcmp list", VLIBCSzListCaseFind(sorted.list, "a") == -1);
  check("find, no string", VLIBCSzListFind(l.list, nullptr) == -1);
  check("remove, at count", VLIBCSzListRemove(l.list, 1) == nullptr);
  check("shift, no list", VLIBCSzListShift(nullptr) == nullptr);
  check("remove all, no list", VLIBCSzListRemoveAll(nullptr) == -1);
  // Mode 2 is outside the modes Sort accepts.
  check("sort, unknown mode", VLIBCSzListSort(l.list, 2) == -1);
  check("expand, no list", VLIBCSzListExpand(nullptr) == nullptr);
  // Or refuses two lists that are sorted in different ways.
  check("or, different sorted modes", VLIBCSzListOr(&sorted.list, caseless.list, 0) == nullptr);
  check("or, no other", VLIBCSzListOr(&l.list, nullptr, 0) == nullptr);
  // A huge index cannot be filled: the growth fails and the list stays as it was.
  EXPECT_EQ(VLIBCSzListInsert(&l.list, 0x7FFFFFFF, "x"), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OUT_OF_MEMORY);
  EXPECT_EQ(Items(l.list), (Strings{"a"}));
  // Freeing null is accepted.
  VLIBCSzListFree(nullptr);
}

TEST(SzListTest, OrMakesTheUnion) {
  struct Case {
    const char* name;
    Strings first;
    int first_mode;
    Strings other;
    int other_mode;
    Strings expected;
    int expected_mode;
  };
  // Duplicates in the other list, such as "z" twice, appear once. With a sorted first list and an
  // unsorted other, the result is sorted. With an unsorted first and a caseless other, "x" counts
  // as a duplicate of "X".
  const Case cases[] = {
      {"unsorted", {"x", "y"}, 0, {"y", "z", "z", "x"}, 0, {"x", "y", "z"}, 0},
      {"both sorted are merged",
       {"b", "d"},
       VEMO_SZLIST_SORTED,
       {"a", "b", "c", "c", "e"},
       VEMO_SZLIST_SORTED,
       {"a", "b", "c", "d", "e"},
       VEMO_SZLIST_SORTED},
      {"both caseless",
       {"Apfel", "Straße"},
       VEMO_SZLIST_SORTED_CASELESS,
       {"apfel", "Birne", "STRASSE"},
       VEMO_SZLIST_SORTED_CASELESS,
       {"Apfel", "Birne", "Straße"},
       VEMO_SZLIST_SORTED_CASELESS},
      {"sorted first, unsorted other",
       {"b", "d"},
       VEMO_SZLIST_SORTED,
       {"z", "a", "d", "a"},
       0,
       {"a", "b", "d", "z"},
       VEMO_SZLIST_SORTED},
      {"unsorted first, caseless other",
       {"X"},
       0,
       {"x", "y"},
       VEMO_SZLIST_SORTED_CASELESS,
       {"X", "y"},
       0},
      {"empty other", {"a"}, 0, {}, 0, {"a"}, 0},
  };
  for (const Case& c : cases) {
    ListHolder first;
    for (const auto& item : c.first) {
      VLIBCSzListPush(&first.list, item.c_str());
    }
    // Sorting to mode 0 just marks the list unsorted, so these lists keep their push order.
    VLIBCSzListSort(first.list, c.first_mode);
    ListHolder other;
    for (const auto& item : c.other) {
      VLIBCSzListPush(&other.list, item.c_str());
    }
    VLIBCSzListSort(other.list, c.other_mode);
    VEMO_SZ_LIST* result = VLIBCSzListOr(&first.list, other.list, 0);
    ASSERT_NE(result, nullptr) << c.name;
    // Without VEMO_SZLIST_OR_NEW_LIST the union goes into the first list, whose pointer may change
    // when it grows.
    EXPECT_EQ(result, first.list) << c.name;
    EXPECT_EQ(Items(result), c.expected) << c.name;
    EXPECT_EQ(result->sortMode, c.expected_mode) << c.name;
  }
}

TEST(SzListTest, OrIgnoresFillersAndCanBuildANewList) {
  ListHolder first;
  // first is [filler, "x"]; other is [filler, filler, "y", "x"].
  VLIBCSzListInsert(&first.list, 1, "x");
  ListHolder other;
  VLIBCSzListInsert(&other.list, 2, "y");
  VLIBCSzListPush(&other.list, "x");
  VEMO_SZ_LIST* original = first.list;
  // With VEMO_SZLIST_OR_NEW_LIST the result is a new block stored through &first.list, while the
  // old block stays untouched.
  VEMO_SZ_LIST* result = VLIBCSzListOr(&first.list, other.list, VEMO_SZLIST_OR_NEW_LIST);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(first.list, result);
  EXPECT_NE(result, original);
  EXPECT_EQ(Items(original), (Strings{"", "x"}));
  // The first list's filler stays a filler; the other list's fillers add nothing.
  EXPECT_EQ(Items(result), (Strings{"", "x", "y"}));
  EXPECT_EQ(VLIBCSzListGet(result, 0), result->pszEmpty);
  // The holder now owns only the new block, so the old one must be freed here.
  VLIBCSzListFree(original);

  // A union with itself, and one that must grow.
  ListHolder big;
  for (int i = 0; i < 60; ++i) {
    VLIBCSzListPush(&big.list, ("item " + std::to_string(i)).c_str());
  }
  // A union of a list with itself adds nothing.
  ASSERT_NE(VLIBCSzListOr(&big.list, big.list, 0), nullptr);
  EXPECT_EQ(big.list->nItem, 60);
  ASSERT_NE(VLIBCSzListOr(&first.list, big.list, 0), nullptr);
  // The 3 items of first plus 60 new ones make 63, which forces first to grow.
  EXPECT_EQ(first.list->nItem, 63);
}

TEST(SzListTest, BehavesLikeAVector) {
  std::mt19937 random(1215);
  ListHolder l;
  struct Item {
    bool filler;
    std::string text;
  };
  std::vector<Item> reference;
  for (int step = 0; step < 5000; ++step) {
    // Strings are 0 to 11 copies of one letter from "abc", so duplicates and empty strings come up
    // often.
    const std::string text(random() % 12, static_cast<char>('a' + random() % 3));
    const int count = static_cast<int>(reference.size());
    switch (random() % 6) {
      case 0: {
        // The index can be up to two past the end, so some inserts add filler items.
        const int index = static_cast<int>(random() % (count + 3));
        ASSERT_EQ(VLIBCSzListInsert(&l.list, index, text.c_str()), index);
        if (index > count) {
          // The reference mirrors the list's fillers at the skipped indexes.
          reference.resize(static_cast<size_t>(index), Item{true, ""});
        }
        reference.insert(reference.begin() + index, Item{false, text});
        break;
      }
      case 1:
        ASSERT_EQ(VLIBCSzListPush(&l.list, text.c_str()), count);
        reference.push_back({false, text});
        break;
      case 2:
        ASSERT_EQ(VLIBCSzListUnshift(&l.list, text.c_str()), 0);
        reference.insert(reference.begin(), Item{false, text});
        break;
      case 3:
        if (count > 0) {
          const int index = static_cast<int>(random() % count);
          ASSERT_EQ(VLIBCSzListRemove(l.list, index), reference[index].text);
          reference.erase(reference.begin() + index);
        }
        break;
      case 4: {
        if (count > 0) {
          ASSERT_EQ(VLIBCSzListPop(l.list), reference.back().text);
          reference.pop_back();
        }
        break;
      }
      default: {
        // Find returns the first matching stored string and skips fillers, even though an empty
        // text reads the same as a filler.
        auto it = std::find_if(reference.begin(), reference.end(),
                               [&](const Item& item) { return !item.filler && item.text == text; });
        ASSERT_EQ(VLIBCSzListFind(l.list, text.c_str()),
                  it == reference.end() ? -1 : static_cast<int>(it - reference.begin()));
      }
    }
    ASSERT_EQ(l.list->nItem, static_cast<int>(reference.size()));
  }
  for (size_t i = 0; i < reference.size(); ++i) {
    EXPECT_EQ(VLIBCSzListGet(l.list, static_cast<int>(i)), reference[i].text);
    // An item is a filler exactly when its pointer is the shared empty string.
    EXPECT_EQ(VLIBCSzListGet(l.list, static_cast<int>(i)) == l.list->pszEmpty, reference[i].filler);
  }
}

TEST(SzListTest, SortedBehavesLikeASortedVector) {
  std::mt19937 random(4);
  ListHolder l;
  VLIBCSzListSort(l.list, VEMO_SZLIST_SORTED);
  Strings reference;
  for (int step = 0; step < 3000; ++step) {
    // Numbers become strings, so the order is strcmp order ("10" before "9"), the same order
    // std::string uses for lower_bound.
    const std::string text = std::to_string(random() % 500);
    if (random() % 3 == 0 && !reference.empty()) {
      const int index = static_cast<int>(random() % reference.size());
      ASSERT_EQ(VLIBCSzListRemove(l.list, index), reference[index]);
      reference.erase(reference.begin() + index);
    } else {
      auto at = std::lower_bound(reference.begin(), reference.end(), text);
      // A sorted Push returns lower_bound's index, so an equal string goes before those already
      // there.
      ASSERT_EQ(VLIBCSzListPush(&l.list, text.c_str()), at - reference.begin());
      reference.insert(at, text);
    }
    auto at = std::lower_bound(reference.begin(), reference.end(), text);
    // Find in a sorted list returns the first equal item, or -1.
    ASSERT_EQ(VLIBCSzListFind(l.list, text.c_str()),
              at != reference.end() && *at == text ? at - reference.begin() : -1);
  }
  EXPECT_EQ(Items(l.list), reference);
}

// Builds a packed record: big-endian header words and offsets over a zeroed body.
std::vector<unsigned char> Record(size_t size, std::vector<uint32_t> words) {
  std::vector<unsigned char> record(size, 0);
  for (size_t i = 0; i < words.size(); ++i) {
    for (int b = 0; b < 4; ++b) {
      // Shifts of 24, 16, 8 and 0 write the most significant byte first.
      record[4 * i + b] = static_cast<unsigned char>(words[i] >> (24 - 8 * b));
    }
  }
  return record;
}

TEST(SzListTest, PackUsesTheAppliancesBigEndianLayout) {
  ListHolder l;
  ASSERT_EQ(VLIBCSzListInsert(&l.list, 1, "ab"), 1);
  ASSERT_EQ(VLIBCSzListPush(&l.list, ""), 2);
  // The empty string is byte 511; "ab" is stored below it at 508 and "" at 507. Free
  // bytes: 507 - (24 header bytes + 3 x 4 offsets) = 471.
  std::vector<unsigned char> expected = Record(512, {512, 3, 471, 0, 507, 511, 511, 508, 507});
  expected[508] = 'a';
  expected[509] = 'b';
  // Pack takes an output size, mallocs the record, and fails if the size is below cbSize.
  void* packed = VLIBCListDBPack(l.list, l.list->cbSize);
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(std::vector<unsigned char>(static_cast<unsigned char*>(packed),
                                       static_cast<unsigned char*>(packed) + 512),
            expected);
  std::free(packed);
}

TEST(SzListTest, UnpackReadsAnAppliancesRecord) {
  // On the appliance the first string's terminator is the record's last byte, and a
  // list without strings has its string top at the end.
  std::vector<unsigned char> record = Record(512, {512, 3, 469, 0, 505, 511, 509, 511, 505});
  std::memcpy(&record[505], "abc", 3);
  std::memcpy(&record[509], "xy", 2);
  ListHolder unpacked;
  // The default block is freed before its pointer is replaced, and the holder frees the unpacked
  // list.
  VLIBCSzListFree(unpacked.list);
  unpacked.list = VLIBCListDBUnpack(record.data(), 512);
  ASSERT_NE(unpacked.list, nullptr);
  EXPECT_EQ(Items(unpacked.list), (Strings{"xy", "", "abc"}));
  EXPECT_EQ(VLIBCSzListGet(unpacked.list, 1), unpacked.list->pszEmpty);
  EXPECT_EQ(unpacked.list->cbSize, 512);

  // Two fillers, both at 511, with the string top at the end, 512; free is 512 - (24 + 2 x 4) =
  // 480.
  std::vector<unsigned char> empty = Record(512, {512, 2, 512 - 32, 0, 512, 511, 511, 511});
  VEMO_SZ_LIST* fillers = VLIBCListDBUnpack(empty.data(), 512);
  ASSERT_NE(fillers, nullptr);
  EXPECT_EQ(Items(fillers), (Strings{"", ""}));
  VLIBCSzListFree(fillers);
}

TEST(SzListTest, UnpackRefusesDamagedRecords) {
  struct Case {
    const char* name;
    std::vector<uint32_t> words;
    int size;
    // Defaults to NUL, so only the case that sets it breaks the rule that the last byte is the
    // empty string.
    unsigned char last = 0;
  };
  const Case cases[] = {
      {"block size differs", {600, 1, 0, 0, 500, 511, 500}, 512},
      {"count beyond the record", {512, 200, 0, 0, 500, 511}, 512},
      {"string top inside the offsets", {512, 1, 0, 0, 27, 511, 511}, 512},
      {"string top beyond the end", {512, 1, 0, 0, 513, 511, 511}, 512},
      {"empty string not last", {512, 1, 0, 0, 500, 510, 500}, 512},
      {"last byte not NUL", {512, 1, 0, 0, 500, 511, 500}, 512, 'x'},
      {"item below the string top", {512, 1, 0, 0, 500, 511, 400}, 512},
      {"item beyond the end", {512, 1, 0, 0, 500, 511, 512}, 512},
      {"unknown sort mode", {512, 1, 0, 2, 500, 511, 500}, 512},
      {"record shorter than the header", {24, 0, 0, 0, 24, 23}, 24},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> record = Record(static_cast<size_t>(c.size), c.words);
    record.back() = c.last;
    VLIBCErrorSetCode(0);
    EXPECT_EQ(VLIBCListDBUnpack(record.data(), c.size), nullptr) << c.name;
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER) << c.name;
  }
  EXPECT_EQ(VLIBCListDBUnpack(nullptr, 512), nullptr);
  ListHolder l{"a"};
  EXPECT_EQ(VLIBCListDBPack(l.list, l.list->cbSize - 1), nullptr);
  EXPECT_EQ(VLIBCListDBPack(nullptr, 512), nullptr);
}

TEST(SzListTest, PackThenUnpackGivesTheSameList) {
  std::mt19937 random(77);
  for (int round = 0; round < 50; ++round) {
    ListHolder l(static_cast<int>(random() % 2000));
    const int count = static_cast<int>(random() % 150);
    for (int i = 0; i < count; ++i) {
      const std::string text(random() % 20, static_cast<char>('A' + random() % 40));
      // Inserting at nItem + 1 leaves one filler item behind.
      VLIBCSzListInsert(&l.list, l.list->nItem + static_cast<int>(random() % 2), text.c_str());
    }
    for (int i = static_cast<int>(random() % 5); i > 0 && l.list->nItem > 0; --i) {
      VLIBCSzListRemove(l.list, static_cast<int>(random() % l.list->nItem));
    }
    // The mode is 0 or 1; a caseless mode is not used here.
    VLIBCSzListSort(l.list, static_cast<int>(random() % 2));
    void* packed = VLIBCListDBPack(l.list, l.list->cbSize);
    ASSERT_NE(packed, nullptr);
    VEMO_SZ_LIST* unpacked = VLIBCListDBUnpack(packed, l.list->cbSize);
    std::free(packed);
    ASSERT_NE(unpacked, nullptr);
    EXPECT_EQ(Items(unpacked), Items(l.list));
    EXPECT_EQ(unpacked->sortMode, l.list->sortMode);
    for (int i = 0; i < unpacked->nItem; ++i) {
      const char* item = VLIBCSzListGet(unpacked, i);
      // Unpacked items point into the new block, and fillers stay fillers.
      EXPECT_TRUE(InBlock(unpacked, item));
      EXPECT_EQ(item == unpacked->pszEmpty, VLIBCSzListGet(l.list, i) == l.list->pszEmpty);
    }
    VLIBCSzListFree(unpacked);
  }
}

}  // namespace
