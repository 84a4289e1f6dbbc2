// The store's value decoding on any input. The first byte picks what the rest is:
//   0: a command-line value (`prefs set KEY TYPE VALUE`): parsed values print and parse back to themselves;
//   1: rows written straight into a store file (any type code, any storage class, any bytes): the store opens
//      and holds only values that match their type, and saving them back changes nothing;
//   2: the bytes of the store file itself: opening never crashes; the store opens (a bad file moved aside) or
//      says why in one line.
#include <sqlite3.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz/fuzz_check.h"
#include "platform/engine/base/log.h"
#include "platform/engine/store/store.h"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
  static const fs::path dir = [] {
    // Memory-backed where there is such a folder: every store write syncs, and disk syncs would be most of the time.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "qv-store-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return fs::path(pattern);
  }();
  return dir;
}

void clearFolder() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder(), ec)) fs::remove_all(e.path(), ec);
}

// Reads from the input as it goes; past the end everything reads as zero.
struct Reader {
  std::string_view in;
  uint8_t byte() {
    if (in.empty()) return 0;
    const auto b = static_cast<uint8_t>(in[0]);
    in.remove_prefix(1);
    return b;
  }
  std::string_view bytes(size_t n) {
    n = std::min(n, in.size());
    const std::string_view out = in.substr(0, n);
    in.remove_prefix(n);
    return out;
  }
  int64_t int64() {
    int64_t v = 0;
    const std::string_view b = bytes(8);
    std::memcpy(&v, b.data(), b.size());
    return v;
  }
};

void commandLineValues(std::string_view text) {
  for (const engine::StoreType type : {engine::StoreType::Int, engine::StoreType::Float, engine::StoreType::Text}) {
    const std::optional<engine::StoreValue> v = engine::parseStoreValue(type, text);
    if (!v) continue;
    qvfuzz::check(engine::storeTypeOf(*v) == type, "parsed type");
    if (const float* f = std::get_if<float>(&*v)) qvfuzz::check(std::isfinite(*f), "a parsed float is finite");
    const std::string printed = engine::storeValueText(*v);
    qvfuzz::check(engine::parseStoreValue(type, printed) == v, "a value prints and parses back", printed);
  }
}

void rows(Reader r) {
  clearFolder();
  const fs::path file = folder() / "progress.db";
  {
    engine::Store::OpenResult made = engine::Store::open(folder());
    qvfuzz::check(made.store != nullptr, "a fresh store opens", made.error);
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)", -1, &insert, nullptr);
  for (int row = 0; row < 16 && !r.in.empty(); ++row) {
    const std::string_view key = r.bytes(r.byte() % 24);
    sqlite3_bind_text64(insert, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    sqlite3_bind_int(insert, 2, static_cast<int8_t>(r.byte()) % 5);
    switch (r.byte() % 5) {
      case 0:
        sqlite3_bind_int64(insert, 3, r.int64());
        break;
      case 1: {
        const int64_t bits = r.int64();
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        sqlite3_bind_double(insert, 3, d);
        break;
      }
      case 2: {
        const std::string_view text = r.bytes(r.byte() % 64);
        sqlite3_bind_text64(insert, 3, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
      }
      case 3: {
        const std::string_view blob = r.bytes(r.byte() % 16);
        sqlite3_bind_blob64(insert, 3, blob.data(), blob.size(), SQLITE_TRANSIENT);
        break;
      }
      default:
        sqlite3_bind_null(insert, 3);
        break;
    }
    sqlite3_step(insert);  // a row STRICT refuses is simply not there
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);

  std::vector<engine::StoreEntry> loaded;
  {
    engine::Store::OpenResult opened = engine::Store::open(folder());
    qvfuzz::check(opened.store != nullptr, "a store with any rows opens", opened.error);
    loaded = opened.store->list();
    for (size_t i = 0; i < loaded.size(); ++i) {
      if (i > 0) qvfuzz::check(loaded[i - 1].key < loaded[i].key, "list is sorted and unique");
      if (const float* f = std::get_if<float>(&loaded[i].value))
        qvfuzz::check(std::isfinite(*f) && std::fabs(*f) <= FLT_MAX, "a loaded float is finite");
      qvfuzz::check(opened.store->find(loaded[i].key) == loaded[i].value, "find agrees with list", loaded[i].key);
      if (!loaded[i].key.empty())
        qvfuzz::check(opened.store->set(loaded[i].key, loaded[i].value), "a loaded value saves", loaded[i].key);
    }
  }
  engine::Store::OpenResult again = engine::Store::open(folder());
  qvfuzz::check(again.store != nullptr, "reopen", again.error);
  const std::vector<engine::StoreEntry> reloaded = again.store->list();
  qvfuzz::check(reloaded.size() == loaded.size(), "saving back keeps every key");
  for (size_t i = 0; i < loaded.size(); ++i) {
    qvfuzz::check(reloaded[i].key == loaded[i].key && reloaded[i].value == loaded[i].value,
                  "saving back changes nothing", loaded[i].key);
  }
}

void fileBytes(std::string_view bytes) {
  clearFolder();
  std::ofstream(folder() / "progress.db", std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  engine::Store::OpenResult opened = engine::Store::open(folder());
  if (!opened.store) {
    qvfuzz::checkOneShortLine(opened.error, 2000, "store open error");
    return;
  }
  qvfuzz::check(opened.store->setInt("TotalCash", 200), "an opened store takes a write");
  opened.store.reset();
  engine::Store::OpenResult again = engine::Store::open(folder());
  qvfuzz::check(again.store != nullptr && again.store->getInt("TotalCash") == 200, "the write is kept", again.error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::LogSink::setEcho(false), true);
  (void)quiet;
  Reader r{std::string_view(reinterpret_cast<const char*>(data), size)};
  switch (r.byte() % 3) {
    case 0:
      commandLineValues(r.in);
      break;
    case 1:
      rows(r);
      break;
    default:
      fileBytes(r.in.substr(0, 1 << 16));
      break;
  }
  for (const engine::LogEntry& e : engine::LogSink::entries())
    qvfuzz::check(e.text.find('\n') == std::string::npos, "a store log line is one line", e.text);
  engine::LogSink::clear();
  return 0;
}
