// Reading a text file line by line, each line whole whatever its length and whatever
// bytes it holds (NULs included), the last one also without a line break: the system's
// one line reader, for files and for the output of commands alike. The file is
// read in large chunks and the lines are found in them with memchr, so a line costs no
// call into the stream; the reader reads ahead, so the stream's position is only known
// again after the reader reached the end of the file (or after a seek).
#ifndef VEMO_CORE_LINE_READER_H_
#define VEMO_CORE_LINE_READER_H_

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

namespace vemo::core {

class LineReader {
 public:
  explicit LineReader(std::FILE* in) : in_(in) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader() = default;

  // The next line with its newline (the last line may lack one), NUL-terminated and
  // valid until the next call; false at end of file or after a read error.
  bool Next(std::string_view* line);

  // Whether reading stopped on an error rather than at end of file.
  bool failed() const { return out_of_memory_ || std::ferror(in_) != 0; }

 private:
  // Moves the unread bytes to the front, makes room and reads more after them; false
  // when nothing more could be read.
  bool Fill();
  // Hands out the bytes from the first unread one up to `stop`, with a NUL at `stop`.
  bool Take(size_t stop, std::string_view* line);

  std::FILE* in_;
  std::unique_ptr<char[]> buffer_;  // capacity_ bytes and one for the NUL after a line
  size_t capacity_ = 0;
  size_t start_ = 0;  // the first unread byte
  size_t end_ = 0;    // the end of the bytes read
  size_t cut_ = 0;    // where a NUL stands in for `saved_`, when `has_cut_`
  char saved_ = '\0';
  bool has_cut_ = false;
  bool at_end_ = false;  // the stream gave less than asked for: end of file or error
  bool out_of_memory_ = false;
};

// `line` without its trailing line break, when it has one.
inline std::string_view WithoutLineBreak(std::string_view line) {
  return !line.empty() && line.back() == '\n' ? line.substr(0, line.size() - 1) : line;
}

}  // namespace vemo::core

#endif  // VEMO_CORE_LINE_READER_H_
