#include "core/sz_hash.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/sz_list.h"
#include "sz/sz_hash_table.h"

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

// The plain algorithm, written out on its own: slots hold pool offsets (-1 for none),
// the pool is a byte string. It places, grows and reuses exactly as the hash must.
class PlainHash {
 public:
  PlainHash() : pool_(512, '\0'), pool_free_(512), slots_(31, Slot{-1, -1}) {}

  int Set(const std::string& key, const std::string& value) {
    int at = -1;
    const int found = Probe(key, &at);
    if (found >= 0) {
      long long& stored = slots_[found].value;
      if (value.size() <= std::strlen(&pool_[stored])) {
        std::memcpy(&pool_[stored], value.c_str(), value.size() + 1);
        return found;
      }
      Reserve(value.size() + 1);
      const int kept = Probe(key, nullptr);
      slots_[kept].value = Store(value);
      return kept;
    }
    if (Reserve(key.size() + value.size() + 2)) {
      Probe(key, &at);
    }
    slots_[at].key = Store(key);
    slots_[at].value = Store(value);
    ++entries_;
    return at;
  }
  // The value's pool offset, or -1.
  long long Get(const std::string& key) const {
    const int found = Probe(key, nullptr);
    return found >= 0 ? slots_[found].value : -1;
  }
  long long Remove(const std::string& key) {
    const int found = Probe(key, nullptr);
    if (found < 0) {
      return -1;
    }
    slots_[found].key = -1;
    --entries_;
    return slots_[found].value;
  }
  void RemoveAll() {
    for (Slot& slot : slots_) {
      slot.key = -1;
    }
    entries_ = 0;
    pool_free_ = static_cast<long long>(pool_.size());
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const Slot& slot : slots_) {
      if (slot.key >= 0) {
        keys.emplace_back(&pool_[slot.key]);
      }
    }
    return keys;
  }
  const char* At(long long offset) const { return &pool_[offset]; }

  // Compares every header field and, with `all_slots`, every slot with `hash`.
  void ExpectSame(const VEMO_SZ_HASH* hash, bool all_slots) const {
    ASSERT_EQ(hash->cbPool, static_cast<int>(pool_.size()));
    ASSERT_EQ(hash->cbPoolFree, static_cast<int>(pool_free_));
    ASSERT_EQ(hash->nSlot, static_cast<int>(slots_.size()));
    ASSERT_EQ(hash->nEntry, entries_);
    const char* pool = vemo::core::HashPool(const_cast<VEMO_SZ_HASH*>(hash));
    ASSERT_EQ(hash->pPoolNext - pool, static_cast<long long>(pool_.size()) - pool_free_);
    const vemo::core::SzHashSlot* slots = vemo::core::HashSlots(hash);
    for (size_t i = 0; all_slots && i < slots_.size(); ++i) {
      ASSERT_EQ(slots[i].key == nullptr ? -1 : slots[i].key - pool, slots_[i].key) << i;
      ASSERT_EQ(slots[i].value == nullptr ? -1 : slots[i].value - pool, slots_[i].value) << i;
    }
  }

 private:
  struct Slot {
    long long key;
    long long value;
  };

  int Home(const std::string& key) const {
    uint32_t sum = 0;
    for (size_t i = 0; i < key.size(); ++i) {
      sum += static_cast<uint32_t>(static_cast<unsigned char>(key[i])) << (8 * (3 - i % 4));
    }
    return static_cast<int>(sum % slots_.size());
  }
  int Probe(const std::string& key, int* insert_at) const {
    const int n = static_cast<int>(slots_.size());
    const int home = Home(key);
    auto empty = [&](int i) { return slots_[i].key < 0 && slots_[i].value < 0; };
    auto holds = [&](int i) { return slots_[i].key >= 0 && key == &pool_[slots_[i].key]; };
    int found = -1;
    int free_slot = -1;
    if (empty(home)) {
      free_slot = home;
    } else if (holds(home)) {
      found = home;
    } else {
      for (int i = (home + 1) % n; i != home; i = (i + 1) % n) {
        if (slots_[i].key < 0) {
          if (free_slot < 0) {
            free_slot = i;
          }
          if (empty(i)) {
            break;
          }
        } else if (holds(i)) {
          found = i;
          break;
        }
      }
    }
    if (insert_at != nullptr) {
      *insert_at = found >= 0 ? found : free_slot;
    }
    return found;
  }
  long long Store(const std::string& text) {
    const long long at = static_cast<long long>(pool_.size()) - pool_free_;
    std::memcpy(&pool_[at], text.c_str(), text.size() + 1);
    pool_free_ -= static_cast<long long>(text.size()) + 1;
    return at;
  }
  // True when the table was built anew.
  bool Reserve(size_t bytes) {
    const long long n = static_cast<long long>(slots_.size());
    const bool grow_slots = static_cast<double>(n - entries_) / static_cast<double>(n) < 0.25;
    const bool grow_pool = bytes >= static_cast<size_t>(pool_free_);
    if (!grow_slots && !grow_pool) {
      return false;
    }
    const long long new_slots = grow_slots ? 4 * n - 5 : n;
    long long new_pool = static_cast<long long>(pool_.size());
    if (grow_pool) {
      const long long average = entries_ > 0 ? new_pool / entries_ : static_cast<long long>(bytes);
      new_pool += static_cast<long long>(bytes) + (new_slots - entries_) * average;
    }
    PlainHash old = *this;
    pool_.assign(static_cast<size_t>(new_pool), '\0');
    pool_free_ = new_pool;
    slots_.assign(static_cast<size_t>(new_slots), Slot{-1, -1});
    entries_ = 0;
    for (const Slot& slot : old.slots_) {
      if (slot.key >= 0) {
        int at = -1;
        Probe(old.At(slot.key), &at);
        slots_[at].key = Store(old.At(slot.key));
        slots_[at].value = Store(old.At(slot.value));
        ++entries_;
      }
    }
    return true;
  }

  std::string pool_;
  long long pool_free_;
  int entries_ = 0;
  std::vector<Slot> slots_;
};

