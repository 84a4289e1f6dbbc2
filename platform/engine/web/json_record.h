// Reading a JSON answer into a record of text members, by exact, case-sensitive member name.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine::web {

class JsonRecord {
 public:
  // The members of a JSON object whose values are strings. Empty when `text` is not one JSON object
  // (malformed, an array, a number, trailing text); `error` then says why.
  static std::optional<JsonRecord> parse(std::string_view text, std::string* error = nullptr);

  // The string member named exactly `name` ("ImageURL" is not "imageUrl"); a missing member, or one
  // whose value is not a string, reads as empty.
  std::string text(std::string_view name) const;
  bool has(std::string_view name) const;

 private:
  std::map<std::string, std::string, std::less<>> strings_;
};

}  // namespace engine::web
