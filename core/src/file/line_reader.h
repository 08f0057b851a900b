// Reading a text file line by line, each line whole whatever its length.
#ifndef VEMO_CORE_LINE_READER_H_
#define VEMO_CORE_LINE_READER_H_

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vemo::core {

class LineReader {
 public:
  explicit LineReader(std::FILE* in) : in_(in) {}
  ~LineReader() { std::free(buffer_); }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line with its newline (the last line may lack one), NUL-terminated and
  // valid until the next call; false at end of file or after a read error.
  bool Next(std::string_view* line);

  // Whether reading stopped on an error rather than at end of file.
  bool failed() const { return std::ferror(in_) != 0; }

 private:
  std::FILE* in_;
  char* buffer_ = nullptr;
  size_t capacity_ = 0;
};

}  // namespace vemo::core

#endif  // VEMO_CORE_LINE_READER_H_
