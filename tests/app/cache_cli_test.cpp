// The cache of baked navigation meshes from outside: a run keeps it in its own data folder (or the user's cache
// folder without one), a later run plays the same match from it, and a damaged or unusable cache changes nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_quorvane.h"

namespace {

namespace fs = std::filesystem;
using qvtest::Output;
using qvtest::runQuorvane;

class CacheCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qv_cache_cli_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    // Nothing may reach the real user folders, whatever the test does.
    env = "env -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=" + (dir / "home").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // The state hash after two seconds of mission 0 with a fixed seed.
  std::string play(const std::string& dataDir, const std::string& extraEnv = "") {
    const fs::path report = dir / "report.json";
    fs::remove(report);
    const std::string data = dataDir.empty() ? "" : " --data-dir " + dataDir;
    const Output o = runQuorvane(
        "play --headless --mode mission --level 0 --seconds 2 --seed 11" + data + " --report " + report.string(),
        env + (extraEnv.empty() ? "" : " " + extraEnv));
    EXPECT_EQ(o.code, 0) << o.text;
    std::ifstream in(report);
    if (!in) return {};
    const nlohmann::json r = nlohmann::json::parse(in);
    for (const auto& line : r["log"]) EXPECT_EQ(line.get<std::string>().find("navigation"), std::string::npos) << line;
    return r["state_hash"].get<std::string>();
  }

  static std::vector<fs::path> files(const fs::path& folder) {
    std::vector<fs::path> out;
    if (!fs::is_directory(folder)) return out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file()) out.push_back(e.path());
    return out;
  }

  fs::path dir;
  std::string env;
};

TEST_F(CacheCli, ARunKeepsItsBakeInItsDataFolderAndALaterRunPlaysTheSameFromIt) {
  const fs::path data = dir / "data";
  const std::string first = play(data.string());
  ASSERT_FALSE(first.empty());
  const std::vector<fs::path> nav = files(data / "cache" / "nav");
  ASSERT_EQ(nav.size(), 1u);
  EXPECT_TRUE(files(dir / "home").empty());
  const auto size = fs::file_size(nav[0]);

  EXPECT_EQ(play(data.string()), first);
  EXPECT_EQ(files(data / "cache" / "nav"), nav);

  // Cut short: the next run bakes again, plays the same and leaves a whole entry behind.
  fs::resize_file(nav[0], size / 3);
  EXPECT_EQ(play(data.string()), first);
  EXPECT_EQ(fs::file_size(nav[0]), size);
}

TEST_F(CacheCli, AnUnusableCacheFolderOnlyCostsTheBake) {
  const fs::path data = dir / "data";
  fs::create_directories(data);
  std::ofstream(data / "cache") << "a file where the cache folder would be";
  const std::string hash = play(data.string());
  ASSERT_FALSE(hash.empty());
  EXPECT_EQ(play((dir / "other").string()), hash);
}

TEST_F(CacheCli, WithoutADataFolderTheUsersCacheFolderIsUsed) {
  const std::string xdg =
      "XDG_CACHE_HOME=" + (dir / "xdg-cache").string() + " XDG_DATA_HOME=" + (dir / "xdg-data").string();
  ASSERT_FALSE(play("", xdg).empty());
  EXPECT_EQ(files(dir / "xdg-cache" / "quorvane" / "nav").size(), 1u);
  EXPECT_TRUE(files(dir / "home").empty());
}

}  // namespace
