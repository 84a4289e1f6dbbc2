// A store file that is not a usable database is moved aside (never deleted) and a fresh store takes its place.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/store/store.h"
#include "tests/platform/engine/store/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::Store;
using engine::testing::TempFolder;

// Plants an unusable file where the store keeps its database, opens the folder with Store::open
// and checks that the bad bytes survive under another name while an empty store works in their
// place. A table of maker functions supplies the bad files, and the first test runs every one
// through the same steps. Their order matters: the bytes are read before the open, because
// afterwards the path holds the new database, and the log is cleared before each open so that its
// entries belong to that open alone. The second test spoils the same path twice in a row and
// checks that neither moved file replaces the other.
std::string readBytes(const fs::path& p) {
  std::string bytes(static_cast<size_t>(fs::file_size(p)), '\0');
  std::ifstream(p, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<fs::path> asideFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().starts_with("progress.db.corrupt-")) out.push_back(e.path());
  }
  // Directory iteration has no defined order, so sorting keeps the result the same from run to
  // run.
  std::sort(out.begin(), out.end());
  return out;
}

void execSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Each maker leaves a bad file at the given path.
struct CorruptCase {
  const char* name;
  void (*make)(const fs::path& file);
};

void garbage(const fs::path& file) {
  engine::Random rng(7);
  std::string bytes(8192, '\0');
  for (char& c : bytes) c = static_cast<char>(rng.range(0, 256));
  writeBytes(file, bytes);
}

void truncatedDatabase(const fs::path& file) {
  {
    Store::OpenResult r = Store::open(file.parent_path());
    ASSERT_TRUE(r.store) << r.error;
    // The values alone come to 2000 x 100 = 200,000 bytes, so the table spans many pages and
    // cutting the file in half surely removes some of them.
    for (int i = 0; i < 2000; ++i) r.store->setText("key" + std::to_string(i), std::string(100, 'v'));
  }  // closing checkpoints the WAL into the file
  // A leftover WAL could still hold the rows, and cutting the main file would then prove little.
  ASSERT_FALSE(fs::exists(file.string() + "-wal"));
  // The first half keeps the SQLite header, so the file still looks like a database but is shorter
  // than the size its header records.
  fs::resize_file(file, fs::file_size(file) / 2);
}

void textFile(const fs::path& file) { writeBytes(file, "TotalCash=1000\nLevelUnlocked=3\n"); }

// SQLite itself opens this file without complaint; only the table is wrong, as it has no type
// column.
void foreignSchema(const fs::path& file) {
  execSql(file, "CREATE TABLE kv(key TEXT PRIMARY KEY, value); INSERT INTO kv VALUES('TotalCash', '42');");
}

// Our three columns, but no primary key: the upsert cannot work on it. Left in rollback-journal mode, so
// switching it to WAL before the check would show in the moved file's bytes.
void noPrimaryKey(const fs::path& file) {
  execSql(file,
          "CREATE TABLE kv(key TEXT NOT NULL, type INTEGER NOT NULL, value ANY) STRICT;"
          "INSERT INTO kv VALUES('TotalCash', 1, 5000);");
}

// The columns and key match the store's, but without STRICT SQLite would accept text that is no
// number in the INTEGER type column.
void notStrict(const fs::path& file) {
  execSql(file,
          "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value ANY);"
          "INSERT INTO kv VALUES('TotalCash', 1, 5000);");
}

// Here the type code is stored as the text '1', not the integer 1.
void otherColumnTypes(const fs::path& file) {
  execSql(file,
          "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value ANY) STRICT;"
          "INSERT INTO kv VALUES('TotalCash', '1', 5000);");
}

const CorruptCase kCases[] = {
    {"garbage bytes", garbage},
    {"truncated database", truncatedDatabase},
    {"text file", textFile},
    {"table of another shape", foreignSchema},
    {"kv without a primary key", noPrimaryKey},
    {"kv not STRICT", notStrict},
    {"kv with another column type", otherColumnTypes},
};

