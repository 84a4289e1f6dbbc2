// Saved progress on SQLite: one STRICT table, write-through from an in-memory copy, corrupt files moved aside.
#include "platform/engine/store/store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/engine/base/log.h"
#include "platform/engine/base/short_text.h"

namespace engine {
namespace {

// Codes of the `type` column; the column exists so a row's meaning never depends on SQLite's own typing.
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeText = 3;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value ANY) STRICT";
// What pragma_table_info says of kSchema's columns: name, type, NOT NULL, primary-key position.
constexpr const char* kColumns = "key TEXT 1 1,type INTEGER 1 0,value ANY 0 0";
constexpr const char* kUpsert =
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

int typeCode(StoreType type) {
  switch (type) {
    case StoreType::Int:
      return kTypeInt;
    case StoreType::Float:
      return kTypeFloat;
    case StoreType::Text:
      return kTypeText;
  }
  return 0;
}

enum class Outcome {
  Ok,
  Unusable,  // the file's contents are not a store: move it aside
  Failed,    // the file could not be used for another reason: leave it alone
};

struct Attempt {
  Outcome outcome = Outcome::Failed;
  std::string reason;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
};

Outcome classify(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Outcome::Unusable : Outcome::Failed;
}

Attempt fail(sqlite3* db, Outcome outcome, const std::string& reason) {
  sqlite3_close(db);
  // SQLite's messages can span lines (an integrity check lists one problem per line).
  return Attempt{outcome, oneLine(reason, 400), nullptr, nullptr};
}

Attempt failSql(sqlite3* db, int rc, std::string_view what) {
  std::string reason = std::string(what) + ": " + sqlite3_errmsg(db);
  return fail(db, classify(rc), std::move(reason));
}

// Runs a statement that returns at most one interesting row and gives back its first column as text.
int queryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    out.clear();
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

// Reads one row into a value; a row whose type code and stored value disagree (a tampered file) is refused.
std::optional<StoreValue> rowValue(sqlite3_stmt* stmt) {
  const int code = sqlite3_column_int(stmt, 1);
  const int storage = sqlite3_column_type(stmt, 2);
  if (code == kTypeInt && storage == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return StoreValue{static_cast<int32_t>(v)};
  }
  if (code == kTypeFloat && storage == SQLITE_FLOAT) {
    const double v = sqlite3_column_double(stmt, 2);
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(FLT_MAX)) return std::nullopt;
    return StoreValue{static_cast<float>(v)};
  }
  if (code == kTypeText && storage == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
    const int bytes = sqlite3_column_bytes(stmt, 2);
    return StoreValue{std::string(text ? text : "", static_cast<size_t>(bytes))};
  }
  return std::nullopt;
}