// Random traces of set, get, remove, remove-all and enumerate against the plain
// algorithm: every returned slot and value (its bytes and its place in the pool), every
// header field after each step, every enumeration and, at the end, every slot must be
// the same, whether the table is on its index or not. Most traces put even small tables
// on the index; some keep the thresholds and crowd numbered keys into large tables.
TEST(SzHashTest, IndexChangesNothingThePlainAlgorithmDoes) {
  std::mt19937 random(4242);
  const vemo::core::HashIndexThresholds saved = vemo::core::gHashIndexThresholds;
  int indexed_traces = 0;
  constexpr int kTraces = 2000;
  for (int trace = 0; trace < kTraces; ++trace) {
    const bool large = trace % 20 == 0;
    vemo::core::gHashIndexThresholds =
        large ? saved : vemo::core::HashIndexThresholds{0, static_cast<int>(random() % 4)};
    const int steps = large ? 3000 : static_cast<int>(50 + random() % 400);
    const int key_space = large ? 2500 : static_cast<int>(5 + random() % 200);
    const int remove_all_in = 1 + static_cast<int>(random() % 400);
    PlainHash plain;
    HashHolder h;
    for (int step = 0; step < steps; ++step) {
      const int k = static_cast<int>(random() % key_space);
      const std::string key =
          random() % 2 == 0 || large
              ? "key_" + std::to_string(k * 7919 % 1000003) + "_" + std::to_string(k)
              : std::string(1 + k % 7, static_cast<char>('a' + k % 26)) + std::to_string(k);
      const char* pool = vemo::core::HashPool(h.hash);
      const unsigned op = random() % 100;
      if (op < 55) {
        const std::string value(random() % 24, static_cast<char>('A' + random() % 26));
        ASSERT_EQ(VLIBCSzHashSetValue(&h.hash, key.c_str(), value.c_str()), plain.Set(key, value))
            << trace << "/" << step;
      } else if (op < 70) {
        const char* value = VLIBCSzHashGetValue(h.hash, key.c_str());
        const long long expected = plain.Get(key);
        ASSERT_EQ(value == nullptr ? -1 : value - pool, expected) << trace << "/" << step;
        if (value != nullptr) {
          ASSERT_STREQ(value, plain.At(expected));
        }
      } else if (op < 92) {
        const char* value = VLIBCSzHashRemoveKey(h.hash, key.c_str());
        const long long expected = plain.Remove(key);
        ASSERT_EQ(value == nullptr ? -1 : value - pool, expected) << trace << "/" << step;
        if (value != nullptr) {
          ASSERT_STREQ(value, plain.At(expected));
        }
      } else if (op < 99 || random() % remove_all_in != 0) {
        ASSERT_EQ(Keys(h.hash), plain.Keys()) << trace << "/" << step;
      } else {
        ASSERT_EQ(VLIBCSzHashRemoveAll(h.hash), 0);
        plain.RemoveAll();
      }
      const bool all_slots = !large || step % 64 == 0 || step + 1 == steps;
      ASSERT_NO_FATAL_FAILURE(plain.ExpectSame(h.hash, all_slots)) << trace << "/" << step;
    }
    indexed_traces += vemo::core::HashHasIndex(h.hash) ? 1 : 0;
  }
  vemo::core::gHashIndexThresholds = saved;
  EXPECT_GT(indexed_traces, kTraces * 3 / 4) << "the index was built in too few traces";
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
