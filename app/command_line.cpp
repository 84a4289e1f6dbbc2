// The command line: CLI11 options with our own checks, so a bad number or path is refused with one line
// before the game starts (CLI11's own conversions wrap "-1" into a seed and accept "nan" seconds).
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include <CLI/CLI.hpp>

#include "platform/engine/base/short_text.h"

namespace app {
namespace {

// Longest CLI11 message we pass on; its messages can carry a whole bad argument.
constexpr size_t kMaxParseErrorBytes = 240;

// Turns the arguments into a CommandLine in two stages. First CLI11 runs the validators built here
// on each option's raw text, where an empty return accepts the value and other text is the
// refusal. Then parseCommandLine picks the command, copies the parsed values over and applies the
// rules that tie options to each other. Refusals from either stage come back as Command::Exit with
// code 2 and a message, so nothing is printed or ended from here.
std::string got(const std::string& text) { return ", got " + engine::quotedShort(text); }

// A decimal number from 0 to `max` (no sign, exponent, hex, inf or nan), as the text must be for a
// count of frames or a mission index.
CLI::Validator wholeNumber(uint64_t max) {
  // `max` is captured by value because the validator is run long after this function has returned.
  return CLI::Validator(
      [max](std::string& text) -> std::string {
        uint64_t v = 0;
        const char* last = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), last, v);
        // from_chars stops at the first character it can't use, so `ptr != last` refuses "10x" and
        // "1e3". "-1" fails outright for an unsigned type instead of wrapping, and a number too
        // big for 64 bits sets `ec`.
        if (text.empty() || ec != std::errc() || ptr != last || v > max) {
          return "must be a whole number from 0 to " + std::to_string(max) + got(text);
        }
        return {};
      },
      "0.." + std::to_string(max));
}

std::string numberText(double v) {
  char buf[32];
  // Writes the shortest text that reads back as the same number, so the limit 1e7 shows as
  // "1e+07". No terminator is written, hence the string is built from `buf` up to `ptr`.
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
}

// A finite decimal number of seconds from 0 to `max`.
CLI::Validator seconds(double max) {
  const std::string limit = numberText(max);
  return CLI::Validator(
      [max, limit](std::string& text) -> std::string {
        double v = 0.0;
        const char* last = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), last, v);
        // from_chars reads "inf" and "nan" as numbers, and nan would pass both range tests since
        // its comparisons are false, so isfinite has to refuse it. Unlike the whole numbers, an
        // exponent is fine here: "1e3" is 1000 seconds.
        if (text.empty() || ec != std::errc() || ptr != last || !std::isfinite(v) || v < 0.0 || v > max) {
          return "must be a number of seconds from 0 to " + limit + got(text);
        }
        return {};
      },
      "0.." + limit);
}

// An empty path would silently mean the user's own folders; a path is either given or left out.
const CLI::Validator kPathGiven(
    [](std::string& text) -> std::string { return text.empty() ? "needs a path, got an empty one" : std::string(); },
    "");

// WIDTHxHEIGHT in window points, each 64 to 16384 ("800x600").
std::optional<std::pair<int, int>> windowSize(const std::string& text) {
  const size_t x = text.find('x');
  // Empty text ends here too, which lets parseCommandLine pass in a --window-size that was left
  // out.
  if (x == std::string::npos) return std::nullopt;
  int w = 0;
  int h = 0;
  const char* a = text.data();
  const auto [pw, ew] = std::from_chars(a, a + x, w);
  const auto [ph, eh] = std::from_chars(a + x + 1, a + text.size(), h);
  // Each number must fill its side of the first 'x': "800x600" gives 800 and 600, while "x600",
  // "800x" and "800x600x2" are refused.
  if (ew != std::errc() || pw != a + x || eh != std::errc() || ph != a + text.size()) return std::nullopt;
  if (w < 64 || h < 64 || w > 16384 || h > 16384) return std::nullopt;
  return std::pair{w, h};
}

// Checks with the same parser that later produces the size, so text accepted here converts without
// a second error path.
const CLI::Validator kWindowSize(
    [](std::string& text) -> std::string {
      return windowSize(text) ? std::string() : "must be WIDTHxHEIGHT, each 64 to 16384" + got(text);
    },
    "WxH");