template <typename Map>
Attempt tryOpen(const std::filesystem::path& file, const StoreDef& def, Map& values) {
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return fail(db, classify(rc), "open: " + reason);
  }
  sqlite3_busy_timeout(db, def.busyTimeoutMs);

  // Nothing may be written before the file is known to be ours and writable: a foreign or damaged file is
  // moved aside exactly as it was, and a store that cannot be written is refused rather than played
  // without saving.
  if (sqlite3_db_readonly(db, "main") == 1) return fail(db, Outcome::Failed, "the file is read-only");
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0) {
    return fail(db, Outcome::Failed, "the folder " + folder.string() + " is not writable");
  }

  std::string result;
  rc = queryText(db, "PRAGMA integrity_check", result);
  if (rc != SQLITE_OK) return failSql(db, rc, "integrity check");
  if (result != "ok") return fail(db, Outcome::Unusable, "integrity check: " + result);

  rc = queryText(db, "SELECT strict FROM pragma_table_list WHERE schema = 'main' AND name = 'kv'", result);
  if (rc != SQLITE_OK) return failSql(db, rc, "schema");
  if (!result.empty()) {
    if (result != "1") return fail(db, Outcome::Unusable, "table kv is not STRICT");
    // Name, declared type, NOT NULL and primary-key position of each column, in order: the upsert needs
    // the key to be the primary key, and the loader needs the three columns it reads.
    rc = queryText(
        db,
        "SELECT group_concat(d, ',') FROM (SELECT name || ' ' || upper(type) || ' ' || \"notnull\" || ' ' || pk "
        "AS d FROM pragma_table_info('kv') ORDER BY cid)",
        result);
    if (rc != SQLITE_OK) return failSql(db, rc, "schema");
    if (result != kColumns) return fail(db, Outcome::Unusable, "table kv has the columns " + result);
  }

  rc = queryText(db, "PRAGMA journal_mode=WAL", result);
  if (rc != SQLITE_OK) return failSql(db, rc, "journal mode");
  if (result != "wal") {
    // Still durable with synchronous=FULL, only slower.
    logWarning("store: " + file.string() + " keeps journal mode '" + result + "' instead of WAL");
  }
  // Per connection, so on every open.
  rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failSql(db, rc, "synchronous");
  rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failSql(db, rc, "create table");

  sqlite3_stmt* select = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &select, nullptr);
  if (rc != SQLITE_OK) return failSql(db, rc, "read");
  values.clear();
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    if (std::optional<StoreValue> value = rowValue(select)) {
      values.insert_or_assign(std::move(key), std::move(*value));
    } else {
      logWarning("store: key " + quotedShort(key) + " in " + file.string() +
                 " holds a value that does not match its type; it reads as the default");
    }
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) {
    values.clear();
    return failSql(db, rc, "read");
  }

  sqlite3_stmt* upsert = nullptr;
  rc = sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr);
  if (rc != SQLITE_OK) return failSql(db, rc, "prepare write");
  return Attempt{Outcome::Ok, {}, db, upsert};
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Renames the file (and its WAL and shared-memory companions, so a stale WAL is never replayed onto the
// fresh store) to `<file>.corrupt-<stamp>`, adding `-N` if that name is taken.
bool moveAside(const std::filesystem::path& file, std::filesystem::path& aside, std::string& error) {
  namespace fs = std::filesystem;
  const std::string base = file.string() + ".corrupt-" + utcStamp();
  aside = base;
  std::error_code ec;
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)) && n < 1000; ++n) {
    aside = base + "-" + std::to_string(n);
  }
  fs::rename(file, aside, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path companion = file.string() + suffix;
    if (fs::exists(fs::symlink_status(companion, ec))) {
      fs::rename(companion, aside.string() + suffix, ec);
      if (ec) {
        error = "cannot move " + companion.string() + ": " + ec.message();
        return false;
      }
    }
  }
  return true;
}

std::filesystem::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return ".";
}

}  // namespace

StoreType storeTypeOf(const StoreValue& value) { return static_cast<StoreType>(value.index()); }

std::string_view storeTypeName(StoreType type) {
  switch (type) {
    case StoreType::Int:
      return "int";
    case StoreType::Float:
      return "float";
    case StoreType::Text:
      return "text";
  }
  return "?";
}

std::optional<StoreType> parseStoreType(std::string_view name) {
  for (StoreType t : {StoreType::Int, StoreType::Float, StoreType::Text}) {
    if (storeTypeName(t) == name) return t;
  }
  return std::nullopt;
}

std::optional<StoreValue> parseStoreValue(StoreType type, std::string_view text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  switch (type) {
    case StoreType::Int: {
      int32_t v = 0;
      const auto [ptr, ec] = std::from_chars(first, last, v);
      if (text.empty() || ec != std::errc() || ptr != last) return std::nullopt;
      return StoreValue{v};
    }
    case StoreType::Float: {
      float v = 0.0f;
      const auto [ptr, ec] = std::from_chars(first, last, v);
      if (text.empty() || ec != std::errc() || ptr != last || !std::isfinite(v)) return std::nullopt;
      return StoreValue{v};
    }
    case StoreType::Text:
      return StoreValue{std::string(text)};
  }
  return std::nullopt;
}

