// Saved progress: a typed key-value store (32-bit int, 32-bit float, text) on SQLite, read from memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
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

// One key and its new value in a batch of writes (Store::setMany).
struct StoreWrite {
  std::string_view key;
  StoreValue value;
};

struct StoreDef {
  // File created inside the folder given to Store::open.
  std::string fileName = "progress.db";
  // How long open and flush wait for another process holding the file's lock, in milliseconds.
  int busyTimeoutMs = 1000;
  // How long a set waits for that lock; 0 (the default) never stalls a frame. A set that cannot get the
  // lock in time keeps its value in memory and is retried (see pendingKeys).
  int writeWaitMs = 0;
};

// Reads are served from an in-memory copy; every set writes through to disk and is durable (WAL,
// synchronous=FULL) when it returns true. A set that meets another process's write lock is not dropped:
// memory takes the value at once, the key waits in pendingKeys(), and it is written with the next set,
// retryPending() or flush(), in the same transaction as whatever else is waiting. Main thread only.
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

  // True when the value is on disk. A write that meets another process's lock returns false with the
  // value kept in memory and retried (a warning names the key). Any other failure (disk full, file size
  // limit, I/O error) logs an error naming the key and returns false; memory and disk then both keep the
  // previous value. A set may change the type a key holds. Empty keys and NaN or infinite floats are
  // refused the same way (SQLite would turn a NaN into NULL, and an infinity would not load back).
  bool setInt(std::string_view key, int32_t value);
  bool setFloat(std::string_view key, float value);
  bool setText(std::string_view key, std::string_view value);
  bool set(std::string_view key, const StoreValue& value);
  // Writes every key in one transaction: after a crash either all of them are on disk or none. A bad
  // key or value refuses the whole batch. Otherwise as set().
  bool setMany(std::initializer_list<StoreWrite> writes);
  bool setMany(const std::vector<StoreWrite>& writes);

  // Keys whose value in memory has not reached the disk yet (the file was locked), sorted.
  std::vector<std::string> pendingKeys() const;
  // One attempt, without waiting, to write the pending keys; true when none is left. Cheap when none is.
  bool retryPending();
  // Writes the pending keys, waiting up to StoreDef::busyTimeoutMs for the lock; true when none is left.
  // Logs one error naming the keys still unsaved. The destructor calls it.
  bool flush();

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

  enum class WriteResult { Saved, Waiting, Failed };

  Store() = default;
  const StoreValue* lookup(std::string_view key) const;
  bool checkWrite(std::string_view key, const StoreValue& value) const;
  bool write(const StoreWrite* first, size_t count);
  // One transaction with the pending keys and `writes`; on failure `error` holds SQLite's message.
  WriteResult commit(const StoreWrite* writes, size_t count, std::string& error);
  void remember(std::string_view key, const StoreValue& value);

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  int busyTimeoutMs_ = 1000;
  int writeWaitMs_ = 0;
  Map values_;
  std::vector<std::string> pending_;  // sorted, no duplicates
  bool flushGaveUp_ = false;
};

// `$XDG_DATA_HOME/quorvane`, else `~/.local/share/quorvane`.
std::filesystem::path defaultDataFolder();

}  // namespace engine
