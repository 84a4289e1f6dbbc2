// nlohmann-json stays inside this file.
#include "platform/engine/web/json_record.h"

#include <nlohmann/json.hpp>

namespace engine::web {

// Parses without exceptions: the `false` argument makes nlohmann return a discarded value on
// malformed input, which becomes nullopt and a reason. String members alone are copied into the
// map, so {"a":"x","b":3} keeps `a`, while text("b") reads empty and has("b") is false.
std::optional<JsonRecord> JsonRecord::parse(std::string_view text, std::string* error) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    if (error != nullptr) *error = "not JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    if (error != nullptr) *error = std::string("a JSON ") + j.type_name() + ", not an object";
    return std::nullopt;
  }
  JsonRecord r;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.value().is_string()) r.strings_[it.key()] = it.value().get<std::string>();
  }
  return r;
}

std::string JsonRecord::text(std::string_view name) const {
  const auto it = strings_.find(name);
  return it != strings_.end() ? it->second : std::string();
}

bool JsonRecord::has(std::string_view name) const { return strings_.find(name) != strings_.end(); }

}  // namespace engine::web