// The match is exact, so "Mission" is refused. The names and their joined list are copied into the
// validator, which outlives the arguments.
CLI::Validator oneOf(std::vector<std::string> names) {
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
  return CLI::Validator(
      [names, list](std::string& text) -> std::string {
        for (const std::string& n : names)
          if (text == n) return {};
        return "must be one of " + list + got(text);
      },
      "");
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine out;
  CLI::App cli{"Quorvane: a first-person shooter. Without a command, opens the game in a window."};
  // No command at all is allowed and ends as Play with the default options. The options of `play`
  // belong to that subcommand and need its name in front.
  cli.require_subcommand(0, 1);

  RunOptions& run = out.run;
  // CLI11 keeps references to these variables and fills them during parse, so they must live until
  // then. They're copied into `run` afterwards, some only when their option was given.
  double runSeconds = 0.0;
  int64_t frames = 0;
  uint64_t seed = 0;
  std::string dataDir, contentDir, levelFile, settingsFile, reportPath, screenshot, audioOut;
  CLI::App* play = cli.add_subcommand("play", "Play the game, in a window or headless");
  play->add_flag("--headless", run.headless, "Run without a window (fixed 1/target-fps steps)");
  auto* secondsOpt = play->add_option("--seconds", runSeconds, "Headless: run this many seconds (default 10)")
                         ->check(seconds(kMaxRunSeconds));
  auto* framesOpt = play->add_option("--frames", frames, "Headless: run this many frames")
                        ->check(wholeNumber(static_cast<uint64_t>(kMaxRunFrames)));
  // Giving both is a parse error, so at most one of the two limits reaches `run`.
  secondsOpt->excludes(framesOpt);
  auto* seedOpt = play->add_option("--seed", seed, "Seed of the random generator, so a run repeats exactly")
                      ->check(wholeNumber(std::numeric_limits<uint64_t>::max()));
  play->add_option("--data-dir", dataDir, "Folder of the saved progress (default: the user's data folder)")
      ->check(kPathGiven);
  play->add_option("--content-dir", contentDir, "Folder of the game's data files (default: found by itself)")
      ->check(kPathGiven);
  play->add_option("--level-file", levelFile,
                   "Play this level file (checked first): a mission in the --level slot, or with --mode survival "
                   "the survival arena")
      ->check(kPathGiven);
  play->add_option("--settings", settingsFile, "Settings file (default: the user's config folder)")->check(kPathGiven);
  // Kept as typed; the keys and values are judged when the settings are loaded.
  play->add_option("--set", run.overrides, "Override a setting: key=value (repeatable)");
  play->add_option("--report", reportPath, "Write a JSON report of the run to this file")->check(kPathGiven);
  play->add_option("--mode", run.mode, "Start a match at once: mission or survival")
      ->check(oneOf({"mission", "survival"}));
  // The limit keeps the index within an int. Whether such a mission exists isn't checked here.
  play->add_option("--level", run.level, "Mission index for --mode mission")
      ->check(wholeNumber(static_cast<uint64_t>(std::numeric_limits<int>::max())));
  play->add_flag("--realtime", run.realtime,
                 "Headless: pace frames in wall-clock time, so network answers arrive during the run");
  play->add_flag("--bot", run.bot, "A scripted player plays the match through the player's inputs and the panels");
  play->add_option("--screenshot", screenshot, "Window: save a PNG screenshot to this file")->check(kPathGiven);
  play->add_option("--at", run.screenshotAt, "Game time of the screenshot in seconds")->check(seconds(kMaxRunSeconds));
  play->add_flag("--stats", run.stats, "At exit, print frame-time percentiles and draw calls per frame");
  std::string window;
  play->add_option("--window-size", window, "Window: its size in points, WIDTHxHEIGHT (default 1280x720)")
      ->check(kWindowSize);
  play->add_option("--audio-out", audioOut, "Write the mixed sound to this WAV file (16-bit PCM) instead of playing it")
      ->check(kPathGiven);

  CLI::App* prefs =
      cli.add_subcommand("prefs", "Read and edit the saved progress: list | get KEY | set KEY TYPE VALUE");
  prefs->add_option("action", out.prefsAction, "list, get or set")->required()->check(oneOf({"list", "get", "set"}));
  prefs->add_option("args", out.prefsArgs, "KEY, or KEY int|float|text VALUE");
  std::string prefsDataDir;
  prefs->add_option("--data-dir", prefsDataDir, "Folder of the saved progress (default: the user's data folder)")
      ->check(kPathGiven);

  std::string levelsAction;
  CLI::App* levels = cli.add_subcommand("levels", "Check level content: levels check [FILE...]");
  // "check" is the one accepted action, so nothing has to read `levelsAction` after the parse.
  levels->add_option("action", levelsAction, "check")->required()->check(oneOf({"check"}));
  levels->add_option("files", out.levelFiles, "Mission files (default: every shipped content file)");
  std::string levelsContentDir;
  levels->add_option("--content-dir", levelsContentDir, "Folder of the game's data files (default: found by itself)")
      ->check(kPathGiven);

  try {
    // The help exceptions derive from ParseError, so their handlers must come first, or asking for
    // help would end as an error with code 2.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // exit() writes the help into these streams instead of the console and returns the exit code,
    // 0 for help.
    std::ostringstream text, err;
    out.exitCode = cli.exit(e, text, err);
    out.output = text.str();
    out.command = CommandLine::Command::Exit;
    return out;
  } catch (const CLI::CallForAllHelp& e) {
    std::ostringstream text, err;
    out.exitCode = cli.exit(e, text, err);
    out.output = text.str();
    out.command = CommandLine::Command::Exit;
    return out;
  } catch (const CLI::ParseError& e) {
    out.command = CommandLine::Command::Exit;
    out.exitCode = 2;
    // The hint is added after the message has been shortened, so a long argument can't push it
    // out.
    out.error = engine::oneLine(e.what(), kMaxParseErrorBytes) + " (see --help)";
    return out;
  }

  // For rules between options, which a validator can't check as it sees one value. It returns a
  // copy of `out`, so a caller can return the result directly.
  auto refuse = [&out](std::string message) {
    out.command = CommandLine::Command::Exit;
    out.exitCode = 2;
    out.error = std::move(message);
    return out;
  };

  // True when the subcommand was named. Both this branch and the next return before the play
  // options are copied and checked.
  if (*levels) {
    out.command = CommandLine::Command::LevelsCheck;
    out.run.contentDir = levelsContentDir;
    return out;
  }
  if (*prefs) {
    out.command = CommandLine::Command::Prefs;
    out.prefsDataDir = prefsDataDir;
    return out;
  }

  // Tests whether the option was given, not its value: "--seconds 0" sets a limit of 0, while
  // leaving it out keeps `run.seconds` empty and the headless loop falls back to 10 seconds.
  if (*secondsOpt) run.seconds = runSeconds;
  if (*framesOpt) run.frames = frames;
  if (*seedOpt) run.seed = seed;
  run.dataDir = dataDir;
  run.contentDir = contentDir;
  run.levelFile = levelFile;
  run.settingsFile = settingsFile;
  run.reportPath = reportPath;
  run.screenshotPath = screenshot;
  run.audioOut = audioOut;
  if (const auto size = windowSize(window)) run.windowSize = {size->first, size->second};
  if (run.headless && !window.empty()) return refuse("--window-size needs a window (leave out --headless)");
  // Tests whether the optionals are set, so "--frames 0" in a window is refused as well.
  if (!run.headless && (run.seconds || run.frames)) return refuse("--seconds and --frames need --headless");
  // Must stand before the --level rule: "--level-file a.json --level 3" without a mode becomes a
  // mission here and then passes it.
  if (!run.levelFile.empty() && run.mode.empty()) run.mode = "mission";
  if (!run.headless && run.realtime) return refuse("--realtime needs --headless");
  // Counts uses of the option because its value can't tell "--level 0" from no --level.
  if (run.mode != "mission" && play->count("--level") > 0) return refuse("--level needs --mode mission");
  out.command = CommandLine::Command::Play;
  return out;
}

}  // namespace app
