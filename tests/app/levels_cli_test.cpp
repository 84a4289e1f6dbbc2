// Level content from the command line: `levels check` with its summary and problem lines, a mission file
// played from a temporary folder with --level-file (won by the bot), a bad one refused before the run, and the
// report's state hash: equal for one seed, different when one box moves by a centimetre.
#include <gtest/gtest.h>

#include "tests/support/run_quorvane.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using qvtest::Output;
using qvtest::runQuorvane;

// Runs the real executable against level files prepared in a per-test temporary folder, then
// judges its exit code, printed text and JSON report. Most tests take a shipped level as text,
// change one value in it, write the copy to the folder and pass its path to `levels check` or
// `play`. Each edit finds an exact piece of the shipped JSON, so changing that content means
// changing the search strings, record indices and line numbers here as well.
class LevelsCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qv_levels_cli_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids get reused, so a killed run may have left a folder of this name; old saves in it
    // would change the cash and report figures.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // An unreadable file gives an empty string. The edits in the tests then get npos from find, and
  // replace throws std::out_of_range, so the test fails instead of passing on unedited text.
  std::string shippedMission() {
    std::ifstream in(fs::path(QUORVANE_SOURCE_DIR) / "content/levels/mission00.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The temporary stream is destroyed at the end of its statement, so the text is flushed and
  // closed before the executable opens the path.
  fs::path write(const std::string& name, const std::string& text) {
    const fs::path p = dir / name;
    std::ofstream(p) << text;
    return p;
  }
  // `name` must differ between runs in a test and from the level files written there: "a" gives
  // the report a.json and the store a-data, so no run inherits another's progress.
  nlohmann::json play(const std::string& args, const std::string& name) {
    const fs::path report = dir / (name + ".json");
    const qvtest::Run r =
        qvtest::runWithReport("play --headless " + args + " --data-dir " + (dir / (name + "-data")).string(), report);
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function with a
    // return value.
    EXPECT_EQ(r.out.code, 0) << r.out.text;
    return r.report;
  }

  fs::path dir;
};

TEST_F(LevelsCli, CheckPrintsASummaryPerGoodLevelAndAProblemPerBadField) {
  const Output all = runQuorvane("levels check");
  EXPECT_EQ(all.code, 0) << all.text;
  // One line per shipped mission, in slot order, then the arena's.
  int missions = 0;
  // rfind with position 0 is a prefix test, so survival.json is not counted here; it is the + 1 in
  // the newline count below.
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(QUORVANE_SOURCE_DIR) / "content/levels"))
    missions += e.path().filename().string().rfind("mission", 0) == 0 ? 1 : 0;
  EXPECT_EQ(std::count(all.text.begin(), all.text.end(), '\n'), missions + 1) << all.text;
  EXPECT_EQ(all.text.rfind("Mission0: 3 enemies, objective pickup, 40 x 40 m\nMission1: ", 0), 0u) << all.text;
  const std::string arena = "Survival: 4 waves (3, 5, 8, 10), 8 spawn points, a 80 m route at 3 m/s, 64 x 64 m\n";
  // The min keeps the start index from wrapping below zero when the output is shorter than the
  // arena line; the comparison then fails instead of substr throwing.
  EXPECT_EQ(all.text.substr(all.text.size() - std::min(all.text.size(), arena.size())), arena);

  std::string misspelt = shippedMission();
  misspelt.replace(misspelt.find("\"eyeHeight\": 1.6"), 16, "\"eyeHeigth\": 1.6");
  const fs::path bad = write("misspelt.json", misspelt);
  const fs::path good = write("good.json", shippedMission());
  // The bad file comes first, to show that a problem sets exit code 1 without keeping the later
  // good file from getting its summary.
  const Output o = runQuorvane("levels check " + bad.string() + " " + good.string());
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.text.find(bad.string() + ": records[18].eyeHeigth: unknown field of a agent record (line 31)\n"),
            std::string::npos)
      << o.text;
  EXPECT_NE(o.text.find("Mission0: 3 enemies, objective pickup, 40 x 40 m\n"), std::string::npos) << o.text;

  const Output missing = runQuorvane("levels check " + (dir / "absent.json").string());
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.text.find("absent.json: cannot open the file"), std::string::npos) << missing.text;
}

