// The `quorvane` command line, parsed and checked before anything runs: every number in range, every path
// given, every error one short line.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_app.h"

namespace app {

// Longest headless run, in game seconds or frames: long enough for any soak run, short enough to end.
inline constexpr double kMaxRunSeconds = 1e7;
inline constexpr int64_t kMaxRunFrames = 10'000'000;

struct CommandLine {
  enum class Command {
    Play,         // `run` holds the options
    Prefs,        // prefsAction, prefsArgs, prefsDataDir
    LevelsCheck,  // levelFiles (none: every shipped file), run.contentDir
    Exit,         // nothing to run: print `output` (help) or `error`, exit with `exitCode`
  };
  Command command = Command::Play;
  RunOptions run;
  std::string prefsAction;
  std::vector<std::string> prefsArgs;
  std::filesystem::path prefsDataDir;
  std::vector<std::string> levelFiles;
  int exitCode = 0;
  std::string output;  // help text, for stdout
  std::string error;   // one line without the program name, for stderr
};

CommandLine parseCommandLine(int argc, const char* const* argv);

}  // namespace app