std::string storeValueText(const StoreValue& value) {
  if (const auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (const auto* f = std::get_if<float>(&value)) {
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, *f);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
  }
  return std::get<std::string>(value);
}

Store::OpenResult Store::open(const std::filesystem::path& folder, const StoreDef& def) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) {
    return {nullptr, "cannot create the data folder " + folder.string() + (ec ? ": " + ec.message() : "")};
  }
  const fs::path file = folder / def.fileName;

  std::unique_ptr<Store> store(new Store());
  Attempt attempt = tryOpen(file, def, store->values_);
  if (attempt.outcome == Outcome::Unusable) {
    fs::path aside;
    std::string moveError;
    if (!moveAside(file, aside, moveError)) {
      return {nullptr, "store " + file.string() + " is not a usable database (" + attempt.reason +
                           ") and could not be moved aside: " + moveError};
    }
    logError("store: " + file.string() + " is not a usable database (" + attempt.reason + "); moved it to " +
             aside.string() + " and started a fresh store");
    attempt = tryOpen(file, def, store->values_);
  }
  if (attempt.outcome != Outcome::Ok) {
    return {nullptr, "cannot open the store " + file.string() + ": " + attempt.reason};
  }
  store->path_ = file;
  store->db_ = attempt.db;
  store->upsert_ = attempt.upsert;
  store->busyTimeoutMs_ = def.busyTimeoutMs;
  store->writeWaitMs_ = def.writeWaitMs;
  sqlite3_busy_timeout(store->db_, def.writeWaitMs);
  return {std::move(store), {}};
}

std::unique_ptr<Store> Store::openInMemory() { return std::unique_ptr<Store>(new Store()); }

Store::~Store() {
  // A flush that already gave up (and said so) is not repeated on the way out.
  if (!pending_.empty() && !flushGaveUp_) flush();
  sqlite3_finalize(upsert_);
  sqlite3_close(db_);
}

