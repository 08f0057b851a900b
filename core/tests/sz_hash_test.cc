#include "core/sz_hash.h"

#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/sz_list.h"

namespace {

// Frees the hash at the end of a test; the tests pass `hash` by reference to the
// functions that may move it.
struct HashHolder {
  VEMO_SZ_HASH* hash = VLIBCSzHashAlloc(0);
  ~HashHolder() { VLIBCSzHashFree(hash); }
};

std::vector<std::string> Keys(const VEMO_SZ_HASH* hash) {
  VEMO_SZ_LIST* list = VLIBCSzListAlloc(0);
  EXPECT_EQ(VLIBCSzHashEnumKey(hash, &list), hash->nEntry);
  std::vector<std::string> keys;
  for (int i = 0; i < list->nItem; ++i) {
    keys.push_back(VLIBCSzListGet(list, i));
  }
  VLIBCSzListFree(list);
  return keys;
}

// "k": 107 x 2^24 = 107 x 16 = 1712 = 31 x 55 + 7 (mod 31), see below.
constexpr int kSlotOfK = 7;

// Home slots worked out by hand from the rule (big-endian 4-byte groups summed modulo
// 2^32, then modulo the slot count), for 31 slots:
//   ""       empty key                                   -> 0
//   "a"      0x61000000 = 1627389952 = 31 x 52496450 + 2  -> 2
//   "abcd"   0x61626364 = 1633837924 = 31 x 52704449 + 5  -> 5
//   "abcde"  0x61626364 + 0x65000000 = 3328336740
//                       = 31 x 107365701 + 9              -> 9
//   "ab"     0x61620000 = 1633812480 = 31 x 52703628 + 12 -> 12
//   "ba"     0x62610000 = 1650524160 = 31 x 53242714 + 26 -> 26
//   "key"    0x6B657900 = 1801812224 = 31 x 58122974 + 30 -> 30
//   "z"      0x7A000000 = 2046820352 = 31 x 66026462 + 30 -> 30
//   "["      0x5B000000 = 1526726656 = 31 x 49249247 + 30 -> 30
//   "\xFF" x 8  0xFFFFFFFF + 0xFFFFFFFF = 0xFFFFFFFE modulo 2^32 = 4294967294
//                       = 31 x 138547332 + 2              -> 2
TEST(SzHashTest, SlotOrderFollowsTheBigEndianWordSum) {
  const std::string ff8(8, '\xFF');
  struct Case {
    std::vector<std::string> inserted;
    std::vector<int> slots;          // returned by each insertion
    std::vector<std::string> order;  // enumeration
  };
  const Case cases[] = {
      // "ab" and "ba" land apart: the groups are read big-endian.
      {{"ba", "abcde", "a", "ab", "abcd", ""},
       {26, 9, 2, 12, 5, 0},
       {"", "a", "abcd", "abcde", "ab", "ba"}},
      // Collisions probe onwards and wrap from slot 30 to slot 0.
      {{"key", "z", "a", ff8, "["}, {30, 0, 2, 3, 1}, {"z", "[", "a", ff8, "key"}},
  };
  for (const Case& c : cases) {
    HashHolder h;
    for (size_t i = 0; i < c.inserted.size(); ++i) {
      EXPECT_EQ(VLIBCSzHashSetValue(&h.hash, c.inserted[i].c_str(), "v"), c.slots[i])
          << c.inserted[i];
    }
    EXPECT_EQ(Keys(h.hash), c.order);
  }
}

// With 31 slots a single letter c lands on c x 2^24 mod 31; 2^5 = 32 = 1 (mod 31), so
// 2^24 = 16 (mod 31): "A" (65) -> 65 x 16 = 1040 = 31 x 33 + 17 -> 17, and each next
// letter adds 16: B 2, C 18, D 3, ..., X 13, so "A" to "X" never collide. With 119
// slots 2^24 = 1 (mod 119), as 2^3 = 1 (mod 7) and 2^8 = 1 (mod 17): a letter lands on
// its own code, "A" 65 to "Y" 89.
TEST(SzHashTest, GrowsFrom31To119SlotsAtThe25thKey) {
  HashHolder h;
  const int slots[] = {17, 2, 18, 3, 19, 4,  20, 5,  21, 6,  22, 7,
                       23, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13};
  for (char c = 'A'; c <= 'X'; ++c) {
    const std::string key(1, c);
    EXPECT_EQ(VLIBCSzHashSetValue(&h.hash, key.c_str(), key.c_str()), slots[c - 'A']);
  }
  EXPECT_EQ(h.hash->nSlot, 31);
  EXPECT_EQ(h.hash->nEntry, 24);
  EXPECT_EQ(Keys(h.hash),
            (std::vector<std::string>{"B", "D", "F", "H", "J", "L", "N", "P", "R", "T", "V", "X",
                                      "A", "C", "E", "G", "I", "K", "M", "O", "Q", "S", "U", "W"}));

  EXPECT_EQ(VLIBCSzHashSetValue(&h.hash, "Y", "Y"), 89);
  EXPECT_EQ(h.hash->nSlot, 119);
  std::vector<std::string> letters;
  for (char c = 'A'; c <= 'Y'; ++c) {
    letters.emplace_back(1, c);
    EXPECT_STREQ(VLIBCSzHashGetValue(h.hash, letters.back().c_str()), letters.back().c_str());
  }
  EXPECT_EQ(Keys(h.hash), letters);
}

TEST(SzHashTest, RemovalLeavesATombstoneThatLaterInsertionsReuse) {
  HashHolder h;
  // "key", "z" and "[" all have home slot 30 (see above).
  ASSERT_EQ(VLIBCSzHashSetValue(&h.hash, "key", "1"), 30);
  ASSERT_EQ(VLIBCSzHashSetValue(&h.hash, "z", "2"), 0);
  EXPECT_STREQ(VLIBCSzHashRemoveKey(h.hash, "z"), "2");
  EXPECT_EQ(h.hash->nEntry, 1);
  EXPECT_EQ(VLIBCSzHashGetValue(h.hash, "z"), nullptr);
  // The probe from 30 meets the tombstone in 0, goes on to the empty slot 1, and
  // takes the tombstone.
  EXPECT_EQ(VLIBCSzHashSetValue(&h.hash, "[", "3"), 0);

  // A tombstone in the home slot is passed over by lookups; an insertion takes the
  // first slot without a key after it.
  EXPECT_STREQ(VLIBCSzHashRemoveKey(h.hash, "key"), "1");
  EXPECT_STREQ(VLIBCSzHashGetValue(h.hash, "["), "3");
  EXPECT_EQ(VLIBCSzHashSetValue(&h.hash, "z", "4"), 1);
  EXPECT_EQ(Keys(h.hash), (std::vector<std::string>{"[", "z"}));

  // Removing everything keeps the slot table; the tombstones still route lookups.
  EXPECT_EQ(VLIBCSzHashRemoveAll(h.hash), 0);
  EXPECT_EQ(h.hash->nEntry, 0);
  EXPECT_EQ(h.hash->cbPoolFree, h.hash->cbPool);
  EXPECT_EQ(VLIBCSzHashGetValue(h.hash, "["), nullptr);
  EXPECT_EQ(VLIBCSzHashSetValue(&h.hash, "z", "5"), 0);
  EXPECT_STREQ(VLIBCSzHashGetValue(h.hash, "z"), "5");
}

TEST(SzHashTest, ValuesAreReplacedInPlaceWhenTheyFit) {
  HashHolder h;
  ASSERT_EQ(VLIBCSzHashSetValue(&h.hash, "ab", "long value"), 12);
  const int free_after_insert = h.hash->cbPoolFree;
  EXPECT_EQ(free_after_insert, 512 - 3 - 11);
  EXPECT_EQ(VLIBCSzHashSetValue(&h.hash, "ab", "short"), 12);
  EXPECT_EQ(h.hash->cbPoolFree, free_after_insert);
  EXPECT_EQ(VLIBCSzHashSetValue(&h.hash, "ab", "a longer value"), 12);
  EXPECT_EQ(h.hash->cbPoolFree, free_after_insert - 15);
  EXPECT_STREQ(VLIBCSzHashGetValue(h.hash, "ab"), "a longer value");
  EXPECT_EQ(h.hash->nEntry, 1);
  // Keys are compared byte for byte.
  EXPECT_EQ(VLIBCSzHashGetValue(h.hash, "AB"), nullptr);
}

TEST(SzHashTest, PoolGrowsByTheNeededBytesAndTheAverageForFreeSlots) {
  HashHolder h;
  // Empty hash: the average is the needed bytes, 1 + 600 + 2 = 603, and all 31 slots
  // are free: 512 + 603 + 31 x 603 = 19808.
  const std::string big(600, 'x');
  EXPECT_EQ(VLIBCSzHashSetValue(&h.hash, "k", big.c_str()), kSlotOfK);
  EXPECT_EQ(h.hash->cbPool, 19808);
  EXPECT_EQ(h.hash->nSlot, 31);
  EXPECT_EQ(h.hash->cbPoolFree, 19808 - 603);
  // One entry: the average is 19808 / 1; a value that does not fit grows the pool to
  // 19808 + 20001 + 30 x 19808.
  const std::string huge(20000, 'y');
  EXPECT_EQ(VLIBCSzHashSetValue(&h.hash, "k", huge.c_str()), kSlotOfK);
  EXPECT_EQ(h.hash->cbPool, 19808 + 20001 + 30 * 19808);
  EXPECT_EQ(VLIBCSzHashGetValue(h.hash, "k"), huge);
}

TEST(SzHashTest, StringsOfTheHashItselfSurviveGrowth) {
  HashHolder h;
  ASSERT_GE(VLIBCSzHashSetValue(&h.hash, "first", "value of first"), 0);
  // Each insertion copies a key and a value that live in the hash's own pool, while
  // the insertion grows and frees that pool.
  for (int i = 0; i < 200; ++i) {
    const char* value = VLIBCSzHashGetValue(h.hash, "first");
    ASSERT_GE(VLIBCSzHashSetValue(&h.hash, ("k" + std::to_string(i)).c_str(), value), 0);
    const char* key = VLIBCSzHashGetValue(h.hash, ("k" + std::to_string(i)).c_str());
    ASSERT_GE(VLIBCSzHashSetValue(&h.hash, "first", key), 0);
  }
  EXPECT_STREQ(VLIBCSzHashGetValue(h.hash, "k199"), "value of first");
}

TEST(SzHashTest, BehavesLikeAMap) {
  std::mt19937 random(20261215);
  HashHolder h;
  std::map<std::string, std::string> reference;
  for (int step = 0; step < 20000; ++step) {
    const std::string key = "key" + std::to_string(random() % 300);
    switch (random() % 4) {
      case 0:
      case 1: {
        const std::string value(random() % 40, static_cast<char>('a' + random() % 26));
        ASSERT_GE(VLIBCSzHashSetValue(&h.hash, key.c_str(), value.c_str()), 0);
        reference[key] = value;
        break;
      }
      case 2: {
        const char* removed = VLIBCSzHashRemoveKey(h.hash, key.c_str());
        auto it = reference.find(key);
        ASSERT_EQ(removed != nullptr, it != reference.end());
        if (removed != nullptr) {
          EXPECT_EQ(removed, it->second);
          reference.erase(it);
        }
        break;
      }
      default:
        if (random() % 500 == 0) {
          VLIBCSzHashRemoveAll(h.hash);
          reference.clear();
        }
        const char* value = VLIBCSzHashGetValue(h.hash, key.c_str());
        auto it = reference.find(key);
        ASSERT_EQ(value != nullptr, it != reference.end());
        if (value != nullptr) {
          EXPECT_EQ(value, it->second);
        }
    }
    ASSERT_EQ(h.hash->nEntry, static_cast<int>(reference.size()));
  }
  std::map<std::string, std::string> enumerated;
  for (const std::string& key : Keys(h.hash)) {
    enumerated[key] = VLIBCSzHashGetValue(h.hash, key.c_str());
  }
  EXPECT_EQ(enumerated, reference);
}

TEST(SzHashTest, BadArguments) {
  HashHolder h;
  VEMO_SZ_HASH* none = nullptr;
  struct Case {
    const char* name;
    int result;
  };
  const Case cases[] = {
      {"set without hash reference", VLIBCSzHashSetValue(nullptr, "k", "v")},
      {"set without hash", VLIBCSzHashSetValue(&none, "k", "v")},
      {"set without key", VLIBCSzHashSetValue(&h.hash, nullptr, "v")},
      {"set without value", VLIBCSzHashSetValue(&h.hash, "k", nullptr)},
      {"enumerate without hash", VLIBCSzHashEnumKey(nullptr, nullptr)},
      {"remove all without hash", VLIBCSzHashRemoveAll(nullptr)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, -1) << c.name;
  }
  VLIBCErrorSetCode(0);
  EXPECT_EQ(VLIBCSzHashRemoveKey(nullptr, "k"), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(VLIBCSzHashRemoveKey(h.hash, "absent"), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_NOT_FOUND);
  EXPECT_EQ(VLIBCSzHashGetValue(nullptr, "k"), nullptr);
  EXPECT_EQ(VLIBCSzHashGetValue(h.hash, nullptr), nullptr);
  EXPECT_EQ(VLIBCSzHashEnumKey(h.hash, nullptr), 0);
  // A key list reference that holds no list fails the push.
  ASSERT_EQ(VLIBCSzHashSetValue(&h.hash, "k", "v"), kSlotOfK);
  VEMO_SZ_LIST* no_list = nullptr;
  EXPECT_EQ(VLIBCSzHashEnumKey(h.hash, &no_list), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  VLIBCSzHashFree(nullptr);
}

}  // namespace