TEST_F(LevelsCli, AMissionFileFromAnyFolderIsPlayedAndWonByTheBot) {
  const fs::path file = write("yard.json", shippedMission());
  const nlohmann::json r = play("--bot --seconds 60 --seed 1 --level-file " + file.string(), "won");
  const std::vector<std::string> log = r["log"].get<std::vector<std::string>>();
  EXPECT_NE(std::find(log.begin(), log.end(), "Complete lvl"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "bot: completed"), log.end());
  EXPECT_EQ(r["prefs"]["TotalCash"]["value"], 200);
}

TEST_F(LevelsCli, ABadMissionFileStopsTheRunWithTheChecksLines) {
  std::string text = shippedMission();
  // Only z changes, from -15 to -25, so the JSON stays well formed and the refusal comes from the
  // position, not the syntax.
  text.replace(text.find("\"position\": [0, 0, -15]"), 23, "\"position\": [0, 0, -25]");
  const fs::path file = write("off.json", text);
  const Output o = runQuorvane("play --headless --seconds 1 --level-file " + file.string() + " --data-dir " +
                               (dir / "data").string());
  EXPECT_EQ(o.code, 1);
  // Compared whole rather than searched: the problem line must be the only output, with nothing
  // printed by a started match.
  EXPECT_EQ(o.text, "quorvane: " + file.string() +
                        ": records[2].position: off the navigation mesh (off the floor or against a solid) (line 8)\n");
}

TEST_F(LevelsCli, WithModeSurvivalALevelFileIsPlayedAsTheArenaAfterItsCheck) {
  std::ifstream in(fs::path(QUORVANE_SOURCE_DIR) / "content/levels/survival.json");
  std::stringstream text;
  text << in.rdbuf();
  const std::string arena = text.str();
  ASSERT_FALSE(arena.empty());
  const std::string table = "\"waves\": [3, 5, 8, 10]";
  std::string shortTable = arena;
  // Two waves are one short of the minimum of three; the replaced length is that of the old table,
  // as the new one is shorter.
  shortTable.replace(shortTable.find(table), table.size(), "\"waves\": [3, 5]");
  const fs::path bad = write("short.json", shortTable);
  const Output o = runQuorvane("play --headless --seconds 1 --mode survival --level-file " + bad.string() +
                               " --data-dir " + (dir / "data").string());
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.text.find(bad.string() + ": records[1].waves: needs at least three waves"), std::string::npos) << o.text;

  std::string quick = arena;
  // Three waves is the smallest table the check accepts.
  quick.replace(quick.find(table), table.size(), "\"waves\": [2, 2, 2]");
  const nlohmann::json r =
      play("--seconds 9 --seed 2 --mode survival --level-file " + write("arena.json", quick).string(), "quick");
  // Without --bot nobody fights, so after 9 s the first wave is still on, with no kills and no end
  // panel.
  EXPECT_EQ(r["wave"], 1);
  EXPECT_EQ(r["kills"], 0);
  EXPECT_TRUE(r["panel"].is_null());
  // A mission file is no arena: it is refused naming what it lacks.
  const Output mission =
      runQuorvane("play --headless --seconds 1 --mode survival --level-file " +
                  write("yard.json", shippedMission()).string() + " --data-dir " + (dir / "data").string());
  EXPECT_EQ(mission.code, 1);
  EXPECT_NE(mission.text.find("records: needs a survival record"), std::string::npos) << mission.text;
}

TEST_F(LevelsCli, TheStateHashRepeatsForASeedAndSeesABoxMovedByACentimetre) {
  const fs::path same = write("same.json", shippedMission());
  std::string moved = shippedMission();
  // 3 to 3.01 m is the one centimetre; everything else in the file stays the same.
  moved.replace(moved.find("\"centre\": [3, 0.6, 12]"), 22, "\"centre\": [3.01, 0.6, 12]");
  const fs::path shifted = write("moved.json", moved);
  const std::string args = "--seconds 3 --seed 4 --level-file ";
  // `a` and `b` share file, seed and length but are separate processes with separate stores, so
  // equal hashes show that neither the process nor the data path leaks into the state.
  const std::string a = play(args + same.string(), "a")["state_hash"];
  const std::string b = play(args + same.string(), "b")["state_hash"];
  const std::string c = play(args + shifted.string(), "c")["state_hash"];
  EXPECT_EQ(a.size(), 16u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

}  // namespace
