// Saved progress: a typed key-value store (32-bit int, 32-bit float, text) on SQLite, read from memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The order matches StoreValue's alternatives.
enum class StoreType { Int, Float, Text };

using StoreValue = std::variant<int32_t, float, std::string>;

StoreType storeTypeOf(const StoreValue& value);
// "int", "float", "text".
std::string_view storeTypeName(StoreType type);
// Accepts exactly the names storeTypeName gives.
std::optional<StoreType> parseStoreType(std::string_view name);
// Parses a command-line value of the given type: a whole decimal int32, a finite float, or any text.
std::optional<StoreValue> parseStoreValue(StoreType type, std::string_view text);
// Ints in decimal, floats in the shortest text that reads back to the same float, text verbatim.
std::string storeValueText(const StoreValue& value);

struct StoreEntry {
  std::string key;
  StoreValue value;
  StoreType type() const { return storeTypeOf(value); }
};

struct StoreDef {
  // File created inside the folder given to Store::open.
  std::string fileName = "progress.db";
  // How long a write waits for another process (e.g. `quorvane prefs set`) holding the file's lock,
  // in milliseconds; 0 fails at once. A write that still cannot proceed fails and returns false.
  int busyTimeoutMs = 1000;
};

// Reads are served from an in-memory copy; every set writes through to disk and is durable (WAL,
// synchronous=FULL) when it returns true. Main thread only.
class Store {
 public:
  struct OpenResult {
    std::unique_ptr<Store> store;  // null on failure
    std::string error;             // names the file or folder and the cause
  };

  // Creates the folder if needed and opens (or creates) the store file in it. A file that is not a
  // usable database (garbage, truncated, failed integrity check, foreign schema) is renamed to
  // `<file>.corrupt-<UTC timestamp>` with one error log line naming both paths, and a fresh store
  // takes its place. Failures that say nothing about the file's contents (no permission, locked,
  // disk full) leave it alone and return an error.
  static OpenResult open(const std::filesystem::path& folder, const StoreDef& def = {});
  // A store that keeps values in memory only; for tests that do not care about disk.
  static std::unique_ptr<Store> openInMemory();

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // A key never written, or holding another type, reads as 0, 0.0f or the empty text.
  int32_t getInt(std::string_view key) const;
  float getFloat(std::string_view key) const;
  std::string getText(std::string_view key) const;
  bool hasKey(std::string_view key) const;
  // The stored value with its type, for callers that do not know the type (`prefs get`).
  std::optional<StoreValue> find(std::string_view key) const;

  // Returns false, logging an error that names the key, when the write fails; memory and disk then
  // both keep the previous value. A set may change the type a key holds. Empty keys and NaN floats
  // are refused the same way (SQLite would turn a NaN into NULL).
  bool setInt(std::string_view key, int32_t value);
  bool setFloat(std::string_view key, float value);
  bool setText(std::string_view key, std::string_view value);
  bool set(std::string_view key, const StoreValue& value);

  // Every key with its type and value, sorted by key.
  std::vector<StoreEntry> list() const;
  // The database file; empty for an in-memory store.
  const std::filesystem::path& path() const { return path_; }

 private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, StoreValue, KeyHash, std::equal_to<>>;

  Store() = default;
  const StoreValue* lookup(std::string_view key) const;

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  Map values_;
};

// `$XDG_DATA_HOME/quorvane`, else `~/.local/share/quorvane`.
std::filesystem::path defaultDataFolder();

}  // namespace engine
