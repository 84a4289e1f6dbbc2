// The run report's text.
#include "app/report_json.h"

#include <variant>

#include <nlohmann/json.hpp>

namespace app {

// Turns stored entries and a finished report into JSON values and text. Starting from an explicit
// object makes an empty store print as {} instead of null; a repeated key keeps its last entry.
nlohmann::json prefsJson(const std::vector<engine::StoreEntry>& entries) {
  nlohmann::json prefs = nlohmann::json::object();
  for (const engine::StoreEntry& e : entries) {
    nlohmann::json v;
    v["type"] = std::string(engine::storeTypeName(e.type()));
    // The visitor passes on the variant's held type, so an int stays a JSON number and a text a
    // string.
    std::visit([&v](const auto& x) { v["value"] = x; }, e.value);
    prefs[e.key] = v;
  }
  return prefs;
}

std::string reportText(const nlohmann::json& report) {
  return report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace app
