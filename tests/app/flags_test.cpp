// Hostile flags on the real executable: numbers out of range, not numbers, empty paths. Each is refused with one
// short line and exit 2 before anything is opened, so neither the given nor the user's own folders are touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/run_quorvane.h"

namespace {

namespace fs = std::filesystem;
using qvtest::Output;
using qvtest::runQuorvane;

// Gives the executable command lines it must refuse, and a few at the edge of what it accepts,
// then checks both its output and the disk. Each test has a new folder with an empty home in it,
// and env() points the user's folders there. data() only names a folder without creating it, so
// its existence shows that a run got going.
struct Flags : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = qvtest::freshTempFolder("qv_flags_");
    // With an empty path, the home folder below would be created relative to the working
    // directory; a failed assertion here also skips the test body.
    ASSERT_FALSE(dir.empty());
    fs::create_directories(dir / "home");
  }
  void TearDown() override { fs::remove_all(dir); }
  // The user's folders point into the test folder, so a run that falls back to them shows up there.
  std::string env() const { return "HOME=" + (dir / "home").string() + " XDG_DATA_HOME= XDG_CONFIG_HOME= "; }
  std::string data() const { return " --data-dir " + (dir / "data").string(); }
};

// Holds std::string because some cases are joined with a long number at run time.
struct Refused {
  std::string args;
  std::string mentions;
};

TEST_F(Flags, BadNumbersAndEmptyPathsAreRefusedWithOneShortLine) {
  // Far too long for any integer type, and long enough to break the length limit below if a
  // message repeats it whole.
  const std::string huge(5000, '9');
  const Refused cases[] = {
      {"play --headless --seconds nan", "--seconds"},
      {"play --headless --seconds inf", "--seconds"},
      {"play --headless --seconds 1e308", "--seconds"},
      {"play --headless --seconds 10000001", "--seconds"},
      {"play --headless --seconds -1", "--seconds"},
      {"play --headless --frames 99999999999999999999", "--frames"},
      {"play --headless --frames 10000001", "--frames"},
      {"play --headless --frames 1.5", "--frames"},
      {"play --headless --frames " + huge, "--frames"},
      {"play --headless --frames 1 --seed -1", "--seed"},
      {"play --headless --frames 1 --seed 18446744073709551616", "--seed"},
      {"play --headless --frames 1 --seed 1e23", "--seed"},
      {"play --headless --frames 1 --seed 0x10", "--seed"},
      {"play --headless --frames 1 --seed ''", "--seed"},
      {"play --headless --frames 1 --mode mission --level -1", "--level"},
      {"play --headless --frames 1 --mode mission --level 2147483648", "--level"},
      {"play --headless --frames 1 --mode " + huge, "--mode"},
      {"play --at nan", "--at"},
      {"play --headless --frames 1 --data-dir ''", "--data-dir"},
      {"play --headless --frames 1 --settings ''", "--settings"},
      {"play --headless --frames 1 --report ''", "--report"},
      {"play --screenshot '' --at 1", "--screenshot"},
      {"play --headless --frames 1 --audio-out ''", "--audio-out"},
      {"play --window-size 10x10", "--window-size"},
      {"play --window-size 800", "--window-size"},
      {"play --window-size 800x600x2", "--window-size"},
      {"play --headless --frames 1 --window-size 800x600", "--window-size"},
      {"prefs list --data-dir ''", "--data-dir"},
      {"prefs set TotalCash int 1 --data-dir ''", "--data-dir"},
  };
  for (const Refused& c : cases) {
    // Keeps failure messages readable: the 5000-digit cases are cut to 80 characters and three
    // dots.
    const std::string args = c.args.size() > 80 ? c.args.substr(0, 80) + "..." : c.args;
    // The data folder is only given where the case does not give its own.
    const bool ownDataDir = c.args.find("--data-dir") != std::string::npos;
    // A second --data-dir after an empty one would blur which of the two the program judged.
    const Output o = runQuorvane(c.args + (ownDataDir ? "" : data()), env());
    EXPECT_EQ(o.code, 2) << args << "\n" << o.text;
    EXPECT_NE(o.text.find(c.mentions), std::string::npos) << args << "\n" << o.text;
    EXPECT_EQ(std::count(o.text.begin(), o.text.end(), '\n'), 1) << args << "\n" << o.text;
    EXPECT_LT(o.text.size(), 300u) << args << "\n" << o.text.substr(0, 300);
    // This is the largest finite double, which a message about the allowed range must not show as
    // its limit.
    EXPECT_EQ(o.text.find("1.7976931348623157e+308"), std::string::npos) << args;
    EXPECT_FALSE(fs::exists(dir / "data")) << args << ": the run started";
    // Matters most for the empty --data-dir cases, where falling back to the user's folders is the
    // mistake to catch.
    EXPECT_TRUE(fs::is_empty(dir / "home")) << args << ": the user's folders were used";
  }
}

// The largest seed is 2^64 - 1 and the largest level 2^31 - 1; one more of either is refused in
// the test above. Zero frames and zero seconds are valid lengths.
TEST_F(Flags, TheEdgesOfEachRangeAreAccepted) {
  const std::string cases[] = {
      "play --headless --frames 0 --seed 0",
      "play --headless --seconds 0 --seed 18446744073709551615",
      "play --headless --seconds 0.5 --mode mission --level 2147483647",
  };
  for (const std::string& c : cases) {
    const Output o = runQuorvane(c + data(), env());
    EXPECT_EQ(o.code, 0) << c << "\n" << o.text;
    // Even a run of no length has to create its store in the given folder.
    EXPECT_TRUE(fs::exists(dir / "data" / "progress.db")) << c;
    EXPECT_TRUE(fs::is_empty(dir / "home")) << c;
  }
}

}  // namespace
