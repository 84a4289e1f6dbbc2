// Every shipped mission played to its completed panel by the bot through the real executable, on two seeds, each
// within a bound of game time; a survival run to the fifth wave. Each report's figures agree with each other and
// with the saved progress the run found and left.
#include <gtest/gtest.h>

#include "tests/support/run_quorvane.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/levels/level_file.h"

namespace {

namespace fs = std::filesystem;

// Game time a mission may take the bot, s: the longest shipped mission takes it well under a minute.
constexpr double kMissionBound = 100.0;
// Game time a survival run gets to reach the fifth wave (3 + 5 + 8 + 10 kills before it), s.
constexpr double kSurvivalSeconds = 110.0;

fs::path missionPath(int slot) {
  return fs::path(QUORVANE_SOURCE_DIR) / "content" / game::levels::missionFileName(slot);
}

int storedInt(const nlohmann::json& prefs, const char* key, int fallback = 0) {
  const auto it = prefs.find(key);
  return it != prefs.end() ? (*it)["value"].get<int>() : fallback;
}

std::string widgetText(const nlohmann::json& report, const std::string& path) {
  const nlohmann::json* w = qvtest::widget(report, path);
  return w != nullptr ? (*w)["text"].get<std::string>() : "<no widget " + path + ">";
}

struct Playthrough : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(t->test_suite_name()) + "_" + t->name();
    for (char& ch : name)
      if (ch == '/') ch = '_';
    dir = fs::temp_directory_path() / ("qv_play_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  qvtest::Run play(const std::string& args) {
    return qvtest::runWithReport("play --headless --bot " + args + " --data-dir " + (dir / "data").string(),
                                 dir / "report.json");
  }
};

struct MissionCase {
  int slot;
  int seed;
};
void PrintTo(const MissionCase& c, std::ostream* os) { *os << "mission " << c.slot << " seed " << c.seed; }

class MissionPlaythrough : public Playthrough, public ::testing::WithParamInterface<MissionCase> {};

TEST_P(MissionPlaythrough, TheBotCompletesItWithinTheBound) {
  const MissionCase c = GetParam();
  std::error_code ec;
  if (!fs::is_regular_file(missionPath(c.slot), ec)) GTEST_SKIP() << "slot " << c.slot << " ships no mission yet";
  const game::levels::LevelParse level = game::levels::loadLevel(missionPath(c.slot));
  ASSERT_TRUE(level) << level.errors.front();

  const qvtest::Run run =
      play("--mode mission --level " + std::to_string(c.slot) + " --seconds " +
           std::to_string(static_cast<int>(kMissionBound) + 20) + " --seed " + std::to_string(c.seed));
  ASSERT_EQ(run.out.code, 0) << run.out.text;
  const nlohmann::json& r = run.report;
  ASSERT_EQ(r.value("panel", nlohmann::json()), "completed") << run.out.text;
  EXPECT_EQ(r["bot"]["state"], "completed");
  EXPECT_LT(r["time"].get<double>(), kMissionBound);
  // Every enemy the mission counts was killed, and the HUD's end panel says what the report says.
  const int enemies = level.level->countedEnemies();
  EXPECT_EQ(r["kills"], enemies);
  EXPECT_EQ(widgetText(r, "Canvas/Panels/EndBackdrop/Kills"), std::to_string(enemies));
  // A fresh store: the completion unlocked the next mission and paid 200 on top of what the shop's videos
  // (100 each) and cash reloads (-100 each) moved; the panel shows the balance that was saved.
  EXPECT_TRUE(r["prefs_before"].empty());
  EXPECT_EQ(storedInt(r["prefs"], "LevelUnlocked"), c.slot + 1);
  const int cash = storedInt(r["prefs"], "TotalCash");
  EXPECT_EQ(widgetText(r, "Canvas/Panels/Completed/Cash"), std::to_string(cash));
  EXPECT_GE(cash, 200);
  EXPECT_EQ((cash - 200) % 100, 0);
  // The bot won it fighting: at most one revive on the way.
  EXPECT_LE(r["bot"]["revive_videos"].get<int>(), 1);
}

std::vector<MissionCase> missionCases() {
  std::vector<MissionCase> out;
  for (int slot = 0; slot < game::levels::kMissionSlots; ++slot)
    for (int seed : {1, 2}) out.push_back({slot, seed});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, MissionPlaythrough, ::testing::ValuesIn(missionCases()),
                         [](const ::testing::TestParamInfo<MissionCase>& p) {
                           char name[32];
                           std::snprintf(name, sizeof name, "Mission%02dSeed%d", p.param.slot, p.param.seed);
                           return std::string(name);
                         });

TEST_F(Playthrough, ASecondMissionPlayedOnTheSameStoreKeepsWhatTheFirstEarned) {
  const qvtest::Run first = play("--mode mission --level 0 --seconds 90 --seed 3");
  ASSERT_EQ(first.report.value("panel", nlohmann::json()), "completed") << first.out.text;
  const qvtest::Run second = play("--mode mission --level 1 --seconds 120 --seed 3");
  ASSERT_EQ(second.report.value("panel", nlohmann::json()), "completed") << second.out.text;
  // The second run found exactly what the first left, and added its own payout to it.
  EXPECT_EQ(second.report["prefs_before"], first.report["prefs"]);
  EXPECT_EQ(storedInt(second.report["prefs"], "LevelUnlocked"), 2);
  EXPECT_GE(storedInt(second.report["prefs"], "TotalCash"), storedInt(first.report["prefs"], "TotalCash") + 200 - 300);
  EXPECT_EQ(widgetText(second.report, "Canvas/Panels/Completed/Cash"),
            std::to_string(storedInt(second.report["prefs"], "TotalCash")));
}

class SurvivalPlaythrough : public Playthrough, public ::testing::WithParamInterface<int> {};

TEST_P(SurvivalPlaythrough, TheBotReachesTheFifthWave) {
  const qvtest::Run run = play("--mode survival --seconds " + std::to_string(static_cast<int>(kSurvivalSeconds)) +
                               " --seed " + std::to_string(GetParam()));
  ASSERT_EQ(run.out.code, 0) << run.out.text;
  const nlohmann::json& r = run.report;
  EXPECT_GE(r.value("wave", 0), 5) << "kills " << r.value("kills", 0);
  // Waves 1 to 4 (3, 5, 8, 10 enemies) were all killed before the fifth could start.
  EXPECT_GE(r.value("kills", 0), 26);
  EXPECT_NE(r.value("panel", nlohmann::json()), "failed");
  EXPECT_NE(r["bot"]["state"], "failed");
}

INSTANTIATE_TEST_SUITE_P(Arena, SurvivalPlaythrough, ::testing::Values(1, 2));

}  // namespace
