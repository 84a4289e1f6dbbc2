// Cash and gun choices from a tampered store, on the real executable: the payout saturates at the 32-bit limit,
// a negative balance shows as 0 and is left alone until the player earns, and an out-of-range "SelectedGun" still
// puts an owned gun in the player's hands, so the mission can be won.
#include <gtest/gtest.h>

#include <climits>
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
using qvtest::widget;

struct CashCli : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = qvtest::freshTempFolder("qv_cash_cli_");
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override { fs::remove_all(dir); }

  // A fresh data folder holding `stored` (key, int) pairs, then one run with `args`; its report.
  nlohmann::json run(const std::string& name, const std::vector<std::pair<std::string, int>>& stored,
                     const std::string& args) {
    const std::string data = " --data-dir " + (dir / name).string();
    for (const auto& [key, value] : stored)
      EXPECT_EQ(runQuorvane("prefs set " + key + " int " + std::to_string(value) + data).code, 0) << key;
    const fs::path report = dir / (name + ".json");
    const qvtest::Run r = qvtest::runWithReport("play --headless " + args + data, report);
    EXPECT_EQ(r.out.code, 0) << name << "\n" << r.out.text;
    return r.report;
  }
  static std::string text(const nlohmann::json& r, const std::string& path) {
    const nlohmann::json* w = widget(r, path);
    return w != nullptr ? (*w)["text"].get<std::string>() : "<no widget " + path + ">";
  }
  static int count(const nlohmann::json& r, const std::string& line) {
    int n = 0;
    for (const std::string& l : r["log"].get<std::vector<std::string>>()) n += l == line;
    return n;
  }
};

constexpr const char* kWin = "--bot --mode mission --level 0 --seconds 60 --seed 1";

TEST_F(CashCli, TheMissionPayoutSaturatesAndANegativeBalanceCountsAsZero) {
  struct Case {
    const char* name;
    int stored;
    int paid;  // "TotalCash" after the payout
  };
  const Case cases[] = {
      {"near_the_top", 2147483600, INT_MAX}, {"at_the_top", INT_MAX, INT_MAX}, {"ordinary", 1000, 1200},
      {"tampered_negative", -500, 200},      {"most_negative", INT_MIN, 200},
  };
  for (const Case& c : cases) {
    const nlohmann::json r = run(c.name, {{"TotalCash", c.stored}}, kWin);
    EXPECT_EQ(count(r, "Complete lvl"), 1) << c.name;
    EXPECT_EQ(r["prefs"]["TotalCash"]["value"], c.paid) << c.name;
    EXPECT_EQ(r["prefs"]["LevelUnlocked"]["value"], 1) << c.name;
    EXPECT_EQ(text(r, "Canvas/Panels/Completed/Cash"), std::to_string(c.paid)) << c.name;
  }
}

TEST_F(CashCli, ANegativeBalanceShowsAsZeroAndIsNotRewrittenByShowingIt) {
  for (const int stored : {-500, INT_MIN}) {
    const std::string name = "menu" + std::to_string(stored);
    const nlohmann::json r = run(name, {{"TotalCash", stored}}, "--seconds 4");
    EXPECT_EQ(r["scene"]["name"], "MainMenu") << stored;
    EXPECT_EQ(text(r, "Canvas/Cash"), "0") << stored;
    EXPECT_EQ(r["prefs"]["TotalCash"]["value"], stored);
  }
}

TEST_F(CashCli, AnOutOfRangeSelectedGunFallsBackToAnOwnedGunAndTheMissionIsWon) {
  for (const int chosen : {-1, 5, 7, INT_MAX, INT_MIN}) {
    const std::string name = "gun" + std::to_string(chosen);
    const nlohmann::json r = run(name, {{"SelectedGun", chosen}, {"Gun0", 1}}, kWin);
    EXPECT_EQ(count(r, "WeaponSystemControll: SelectedGun " + std::to_string(chosen) +
                           " is outside guns 0..4; carrying gun 0"),
              1)
        << chosen;
    EXPECT_EQ(count(r, "Complete lvl"), 1) << chosen;
    EXPECT_EQ(r["prefs"]["TotalCash"]["value"], 200) << chosen;
    EXPECT_EQ(r["prefs"]["SelectedGun"]["value"], chosen) << "the stored choice is left as it is";
  }
}

}  // namespace
