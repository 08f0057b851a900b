// JSON output of vemoctl's listings: strings quoted and escaped, and objects built field
// by field, so that every listing's --json form parses with a standard JSON parser.
#ifndef VEMO_VEMOCTL_JSON_TEXT_H_
#define VEMO_VEMOCTL_JSON_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

namespace vemo::vemoctl {

// `text` as a JSON string: quoted, with '"', '\\' and control characters escaped.
std::string JsonString(std::string_view text);

// A JSON object written field by field.
class JsonObject {
 public:
  JsonObject& Add(std::string_view key, std::string_view value);
  JsonObject& Add(std::string_view key, const char* value) {
    return Add(key, std::string_view(value));
  }
  JsonObject& Add(std::string_view key, long long value);
  JsonObject& Add(std::string_view key, int value) {
    return Add(key, static_cast<long long>(value));
  }
  JsonObject& Add(std::string_view key, bool value);
  // Adds a value that is JSON already (an object, an array, null).
  JsonObject& AddJson(std::string_view key, std::string_view json);
  std::string Text() const { return "{" + fields_ + "}"; }

 private:
  std::string fields_;
};

// The JSON array of the given JSON values, one per line.
std::string JsonArray(const std::vector<std::string>& values);

}  // namespace vemo::vemoctl

#endif  // VEMO_VEMOCTL_JSON_TEXT_H_
