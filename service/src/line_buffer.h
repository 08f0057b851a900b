// Reading whole lines of any length from a stream with getline(3).
#ifndef VEMO_SERVICE_LINE_BUFFER_H_
#define VEMO_SERVICE_LINE_BUFFER_H_

#include <stdio.h>

#include <cstdlib>
#include <string_view>

namespace vemo::service {

class LineBuffer {
 public:
  LineBuffer() = default;
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;
  ~LineBuffer() { std::free(data_); }

  // Reads the next line (with its newline) of `file` into *line; false at the end or on
  // a read error (ferror tells which).
  bool Next(FILE* file, std::string_view* line) {
    const ssize_t length = getline(&data_, &size_, file);
    if (length < 0) {
      return false;
    }
    *line = std::string_view(data_, static_cast<size_t>(length));
    return true;
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace vemo::service

#endif  // VEMO_SERVICE_LINE_BUFFER_H_