TEST(StoreCorrupt, BadFileIsMovedAsideAndAFreshStoreWorks) {
  engine::LogSink::setEcho(false);
  for (const CorruptCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const fs::path file = dir.path() / "progress.db";
    c.make(file);
    // An ASSERT that fails inside a maker only returns from that maker, so the test has to stop
    // itself here.
    if (::testing::Test::HasFatalFailure()) return;
    const std::string badBytes = readBytes(file);
    // Cleared after the maker has run, since truncatedDatabase opens a store of its own and could
    // add entries.
    engine::LogSink::clear();

    Store::OpenResult r = Store::open(dir.path());
    ASSERT_TRUE(r.store) << r.error;
    EXPECT_TRUE(r.store->list().empty());

    const std::vector<fs::path> aside = asideFiles(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps kilobytes of binary out of the failure message, which
    // EXPECT_EQ would print.
    EXPECT_TRUE(readBytes(aside[0]) == badBytes) << "the moved file differs from the original";
    // <file>.corrupt-YYYYMMDDTHHMMSSZ
    const std::string suffix = aside[0].filename().string().substr(std::string("progress.db.corrupt-").size());
    // 8 date digits + 'T' + 6 time digits + 'Z' = 16 characters, which puts the 'T' at index 8.
    EXPECT_EQ(suffix.size(), 16u) << suffix;
    EXPECT_EQ(suffix[8], 'T');
    EXPECT_EQ(suffix.back(), 'Z');

    int lines = 0;
    for (const engine::LogEntry& e : engine::LogSink::entries()) {
      EXPECT_EQ(e.text.find('\n'), std::string::npos) << e.text;
      if (e.text.find(aside[0].string()) != std::string::npos) {
        ++lines;
        EXPECT_EQ(e.level, engine::LogLevel::Error);
        // The trailing space matters: the moved file's path begins with the original path, so
        // without it that path alone would satisfy the search.
        EXPECT_NE(e.text.find(file.string() + " "), std::string::npos) << e.text;
      }
    }
    EXPECT_EQ(lines, 1);

    EXPECT_TRUE(r.store->setInt("TotalCash", 200));
    // Closes the first connection, so the value read below has to come from the file.
    r.store.reset();
    engine::LogSink::clear();
    r = Store::open(dir.path());
    ASSERT_TRUE(r.store) << r.error;
    EXPECT_EQ(r.store->getInt("TotalCash"), 200);
    // A silent second open and an unchanged count of moved files show that the replacement passes
    // the same check the bad file failed.
    EXPECT_TRUE(engine::LogSink::entries().empty());
    EXPECT_EQ(asideFiles(dir.path()).size(), 1u);
  }
}

TEST(StoreCorrupt, SecondCorruptionInTheSameSecondGetsItsOwnName) {
  engine::LogSink::setEcho(false);
  TempFolder dir;
  const fs::path file = dir.path() / "progress.db";
  writeBytes(file, std::string(4096, 'a'));
  // The returned store is a temporary that closes at the end of this statement, before the file is
  // overwritten again.
  ASSERT_TRUE(Store::open(dir.path()).store);
  writeBytes(file, std::string(4096, 'b'));
  ASSERT_TRUE(Store::open(dir.path()).store);
  const std::vector<fs::path> aside = asideFiles(dir.path());
  ASSERT_EQ(aside.size(), 2u);
  // Both originals are kept, whatever names they got.
  std::vector<std::string> contents = {readBytes(aside[0]), readBytes(aside[1])};
  // Sorted by content, because the names need not tell which file was moved first.
  std::sort(contents.begin(), contents.end());
  EXPECT_TRUE(contents[0] == std::string(4096, 'a'));
  EXPECT_TRUE(contents[1] == std::string(4096, 'b'));
}

}  // namespace
