// The file cache: entries come back only whole and for their own key; anything else is a miss, and a folder
// that cannot be written only loses the cache.
#include "platform/engine/base/file_cache.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using engine::FileCache;

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class FileCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qv_file_cache_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    cache.setFolder(dir / "cache");
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  FileCache cache;
};

TEST_F(FileCacheTest, EntriesComeBackForTheirKindAndKeyOnly) {
  const std::vector<uint8_t> payload = bytesOf("a baked mesh");
  ASSERT_TRUE(cache.write("nav", 42, payload));
  EXPECT_EQ(cache.read("nav", 42), payload);
  EXPECT_FALSE(cache.read("nav", 43));
  EXPECT_FALSE(cache.read("sounds", 42));
  // A second write replaces the entry; an empty payload is an entry too.
  ASSERT_TRUE(cache.write("nav", 42, {}));
  EXPECT_EQ(cache.read("nav", 42), std::vector<uint8_t>{});
  // Another cache on the same folder (a later run) sees the same entries.
  EXPECT_EQ(FileCache(dir / "cache").read("nav", 42), std::vector<uint8_t>{});
}

TEST_F(FileCacheTest, DamagedOrForeignEntriesMiss) {
  const std::vector<uint8_t> payload = bytesOf("sixteen samples!");
  ASSERT_TRUE(cache.write("sounds", 7, payload));
  const fs::path entry = cache.entryPath("sounds", 7);
  const std::vector<uint8_t> good = readFile(entry);
  ASSERT_EQ(good.size(), 32 + payload.size());

  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"header only, cut", [](auto& b) { b.resize(20); }},
      {"payload cut", [](auto& b) { b.pop_back(); }},
      {"a byte after the payload", [](auto& b) { b.push_back(0); }},
      {"payload byte flipped", [](auto& b) { b[40] ^= 0x01; }},
      {"checksum flipped", [](auto& b) { b[24] ^= 0x80; }},
      {"bad magic", [](auto& b) { b[0] = 'X'; }},
      {"another format version", [](auto& b) { b[4] = 9; }},
      {"another key's entry under this name", [](auto& b) { b[8] ^= 0x01; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    writeFile(entry, bytes);
    EXPECT_FALSE(cache.read("sounds", 7));
    // Writing again heals it.
    ASSERT_TRUE(cache.write("sounds", 7, payload));
    EXPECT_EQ(cache.read("sounds", 7), payload);
  }
}

TEST_F(FileCacheTest, SomethingOtherThanAFileInPlaceMisses) {
  const fs::path entry = cache.entryPath("nav", 1);
  fs::create_directories(entry);  // a folder where the entry would be
  EXPECT_FALSE(cache.read("nav", 1));
  EXPECT_FALSE(cache.write("nav", 1, bytesOf("x")));
  fs::remove(entry);
  // A FIFO must not block the reader.
  ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
  EXPECT_FALSE(cache.read("nav", 1));
}

TEST_F(FileCacheTest, WithoutAUsableFolderNothingIsKept) {
  FileCache off;
  EXPECT_FALSE(off.enabled());
  EXPECT_FALSE(off.write("nav", 1, bytesOf("x")));
  EXPECT_FALSE(off.read("nav", 1));

  // A folder that cannot be made (its parent is a file) fails the write and leaves no trace.
  fs::create_directories(dir);
  writeFile(dir / "file", bytesOf("not a folder"));
  FileCache blocked(dir / "file" / "cache");
  EXPECT_FALSE(blocked.write("nav", 1, bytesOf("x")));
  EXPECT_FALSE(blocked.read("nav", 1));
  EXPECT_EQ(readFile(dir / "file"), bytesOf("not a folder"));
}

TEST_F(FileCacheTest, OldestEntriesGoBeyondTheLimit) {
  const size_t total = FileCache::kMaxEntriesPerKind + 5;
  for (uint64_t key = 1; key <= total; ++key) {
    ASSERT_TRUE(cache.write("nav", key, bytesOf(std::to_string(key))));
    // Entries written in the same clock tick would tie; age them apart.
    fs::last_write_time(cache.entryPath("nav", key),
                        fs::file_time_type::clock::now() - std::chrono::minutes(10 * (total - key)));
  }
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir / "cache" / "nav")) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, FileCache::kMaxEntriesPerKind);
  for (uint64_t key = 1; key <= 5; ++key) EXPECT_FALSE(cache.read("nav", key)) << key;
  for (uint64_t key = 6; key <= total; ++key) EXPECT_TRUE(cache.read("nav", key)) << key;
  // Other kinds are counted apart.
  ASSERT_TRUE(cache.write("sounds", 1, bytesOf("1")));
  EXPECT_TRUE(cache.read("sounds", 1));
}

TEST(ContentHash, EveryInputByteAndEveryBoundaryCounts) {
  using engine::ContentHash;
  EXPECT_NE(ContentHash().text("ab").text("c").digest(), ContentHash().text("a").text("bc").digest());
  EXPECT_NE(ContentHash().value(1.0f).digest(), ContentHash().value(1.0000001f).digest());
  EXPECT_EQ(ContentHash().value(3).text("x").digest(), ContentHash().value(3).text("x").digest());
  const std::vector<int> a{1, 2}, b{1, 2, 0};
  EXPECT_NE(ContentHash().values(std::span<const int>(a)).digest(),
            ContentHash().values(std::span<const int>(b)).digest());
}

}  // namespace
