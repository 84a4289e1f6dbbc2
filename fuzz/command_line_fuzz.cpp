// The command line on any arguments (the input split at NUL bytes): it never crashes; an error is one short line;
// what it accepts is in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "fuzz/fuzz_check.h"

// Turns the fuzzer's bytes into an argument list, runs the parser once, then checks the fields
// that matter for the command it chose, aborting through qvfuzz on a broken promise.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"quorvane"};
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  // The cap of 24 counts the program name, so at most 23 arguments come from the input and the
  // rest is dropped. "a\0\0b" gives "a", "" and "b", while a trailing NUL adds no empty argument.
  while (!rest.empty() && args.size() < 24) {
    const size_t nul = rest.find('\0');
    args.emplace_back(rest.substr(0, nul));
    rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  }
  // These pointers borrow from the strings in args, so args must not grow or change until parsing
  // is done.
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  const app::CommandLine cmd = app::parseCommandLine(static_cast<int>(argv.size()), argv.data());
  switch (cmd.command) {
    case app::CommandLine::Command::Exit:
      if (cmd.exitCode != 0) qvfuzz::checkOneShortLine(cmd.error, 400, "command-line error");
      if (cmd.exitCode == 0) qvfuzz::check(!cmd.output.empty(), "help text");
      break;
    case app::CommandLine::Command::Prefs:
      qvfuzz::check(cmd.prefsAction == "list" || cmd.prefsAction == "get" || cmd.prefsAction == "set", "prefs action",
                    cmd.prefsAction);
      break;
    case app::CommandLine::Command::LevelsCheck:
      break;
    case app::CommandLine::Command::Play: {
      const app::RunOptions& r = cmd.run;
      if (r.seconds)
        qvfuzz::check(std::isfinite(*r.seconds) && *r.seconds >= 0.0 && *r.seconds <= app::kMaxRunSeconds,
                      "--seconds range");
      if (r.frames) qvfuzz::check(*r.frames >= 0 && *r.frames <= app::kMaxRunFrames, "--frames range");
      qvfuzz::check(!(r.seconds && r.frames), "--seconds with --frames");
      // There is no upper limit here, so isfinite is what rejects infinity, which would pass the
      // >= 0 test.
      qvfuzz::check(std::isfinite(r.screenshotAt) && r.screenshotAt >= 0.0, "--at range");
      qvfuzz::check(r.level >= 0, "--level range");
      qvfuzz::check(r.mode.empty() || r.mode == "mission" || r.mode == "survival", "--mode", r.mode);
      break;
    }
  }
  return 0;
}
