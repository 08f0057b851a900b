/*
 * Builds JSON text by hand. JsonString quotes and escapes a string; JsonObject gathers "key":
 * value pairs in one string that Text wraps in braces; JsonArray joins values that are JSON
 * already. AddJson and JsonArray insert their values as given, so those values must be valid JSON.
 */
#include "json_text.h"

#include <cstdio>

namespace vemo::vemoctl {

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      json += escaped;
    } else {
      json += static_cast<char>(c);
    }
  }
  return json + "\"";
}

JsonObject& JsonObject::AddJson(std::string_view key, std::string_view json) {
  // A comma goes only between fields, and keys added twice are both kept.
  if (!fields_.empty()) {
    fields_ += ", ";
  }
  fields_ += JsonString(key) + ": ";
  fields_ += json;
  return *this;
}

JsonObject& JsonObject::Add(std::string_view key, std::string_view value) {
  return AddJson(key, JsonString(value));
}

JsonObject& JsonObject::Add(std::string_view key, long long value) {
  return AddJson(key, std::to_string(value));
}

JsonObject& JsonObject::Add(std::string_view key, bool value) {
  return AddJson(key, value ? "true" : "false");
}

std::string JsonArray(const std::vector<std::string>& values) {
  std::string json = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    // Two values a and b give "[\n  a,\n  b\n]"; no values give "[]".
    json += (i == 0 ? "\n  " : ",\n  ") + values[i];
  }
  return json + (values.empty() ? "]" : "\n]");
}

}  // namespace vemo::vemoctl
