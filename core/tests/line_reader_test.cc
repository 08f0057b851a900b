#include "core/line_reader.h"

#include <stdio.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/handles.h"
#include "test_root.h"

namespace {

// The lines of `path` as getline gives them.
std::vector<std::string> GetlineLines(const std::string& path) {
  vemo::platform::UniqueFile in(std::fopen(path.c_str(), "r"));
  std::vector<std::string> lines;
  char* buffer = nullptr;
  size_t capacity = 0;
  ssize_t length;
  while ((length = getline(&buffer, &capacity, in.get())) >= 0) {
    lines.emplace_back(buffer, static_cast<size_t>(length));
  }
  std::free(buffer);
  return lines;
}

// Files of random lines (empty ones, NULs, lines far longer than a chunk, newlines right
// at a chunk's end, a last line with or without its newline) read as getline reads
// them, each line NUL-terminated.
TEST(LineReaderTest, GivesTheLinesGetlineGives) {
  vemo::testing::TempRoot root;
  const std::string path = root.Host("/lines");
  std::mt19937 random(20);
  const size_t kChunk = size_t{64} * 1024;
  std::vector<std::string> contents = {"",
                                       "\n",
                                       "no newline",
                                       std::string(kChunk - 1, 'a') + "\n",
                                       std::string(kChunk, 'b') + "\nc",
                                       std::string(3 * kChunk + 5, 'd')};
  for (int file = 0; file < 40; ++file) {
    std::string text;
    const int count = static_cast<int>(random() % 200);
    for (int i = 0; i < count; ++i) {
      const size_t length =
          random() % 8 == 0 ? random() % (3 * kChunk) : static_cast<size_t>(random() % 80);
      for (size_t j = 0; j < length; ++j) {
        text += random() % 50 == 0 ? '\0' : static_cast<char>('a' + random() % 26);
      }
      if (i + 1 < count || random() % 2 == 0) {
        text += '\n';
      }
    }
    contents.push_back(text);
  }
  for (const std::string& text : contents) {
    vemo::testing::WriteHostFile(path, text);
    const std::vector<std::string> expected = GetlineLines(path);
    vemo::platform::UniqueFile in(std::fopen(path.c_str(), "r"));
    vemo::core::LineReader reader(in.get());
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.Next(&line)) {
      ASSERT_EQ(line.data()[line.size()], '\0');
      lines.emplace_back(line);
    }
    EXPECT_FALSE(reader.failed());
    ASSERT_EQ(lines, expected) << text.size() << " bytes";
  }
}

// A stream that cannot be read ends the lines as failed.
TEST(LineReaderTest, ReadErrorIsFailure) {
  vemo::testing::TempRoot root;
  vemo::testing::WriteHostFile(root.Host("/file"), "x\n");
  vemo::platform::UniqueFile out(std::fopen(root.Host("/file").c_str(), "a"));
  vemo::core::LineReader reader(out.get());
  std::string_view line;
  EXPECT_FALSE(reader.Next(&line));
  EXPECT_TRUE(reader.failed());
}

}  // namespace
