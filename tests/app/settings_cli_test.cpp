// Hostile settings on the real executable: files that are not regular files, key paths deep enough to overflow the
// stack, values far too long or with control characters. Each is refused with one short line and exit 2, without
// hanging, crashing or reading without end, and without the game starting.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/run_quorvane.h"

namespace {

namespace fs = std::filesystem;
using qvtest::Output;
using qvtest::runQuorvane;

// Joins `parts` names with `parts - 1` dots: dotted(3) is "a.a.a", and 1 or less gives a plain
// "a".
std::string dotted(int parts) {
  std::string out = "a";
  for (int i = 1; i < parts; ++i) out += ".a";
  return out;
}

TEST(SettingsCli, HostileSettingsAreRefusedWithOneShortLine) {
  const fs::path dir = qvtest::freshTempFolder("qv_settings_cli_");
  ASSERT_FALSE(dir.empty());
  // Opening a FIFO for reading blocks until a writer appears, and none ever does here, so the
  // file's type has to be checked before it is opened.
  ASSERT_EQ(mkfifo((dir / "fifo.toml").c_str(), 0600), 0);
  // 20000 parts make 19999 dots, far over the limit of 63; the next file puts the same path in a
  // table header instead of a key.
  std::ofstream(dir / "deep.toml") << dotted(20000) << " = 1\n";
  std::ofstream(dir / "header.toml") << "[" << dotted(20000) << "]\n";
  // 50 << 20 is 52428800 bytes, fifty times the size limit, so the file is refused for its size
  // and not for its URL.
  std::ofstream(dir / "long_url.toml") << "store.url = \"https://shop.example/" << std::string(50 << 20, 'x') << "\"\n";
  std::ofstream(dir / "bad_url.toml") << "store.url = \"ftp://" << std::string(100000, 'x') << "\"\n";
  // The doubled backslash writes the escape as text, and the control character appears only once
  // the TOML is parsed.
  std::ofstream(dir / "control.toml") << "privacy.url = \"https://x.example/\\u0007\"\n";

  const struct {
    std::string args;
    std::string says;
  } cases[] = {
      {"--settings " + (dir / "fifo.toml").string(), "fifo.toml: is not a regular file"},
      {"--settings /dev/zero", "/dev/zero: is not a regular file"},
      {"--settings " + (dir / "deep.toml").string(), "deep.toml:1: more than 63 dots"},
      {"--settings " + (dir / "header.toml").string(), "header.toml:1: more than 63 dots"},
      {"--settings " + (dir / "long_url.toml").string(), "long_url.toml: is larger than 1048576 bytes"},
      {"--settings " + (dir / "bad_url.toml").string(), "(100006 bytes)"},
      {"--settings " + (dir / "control.toml").string(), "privacy.url must be an http:// or https:// address"},
      {"--set 'store.url=https://shop.example/\t/x'", "got \"https://shop.example/\\x09/x\""},
      {"--set store.url=ftp://" + std::string(100000, 'y'), "(100006 bytes)"},
  };
  for (const auto& c : cases) {
    // One case carries 100000 characters in its arguments, so failure messages show only the
    // start.
    const std::string label = c.args.substr(0, 100);
    const Output o = runQuorvane("play --headless --frames 1 --data-dir " + (dir / "data").string() + " " + c.args);
    EXPECT_EQ(o.code, 2) << label << "\n" << o.text.substr(0, 400);
    EXPECT_NE(o.text.find(c.says), std::string::npos) << label << "\n" << o.text.substr(0, 400);
    EXPECT_EQ(std::count(o.text.begin(), o.text.end(), '\n'), 1) << label << "\n" << o.text.substr(0, 400);
    EXPECT_LT(o.text.size(), 400u) << label;
    // The test never creates this folder itself, and all cases share it, so a game started by one
    // case also fails those after it.
    EXPECT_FALSE(fs::exists(dir / "data")) << label << ": the game started";
  }
  fs::remove_all(dir);
}

}  // namespace
