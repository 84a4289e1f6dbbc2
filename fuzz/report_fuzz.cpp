// The report writer on any stored keys, texts and log lines (the input's NUL-separated fields): the text is always
// valid JSON, and every key and text that was valid UTF-8 comes back exactly.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/report_json.h"
#include "fuzz/fuzz_check.h"

namespace {

bool validUtf8(const std::string& s) {
  try {
    (void)nlohmann::json(s).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> fields;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty() && fields.size() < 64) {
    const size_t nul = rest.find('\0');
    fields.emplace_back(rest.substr(0, nul));
    rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  }
  // Pairs of fields are a key and its text; the first byte of the text picks its type. Every field is also a
  // log line.
  std::map<std::string, engine::StoreValue> stored;
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    const std::string& text = fields[i + 1];
    const int32_t n = static_cast<int32_t>(text.size() * 2654435761u);
    switch (text.empty() ? 0 : static_cast<unsigned char>(text[0]) % 3) {
      case 0:
        stored[fields[i]] = text;
        break;
      case 1:
        stored[fields[i]] = n;
        break;
      default:
        stored[fields[i]] = static_cast<float>(n) / 7.0f;
        break;
    }
  }
  std::vector<engine::StoreEntry> entries;
  for (const auto& [key, value] : stored) entries.push_back({key, value});

  nlohmann::json report;
  report["log"] = fields;
  report["prefs"] = app::prefsJson(entries);
  std::vector<std::string> keys;
  for (const auto& e : entries) keys.push_back(e.key);
  report["unsaved"] = keys;

  const std::string text = app::reportText(report);
  nlohmann::json back;
  try {
    back = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    qvfuzz::check(false, "the report is not valid JSON", e.what());
  }
  qvfuzz::check(back["log"].size() == fields.size(), "every log line is kept");
  for (size_t i = 0; i < fields.size(); ++i)
    if (validUtf8(fields[i])) qvfuzz::check(back["log"][i] == fields[i], "a UTF-8 log line comes back", fields[i]);
  // A key that is not UTF-8 is written with U+FFFD in place of its bad bytes, so it can land on the same name as
  // another key; only keys whose written name is unique are expected back.
  std::map<std::string, int> written;
  for (const auto& e : entries)
    ++written[nlohmann::json(e.key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)];
  for (const auto& e : entries) {
    const std::string* s = std::get_if<std::string>(&e.value);
    if (!validUtf8(e.key) || (s != nullptr && !validUtf8(*s))) continue;
    if (written[nlohmann::json(e.key).dump()] != 1) continue;
    qvfuzz::check(back["prefs"].contains(e.key), "a UTF-8 key comes back", e.key);
    if (s != nullptr) qvfuzz::check(back["prefs"][e.key]["value"] == *s, "a UTF-8 text comes back", *s);
  }
  return 0;
}
