// Speed of the key-value database layer against the B-tree library's own handle: 100,000
// records of 64 bytes under keys such as "user004711" (with the NUL) set into a new
// file, then read by key, then walked with the cursor from first to last. The layer
// scrambles every value and copies records into the caller's growing buffers; the raw
// handle stores values as they are and its records are copied into a reused buffer,
// as a caller of the library must before its next call.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/bdb.h"

namespace {

// Index i picks key number (i * 7919) % kCount; 7919 shares no factor with 100000, so every key is
// distinct and they come in scattered order, e.g. i = 13 gives 102947 % 100000 = 2947,
// "user002947".
constexpr int kCount = 100000;

struct Records {
  Records() {
    char dir_template[] = "/tmp/bdb_bench.XXXXXX";
    dir = mkdtemp(dir_template);
    for (int i = 0; i < kCount; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "user%06d", (i * 7919) % kCount);
      // The key's length counts its NUL, so "user002947" is stored as 11 bytes.
      keys.emplace_back(key, std::strlen(key) + 1);
      std::string value(64, '\0');
      for (size_t j = 0; j < value.size(); ++j) {
        // Record i's value runs through the alphabet starting i letters in, wrapping after 'z'.
        value[j] = static_cast<char>('a' + (i + j) % 26);
      }
      values.push_back(value);
    }
  }
  // Runs at exit, because the only instance is a function-local static; it removes both database
  // files before the directory they sit in.
  ~Records() {
    std::remove((dir + "/layer.db").c_str());
    std::remove((dir + "/raw.db").c_str());
    rmdir(dir.c_str());
  }
  std::string dir;
  std::vector<std::string> keys;
  std::vector<std::string> values;
};

const Records& TheRecords() {
  // Built on the first call only, so every benchmark uses the same keys, values and directory.
  static const Records records;
  return records;
}

std::string LayerFile() {
  return TheRecords().dir + "/layer.db";
}
std::string RawFile() {
  return TheRecords().dir + "/raw.db";
}

// Removes any earlier file first, so each fill writes the 100,000 records into an empty database;
// the caller owns the returned handle and closes it.
VEMO_BDB* LayerFilled() {
  std::remove(LayerFile().c_str());
  VEMO_BDB* db = VLIBCBdbOpen(LayerFile().c_str(), O_RDWR | O_CREAT, 0);
  const Records& records = TheRecords();
  for (int i = 0; i < kCount; ++i) {
    VLIBCBdbSet(db, records.keys[i].data(), records.keys[i].size(), records.values[i].data(),
                records.values[i].size());
  }
  return db;
}

DB* RawFilled() {
  std::remove(RawFile().c_str());
  // A null open-info gives the library's default B-tree parameters.
  DB* db = dbopen(RawFile().c_str(), O_RDWR | O_CREAT, 0666, DB_BTREE, nullptr);
  const Records& records = TheRecords();
  for (int i = 0; i < kCount; ++i) {
    DBT key = {const_cast<char*>(records.keys[i].data()), records.keys[i].size()};
    DBT value = {const_cast<char*>(records.values[i].data()), records.values[i].size()};
    db->put(db, &key, &value, 0);
  }
  return db;
}

void BM_LayerSet(benchmark::State& state) {
  for (auto _ : state) {
    // The timed work is the file removal, the open, all 100,000 sets and the close.
    VLIBCBdbClose(LayerFilled());
  }
}
BENCHMARK(BM_LayerSet)->Unit(benchmark::kMillisecond);

void BM_RawSet(benchmark::State& state) {
  for (auto _ : state) {
    DB* db = RawFilled();
    db->close(db);
  }
}
BENCHMARK(BM_RawSet)->Unit(benchmark::kMillisecond);

void BM_LayerGet(benchmark::State& state) {
  VEMO_BDB* db = LayerFilled();
  const Records& records = TheRecords();
  // The same heap buffer and size are passed to every get, so it is grown only when a record is
  // larger than before; it is freed once, after the loop.
  void* value = nullptr;
  size_t size = 0;
  for (auto _ : state) {
    for (const std::string& key : records.keys) {
      benchmark::DoNotOptimize(VLIBCBdbGet(db, key.data(), key.size(), &value, &size));
    }
  }
  std::free(value);
  VLIBCBdbClose(db);
}
BENCHMARK(BM_LayerGet)->Unit(benchmark::kMillisecond);

void BM_RawGet(benchmark::State& state) {
  DB* db = RawFilled();
  const Records& records = TheRecords();
  std::string copy;
  for (auto _ : state) {
    for (const std::string& text : records.keys) {
      DBT key = {const_cast<char*>(text.data()), text.size()};
      DBT value;
      benchmark::DoNotOptimize(db->get(db, &key, &value, 0));
      // The looked-up record is copied out before the next get.
      copy.assign(static_cast<const char*>(value.data), value.size);
    }
  }
  db->close(db);
}
BENCHMARK(BM_RawGet)->Unit(benchmark::kMillisecond);

void BM_LayerWalk(benchmark::State& state) {
  VEMO_BDB* db = LayerFilled();
  void* key = nullptr;
  void* value = nullptr;
  size_t key_size = 0;
  size_t value_size = 0;
  for (auto _ : state) {
    // Each pass starts again at the first record, and then switches to next-record access; skip 0
    // counts every record, which here is the 100,000 set.
    VLIBCBdbCursorSetType(db, VEMO_BDB_CURSOR_FIRST);
    int count = 0;
    while (VLIBCBdbCursorGet(db, 0, &key, &key_size, &value, &value_size) == 0) {
      VLIBCBdbCursorSetType(db, VEMO_BDB_CURSOR_NEXT);
      ++count;
    }
    benchmark::DoNotOptimize(count);
  }
  // After the walk the buffers still hold the last record read; they are freed once for all
  // passes.
  std::free(key);
  std::free(value);
  VLIBCBdbClose(db);
}
BENCHMARK(BM_LayerWalk)->Unit(benchmark::kMillisecond);

void BM_RawWalk(benchmark::State& state) {
  DB* db = RawFilled();
  std::string key_copy;
  std::string value_copy;
  for (auto _ : state) {
    DBT key;
    DBT value;
    int count = 0;
    // The first call is R_FIRST and the rest R_NEXT; the loop ends on the first nonzero result,
    // the end of the records.
    for (unsigned access = R_FIRST; db->seq(db, &key, &value, access) == 0; access = R_NEXT) {
      key_copy.assign(static_cast<const char*>(key.data), key.size);
      value_copy.assign(static_cast<const char*>(value.data), value.size);
      ++count;
    }
    benchmark::DoNotOptimize(count);
  }
  db->close(db);
}
BENCHMARK(BM_RawWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
