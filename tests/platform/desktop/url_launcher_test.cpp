// The browser launcher: the address reaches the program as one argument, untouched by any shell.
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>

#include "desktop_fixture.h"
#include "platform/desktop/url_launcher.h"

namespace {

using qvtest::DesktopTest;

class UrlLauncher : public DesktopTest {
 protected:
  // A stand-in browser launcher that writes its argument count and arguments, one per line.
  std::string fakeOpener() {
    const std::filesystem::path script = dir / "fake-open";
    const std::filesystem::path out = dir / "args.txt";
    std::ofstream(script) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" << out.string()
                          << ".tmp\" && mv \"" << out.string() << ".tmp\" \"" << out.string() << "\"\n";
    chmod(script.c_str(), 0755);
    return script.string();
  }
  std::string waitForArgs() {
    const std::filesystem::path out = dir / "args.txt";
    // The launcher is detached; give the child a moment to run.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(UrlLauncher, TheAddressIsOneArgumentEvenWithShellCharacters) {
  const std::string url = "https://example.com/a b?x=1&y=$(touch pwned);rm -rf `x` 'q'";
  ASSERT_TRUE(desktop::launchUrl(url, fakeOpener()));
  EXPECT_EQ(waitForArgs(), "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST_F(UrlLauncher, AMissingProgramOrEmptyInputIsAnError) {
  // posix_spawn reports a program that cannot be executed to the caller.
  EXPECT_FALSE(desktop::launchUrl("https://example.com", (dir / "no-such-opener").string()));
  EXPECT_FALSE(desktop::launchUrl("", fakeOpener()));
  EXPECT_FALSE(desktop::launchUrl("https://example.com", ""));
}

}  // namespace
