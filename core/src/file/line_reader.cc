/*
 * Splits a stdio stream into whole lines kept in one growing buffer, in bytes [start_, end_). Next
 * searches the unread bytes for a newline and calls Fill when there is none; Fill moves the unread
 * bytes to the front, doubles the buffer when it is full, and reads more. Take returns a view of
 * the line and writes a NUL after it. That NUL overwrites the first byte of the following line, so
 * Take saves that byte and the next call to Next puts it back, which is why a view lasts only
 * until the next call.
 */
#include "core/line_reader.h"

#include <cstring>
#include <new>

namespace vemo::core {
namespace {
constexpr size_t kChunk = size_t{64} * 1024;
}  // namespace

bool LineReader::Next(std::string_view* line) {
  // Puts back the byte that the previous Take replaced with its NUL; without this the next line
  // would start with '\0'.
  if (has_cut_) {
    buffer_[cut_] = saved_;
    has_cut_ = false;
  }
  size_t scanned = 0;  // unread bytes known to hold no newline
  for (;;) {
    const size_t unread = end_ - start_;
    if (unread > scanned) {
      const char* from = buffer_.get() + start_ + scanned;
      if (const void* newline = std::memchr(from, '\n', unread - scanned)) {
        return Take(static_cast<size_t>(static_cast<const char*>(newline) - buffer_.get()) + 1,
                    line);
      }
    }
    // After a refill the search starts past the bytes already searched, since Fill keeps them in
    // order at the front; a long line is then scanned once rather than once per refill.
    scanned = unread;
    // At end of file, or when nothing more can be read, the unread bytes form a last line without
    // a newline; with none left, Next returns false.
    if (at_end_ || !Fill()) {
      return unread > 0 && Take(end_, line);
    }
  }
}

bool LineReader::Fill() {
  const size_t unread = end_ - start_;
  // Compaction comes first so that growing happens only when the unread bytes alone fill the
  // buffer.
  if (start_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + start_, unread);
    start_ = 0;
    end_ = unread;
  }
  if (end_ == capacity_) {
    const size_t capacity = capacity_ == 0 ? kChunk : 2 * capacity_;
    // The extra byte holds the NUL Take writes when a line ends exactly at capacity_. Sizes go 64
    // KiB, 128 KiB, 256 KiB and so on.
    std::unique_ptr<char[]> grown(new (std::nothrow) char[capacity + 1]);
    if (!grown) {
      out_of_memory_ = at_end_ = true;
      return false;
    }
    if (end_ > 0) {
      std::memcpy(grown.get(), buffer_.get(), end_);
    }
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }
  const size_t wanted = capacity_ - end_;
  const size_t got = std::fread(buffer_.get() + end_, 1, wanted, in_);
  end_ += got;
  // A short read means end of file or an error, so Next stops asking for more.
  at_end_ = got < wanted;
  return got > 0;
}

bool LineReader::Take(size_t stop, std::string_view* line) {
  *line = std::string_view(buffer_.get() + start_, stop - start_);
  has_cut_ = stop < end_;  // the byte after the last line read holds nothing yet
  if (has_cut_) {
    saved_ = buffer_[stop];
    cut_ = stop;
  }
  buffer_[stop] = '\0';
  start_ = stop;
  return true;
}

}  // namespace vemo::core
