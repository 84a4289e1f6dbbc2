// `quorvane play` with a window: what happens on a machine without a display.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_quorvane.h"

namespace {

using qvtest::Output;
using qvtest::runQuorvane;

// Runs the program's play command as a separate process with the display variables stripped, then
// checks its exit code and output. Each test has a temporary folder named after itself, which
// holds both the program's data and the screenshot.
struct WindowCli : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("qv_wcli_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was cut short can leave this folder behind, and an old shot.png in it would
    // satisfy the exists check.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string data() const { return " --data-dir " + (dir / "data").string(); }
};

constexpr const char* kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";

TEST_F(WindowCli, WithoutADisplayPlaySaysSoInOneLineAndOnlyAScreenshotRunsOffScreen) {
  // `timeout` turns the old failure, a game running on invisibly, into a clear one.
  const Output play = runQuorvane("play" + data(), std::string("timeout 30 ") + kNoDisplay);
  EXPECT_EQ(play.code, 1) << play.text;
  EXPECT_EQ(play.text,
            "quorvane: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); to play without a window use "
            "--headless\n");

  // env applies its -u options before assignments, so this run has DISPLAY set to a display that
  // nothing is expected to serve, and the message must differ.
  const Output named = runQuorvane("play" + data(), std::string("timeout 30 ") + kNoDisplay + " DISPLAY=:97");
  EXPECT_EQ(named.code, 1) << named.text;
  EXPECT_NE(named.text.find("no display server answers"), std::string::npos) << named.text;
  EXPECT_NE(named.text.find("--headless"), std::string::npos) << named.text;

  // The same stripped environment must not stop a capture.
  const std::filesystem::path shot = dir / "shot.png";
  const Output capture = runQuorvane("play" + data() + " --screenshot " + shot.string() + " --at 0.2",
                                     std::string("timeout 60 ") + kNoDisplay);
  EXPECT_EQ(capture.code, 0) << capture.text;
  EXPECT_TRUE(std::filesystem::exists(shot)) << capture.text;
}

}  // namespace
