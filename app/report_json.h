// The run report as text: the parts that carry bytes from outside the game (stored keys and texts, log lines)
// and the one way the report is written, so that no byte sequence can make it fail or come out invalid.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/store/store.h"

namespace app {

// {"key": {"type": "int", "value": 7}, ...} for every entry.
nlohmann::json prefsJson(const std::vector<engine::StoreEntry>& entries);

// The report as indented JSON text. Texts that are not UTF-8 (a hand-edited store, a path in a log line)
// come out with U+FFFD in place of the bad bytes instead of failing the whole report.
std::string reportText(const nlohmann::json& report);

}  // namespace app
