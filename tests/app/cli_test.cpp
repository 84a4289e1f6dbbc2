// The `quorvane` executable from outside: headless runs, reports, prefs, and clear errors.
#include <gtest/gtest.h>

#include "tests/support/run_quorvane.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <nlohmann/json.hpp>

namespace {

using qvtest::Output;
using qvtest::runQuorvane;
using qvtest::widget;

// Drives the executable through whole command lines and judges it by exit code, printed text and
// the JSON report it writes. Each test works in a folder named after itself, where data() places
// the preference store and report() reads results back. Commands within a test share that store,
// so what one saves the next one finds, and their order matters.
struct Cli : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("qv_cli_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was killed never reaches TearDown, so leftovers go first; old preferences would
    // change what the tests read.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Starts with a space so it can be appended straight to a command.
  std::string data() const { return " --data-dir " + (dir / "data").string(); }
  nlohmann::json report(const std::string& name) const { return qvtest::readReport(dir / name); }
};

// The shared runner never hands a test the report an earlier run left behind.
TEST_F(Cli, ARunThatWritesNoReportIsNotReadAsTheOneBefore) {
  const qvtest::Run good = qvtest::runWithReport("play --headless --frames 3" + data(), dir / "r.json");
  ASSERT_EQ(good.out.code, 0) << good.out.text;
  EXPECT_EQ(good.report["frames"], 3);
  // Uses the same report path on purpose: the three-frame report from the good run lies there, and
  // an empty result proves it was not read again.
  const qvtest::Run bad = qvtest::runWithReport("play --headless --frames 3 --no-such-flag" + data(), dir / "r.json");
  EXPECT_NE(bad.out.code, 0);
  EXPECT_TRUE(bad.report.empty()) << bad.report.dump();
}

TEST_F(Cli, HeadlessRunReachesTheMenuAndWritesTheReport) {
  // At 60 frames a second, 2.5 seconds make the 150 frames expected below.
  const Output o =
      runQuorvane("play --headless --seconds 2.5 --seed 7" + data() + " --report " + (dir / "r.json").string());
  ASSERT_EQ(o.code, 0) << o.text;
  const nlohmann::json r = report("r.json");
  EXPECT_EQ(r["scene"]["index"], 1);
  EXPECT_EQ(r["scene"]["name"], "MainMenu");
  EXPECT_EQ(r["frames"], 150);  // 60 fps default
  EXPECT_NEAR(r["time"].get<double>(), 2.5, 1e-6);
  const std::vector<std::string> log = r["log"].get<std::vector<std::string>>();
  const auto banner = std::find(log.begin(), log.end(), "Show Bnr");
  ASSERT_NE(banner, log.end());
  // The search starts at the first "Show Bnr", so a hide logged before it does not count.
  EXPECT_NE(std::find(banner, log.end(), "Hide Bnr"), log.end());  // the menu came after the splash
  EXPECT_TRUE(r["prefs"].is_object());
}

TEST_F(Cli, PrefsSetGetListRoundTripAndTheRunReportShowsThem) {
  ASSERT_EQ(runQuorvane("prefs set TotalCash int 450" + data()).code, 0);
  ASSERT_EQ(runQuorvane("prefs set Volume float 37.5" + data()).code, 0);
  // The value begins with a minus sign, yet it has to be stored as text and come back digit for
  // digit.
  ASSERT_EQ(runQuorvane("prefs set sysString text '-8585000000000000000'" + data()).code, 0);
  EXPECT_EQ(runQuorvane("prefs get TotalCash" + data()).text, "450\n");
  // Compares the whole output, so the tabs, the type names and the order of the keys are all fixed
  // here.
  EXPECT_EQ(runQuorvane("prefs list" + data()).text,
            "TotalCash\tint\t450\nVolume\tfloat\t37.5\nsysString\ttext\t-8585000000000000000\n");
  ASSERT_EQ(runQuorvane("play --headless --frames 3" + data() + " --report " + (dir / "r.json").string()).code, 0);
  const nlohmann::json r = report("r.json");
  EXPECT_EQ(r["prefs"]["TotalCash"]["type"], "int");
  EXPECT_EQ(r["prefs"]["TotalCash"]["value"], 450);
  EXPECT_EQ(r["frames"], 3);
}

// Code 2 means the input was refused; code 1 is expected only for the well-formed request for a
// key that was never stored.
struct BadCase {
  const char* args;
  int code;
  const char* mentions;
};

TEST_F(Cli, BadInputGetsOneClearLineAndANonZeroExit) {
  const BadCase cases[] = {
      {"play --headless --bogus", 2, "--bogus"},
      {"play --headless --seconds abc", 2, "--seconds"},
      {"play --headless --seconds 1 --frames 3", 2, "excludes"},
      {"play --headless --frames 1 --set ads.fill_rate=2", 2, "ads.fill_rate"},
      {"play --headless --frames 1 --set no.such.key=1", 2, "no.such.key"},
      {"play --headless --frames 1 --content-dir /nonexistent/qv", 2, "content folder /nonexistent/qv does not exist"},
      {"prefs set TotalCash int notanumber", 2, "notanumber"},
      {"prefs set TotalCash bigint 3", 2, "bigint"},
      {"prefs get NeverWritten", 1, "NeverWritten"},
      {"prefs frobnicate", 2, "frobnicate"},
  };
  for (const BadCase& c : cases) {
    const Output o = runQuorvane(std::string(c.args) + data());
    EXPECT_EQ(o.code, c.code) << c.args << "\n" << o.text;
    EXPECT_NE(o.text.find(c.mentions), std::string::npos) << c.args << "\n" << o.text;
    // Exactly one newline: the message ends its line and no usage text follows it.
    EXPECT_EQ(std::count(o.text.begin(), o.text.end(), '\n'), 1) << c.args << "\n" << o.text;
  }
}

TEST_F(Cli, HelpOnEveryCommand) {
  for (const char* cmd : {"--help", "play --help", "prefs --help"}) {
    const Output o = runQuorvane(cmd);
    EXPECT_EQ(o.code, 0) << cmd;
    EXPECT_NE(o.text.find("Usage"), std::string::npos) << cmd;
  }
}

TEST_F(Cli, SameSeedSameRun) {
  // The timed reward reads the local clock: pin it, or the two runs log different waits.
  const std::string base =
      "play --headless --seconds 3 --seed 11 --set clock.override=2024-05-01T09:30:00" + data() + " --report ";
  ASSERT_EQ(runQuorvane(base + (dir / "a.json").string()).code, 0);
  ASSERT_EQ(runQuorvane(base + (dir / "b.json").string()).code, 0);
  nlohmann::json a = report("a.json"), b = report("b.json");
  // Only what the runs found differs: the second starts from what the first saved.
  EXPECT_EQ(b["prefs_before"], a["prefs"]);
  // Makes sure the first run really saved something; otherwise the check above could pass with
  // nothing carried over.
  EXPECT_NE(a["prefs_before"], b["prefs_before"]);
  a.erase("prefs_before");
  b.erase("prefs_before");
  // With the starting preferences removed, everything else must match, including the preferences
  // at the end.
  EXPECT_EQ(a, b);
}

}  // namespace

namespace {

TEST_F(Cli, TheBannerShowsWhenTheLocalNetworkFillsItAndNotWithoutFill) {
  ASSERT_EQ(
      runQuorvane("play --headless --seconds 4 --seed 3" + data() + " --report " + (dir / "fill.json").string()).code,
      0);
  EXPECT_TRUE(widget(report("fill.json"), "AdOverlay/Banner") != nullptr);
  // Same seed and length as before, with only the fill switched off. The first run shows that the
  // widget path is right, so a null here means no banner.
  ASSERT_EQ(runQuorvane("play --headless --seconds 4 --seed 3 --set ads.viewer=nofill" + data() + " --report " +
                        (dir / "nofill.json").string())
                .code,
            0);
  EXPECT_FALSE(widget(report("nofill.json"), "AdOverlay/Banner") != nullptr);
}

}  // namespace
