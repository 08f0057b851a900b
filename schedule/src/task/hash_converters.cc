/*
 * Converts the int and unsigned fields of a task record to decimal text and back, and orders two
 * fields of the same kind. Each function takes the field as an untyped pointer, so `parm_table`
 * can hold all of them as function pointers beside the field's offset. The caller must pick the
 * function that matches the field's real type. The text functions return 0, or -1 through
 * VEMO_REQUIRE on a null pointer. For unsigned input they also return -1 on malformed text. The
 * comparisons return a negative, zero or positive number.
 */
#include "task/hash_converters.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/log.h"

namespace vemo::schedule {
namespace {
constexpr char kSource[] = "hash_converters";

// Compares rather than subtracts, so the sign is right for every pair. For unsigned values, 1 - 2
// would wrap to a large positive number, and for int values a subtraction can overflow.
template <typename T>
int Order(const void* a, const void* b) {
  const T x = *static_cast<const T*>(a);
  const T y = *static_cast<const T*>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}
}  // namespace

int long_to_str(const void* field, char* buffer, int size) {
  VEMO_REQUIRE(field != nullptr, "((void *)0) != pField", -1);
  VEMO_REQUIRE(buffer != nullptr, "((void *)0) != szBuf", -1);
  // The int is widened to long to match "%ld". snprintf cuts the text to size-1 characters and the
  // function still returns 0: -12345 with size 4 gives "-12".
  std::snprintf(buffer, static_cast<size_t>(size), "%ld",
                static_cast<long>(*static_cast<const int*>(field)));
  return 0;
}

int str_to_long(const char* text, void* field) {
  VEMO_REQUIRE(text != nullptr, "((void *)0) != szText", -1);
  VEMO_REQUIRE(field != nullptr, "((void *)0) != pField", -1);
  *static_cast<int*>(field) = static_cast<int>(std::strtol(text, nullptr, 10));
  return 0;
}

int unsigned_to_str(const void* field, char* buffer, int size) {
  VEMO_REQUIRE(field != nullptr, "((void *)0) != pField", -1);
  VEMO_REQUIRE(buffer != nullptr, "((void *)0) != szBuf", -1);
  std::snprintf(buffer, static_cast<size_t>(size), "%lu",
                static_cast<unsigned long>(*static_cast<const unsigned*>(field)));
  return 0;
}

int str_to_unsigned(const char* text, void* field) {
  VEMO_REQUIRE(text != nullptr, "((void *)0) != szText", -1);
  VEMO_REQUIRE(field != nullptr, "((void *)0) != pField", -1);
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  // end == text catches an empty or non-digit start, and *end != '\0' catches trailing text. So
  // "12" is stored as 12, while "12ab" and "" are refused with the entry-format error.
  if (end == text || *end != '\0') {
    VLIBCErrorSet(VLIBC_ERR_ENTRY_FORMAT, kSource, __LINE__);
    return -1;
  }
  *static_cast<unsigned*>(field) = static_cast<unsigned>(value);
  return 0;
}

int compare_long(const void* a, const void* b) {
  return Order<int>(a, b);
}

int compare_unsigned(const void* a, const void* b) {
  return Order<unsigned>(a, b);
}

// Returns strcmp's sign rather than only -1/0/1, which is enough for the sort, since it only tests
// whether the result is below 0.
int compare_text(const void* a, const void* b) {
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

}  // namespace vemo::schedule