const StoreValue* Store::lookup(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

int32_t Store::getInt(std::string_view key) const {
  const StoreValue* v = lookup(key);
  const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
  return i ? *i : 0;
}

float Store::getFloat(std::string_view key) const {
  const StoreValue* v = lookup(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : 0.0f;
}

std::string Store::getText(std::string_view key) const {
  const StoreValue* v = lookup(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string();
}

bool Store::hasKey(std::string_view key) const { return lookup(key) != nullptr; }

std::optional<StoreValue> Store::find(std::string_view key) const {
  const StoreValue* v = lookup(key);
  return v ? std::optional<StoreValue>(*v) : std::nullopt;
}

bool Store::setInt(std::string_view key, int32_t value) { return set(key, StoreValue{value}); }
bool Store::setFloat(std::string_view key, float value) { return set(key, StoreValue{value}); }
bool Store::setText(std::string_view key, std::string_view value) { return set(key, StoreValue{std::string(value)}); }

bool Store::set(std::string_view key, const StoreValue& value) {
  const StoreWrite one{key, value};
  return write(&one, 1);
}

bool Store::setMany(std::initializer_list<StoreWrite> writes) { return write(writes.begin(), writes.size()); }

bool Store::setMany(const std::vector<StoreWrite>& writes) { return write(writes.data(), writes.size()); }

bool Store::checkWrite(std::string_view key, const StoreValue& value) const {
  if (key.empty()) {
    logError("store: refused to save a value under an empty key");
    return false;
  }
  if (const float* f = std::get_if<float>(&value); f && !std::isfinite(*f)) {
    logError("store: refused to save " + storeValueText(value) + " under key " + quotedShort(key));
    return false;
  }
  return true;
}

void Store::remember(std::string_view key, const StoreValue& value) {
  if (const auto it = values_.find(key); it != values_.end()) {
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
}

bool Store::write(const StoreWrite* writes, size_t count) {
  flushGaveUp_ = false;
  for (size_t i = 0; i < count; ++i) {
    if (!checkWrite(writes[i].key, writes[i].value)) return false;
  }
  if (db_ == nullptr) {
    for (size_t i = 0; i < count; ++i) remember(writes[i].key, writes[i].value);
    return true;
  }
  std::string error;
  const WriteResult result = commit(writes, count, error);
  if (result == WriteResult::Failed) {
    std::string keys;
    for (size_t i = 0; i < count; ++i) keys += (i == 0 ? "" : ", ") + quotedShort(writes[i].key);
    logError("store: could not save key" + std::string(count == 1 ? " " : "s ") + keys + " to " + path_.string() +
             ": " + oneLine(error, 400));
    return false;
  }
  for (size_t i = 0; i < count; ++i) remember(writes[i].key, writes[i].value);
  if (result == WriteResult::Saved) return true;
  for (size_t i = 0; i < count; ++i) {
    const auto at = std::lower_bound(pending_.begin(), pending_.end(), writes[i].key);
    if (at != pending_.end() && *at == writes[i].key) continue;
    pending_.insert(at, std::string(writes[i].key));
    logWarning("store: " + path_.string() + " is locked by another program; key " + quotedShort(writes[i].key) +
               " is kept in memory and saved once the lock is gone");
  }
  return false;
}

Store::WriteResult Store::commit(const StoreWrite* writes, size_t count, std::string& error) {
  auto isBusy = [](int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; };
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return isBusy(rc) ? WriteResult::Waiting : WriteResult::Failed;
  }
  auto upsert = [this](std::string_view key, const StoreValue& value) {
    sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert_, 2, typeCode(storeTypeOf(value)));
    if (const auto* i = std::get_if<int32_t>(&value)) {
      sqlite3_bind_int(upsert_, 3, *i);
    } else if (const auto* fl = std::get_if<float>(&value)) {
      sqlite3_bind_double(upsert_, 3, static_cast<double>(*fl));
    } else {
      const std::string& text = std::get<std::string>(value);
      sqlite3_bind_text64(upsert_, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    const int stepRc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return stepRc;
  };
  // Keys still waiting from earlier sets go first, so the newest value of a key is the one written last.
  for (const std::string& key : pending_) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) break;
    if (const StoreValue* v = lookup(key)) rc = upsert(key, *v);
  }
  for (size_t i = 0; i < count && (rc == SQLITE_OK || rc == SQLITE_DONE); ++i)
    rc = upsert(writes[i].key, writes[i].value);
  if (rc == SQLITE_OK || rc == SQLITE_DONE) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return isBusy(rc) ? WriteResult::Waiting : WriteResult::Failed;
  }
  if (!pending_.empty()) {
    log("store: saved " + std::to_string(pending_.size()) + " waiting key" + (pending_.size() == 1 ? "" : "s") +
        " to " + path_.string());
    pending_.clear();
  }
  return WriteResult::Saved;
}

std::vector<std::string> Store::pendingKeys() const { return pending_; }

bool Store::retryPending() {
  if (pending_.empty()) return true;
  std::string error;
  return commit(nullptr, 0, error) == WriteResult::Saved;
}

bool Store::flush() {
  if (pending_.empty()) return true;
  sqlite3_busy_timeout(db_, busyTimeoutMs_);
  std::string error;
  const WriteResult result = commit(nullptr, 0, error);
  sqlite3_busy_timeout(db_, writeWaitMs_);
  if (result == WriteResult::Saved) return true;
  flushGaveUp_ = true;
  std::string keys;
  for (const std::string& key : pending_) keys += (keys.empty() ? "" : ", ") + quotedShort(key);
  logError("store: could not save key" + std::string(pending_.size() == 1 ? " " : "s ") + keys + " to " +
           path_.string() + ": " + oneLine(error, 400));
  return false;
}

std::vector<StoreEntry> Store::list() const {
  std::vector<StoreEntry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back(StoreEntry{key, value});
  std::sort(out.begin(), out.end(), [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; });
  return out;
}

std::filesystem::path defaultDataFolder() {
  // XDG asks to ignore relative values.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    return std::filesystem::path(xdg) / "quorvane";
  return homeFolder() / ".local" / "share" / "quorvane";
}

}  // namespace engine
