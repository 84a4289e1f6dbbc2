// The `quorvane` command line: play (in a window or headless) and prefs (read and edit saved progress).
#include <cstdio>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/game_app.h"
#include "platform/engine/base/log.h"
#include "platform/engine/store/store.h"

namespace {

int fail(const std::string& message, int code = 1) {
  std::fprintf(stderr, "quorvane: %s\n", message.c_str());
  return code;
}

int runPrefs(const std::string& action, const std::vector<std::string>& args, const std::string& dataDir) {
  engine::LogSink::setEcho(false);  // the command's own output is the answer; errors come back as text
  app::OpenedStore opened = app::openStore(dataDir);
  if (!opened.store) return fail(opened.error);
  engine::Store& store = *opened.store;
  if (action == "list") {
    if (!args.empty()) return fail("prefs list takes no arguments", 2);
    for (const engine::StoreEntry& e : store.list()) {
      std::cout << e.key << '\t' << engine::storeTypeName(e.type()) << '\t' << engine::storeValueText(e.value) << '\n';
    }
    return 0;
  }
  if (action == "get") {
    if (args.size() != 1) return fail("usage: quorvane prefs get KEY", 2);
    const std::optional<engine::StoreValue> v = store.find(args[0]);
    if (!v) return fail("no stored value for key '" + args[0] + "' (it reads as 0, 0.0 or empty text)");
    std::cout << engine::storeValueText(*v) << '\n';
    return 0;
  }
  if (action == "set") {
    if (args.size() != 3) return fail("usage: quorvane prefs set KEY int|float|text VALUE", 2);
    const std::optional<engine::StoreType> type = engine::parseStoreType(args[1]);
    if (!type) return fail("unknown type '" + args[1] + "': use int, float or text", 2);
    const std::optional<engine::StoreValue> value = engine::parseStoreValue(*type, args[2]);
    if (!value) return fail("'" + args[2] + "' is not a valid " + args[1] + " value for key '" + args[0] + "'", 2);
    if (!store.set(args[0], *value)) return fail("could not store key '" + args[0] + "' in " + store.path().string());
    return 0;
  }
  return fail("unknown prefs action '" + action + "': use list, get or set", 2);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Quorvane: a first-person shooter. Without a command, opens the game in a window."};
  cli.require_subcommand(0, 1);

  app::RunOptions run;
  double seconds = 0.0;
  int64_t frames = 0;
  uint64_t seed = 0;
  std::string dataDir, settingsFile, reportPath, screenshot;
  CLI::App* play = cli.add_subcommand("play", "Play the game, in a window or headless");
  play->add_flag("--headless", run.headless, "Run without a window (fixed 1/target-fps steps)");
  auto* secondsOpt = play->add_option("--seconds", seconds, "Headless: run this many seconds (default 10)")
                         ->check(CLI::NonNegativeNumber);
  auto* framesOpt =
      play->add_option("--frames", frames, "Headless: run this many frames")->check(CLI::NonNegativeNumber);
  secondsOpt->excludes(framesOpt);
  auto* seedOpt = play->add_option("--seed", seed, "Seed of the random generator, so a run repeats exactly");
  play->add_option("--data-dir", dataDir, "Folder of the saved progress (default: the user's data folder)");
  play->add_option("--settings", settingsFile, "Settings file (default: the user's config folder)");
  play->add_option("--set", run.overrides, "Override a setting: key=value (repeatable)");
  play->add_option("--report", reportPath, "Write a JSON report of the run to this file");
  play->add_option("--mode", run.mode, "Start a match at once: mission or survival")
      ->check(CLI::IsMember({"mission", "survival"}));
  play->add_option("--level", run.level, "Mission index for --mode mission")->check(CLI::NonNegativeNumber);
  play->add_flag("--bot", run.bot, "A scripted player plays the match through the player's inputs and the panels");
  play->add_option("--screenshot", screenshot, "Window: save a PNG screenshot to this file");
  play->add_option("--at", run.screenshotAt, "Game time of the screenshot in seconds")->check(CLI::NonNegativeNumber);

  std::string prefsAction;
  std::vector<std::string> prefsArgs;
  std::string prefsDataDir;
  CLI::App* prefs =
      cli.add_subcommand("prefs", "Read and edit the saved progress: list | get KEY | set KEY TYPE VALUE");
  prefs->add_option("action", prefsAction, "list, get or set")
      ->required()
      ->check(CLI::IsMember({"list", "get", "set"}));
  prefs->add_option("args", prefsArgs, "KEY, or KEY int|float|text VALUE");
  prefs->add_option("--data-dir", prefsDataDir, "Folder of the saved progress (default: the user's data folder)");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    return fail(std::string(e.what()) + " (see --help)", 2);
  }

  if (*prefs) return runPrefs(prefsAction, prefsArgs, prefsDataDir);

  if (*secondsOpt) run.seconds = seconds;
  if (*framesOpt) run.frames = frames;
  if (*seedOpt) run.seed = seed;
  run.dataDir = dataDir;
  run.settingsFile = settingsFile;
  run.reportPath = reportPath;
  run.screenshotPath = screenshot;
  if (!run.headless && (run.seconds || run.frames)) return fail("--seconds and --frames need --headless", 2);
  if (run.mode != "mission" && play->count("--level") > 0) return fail("--level needs --mode mission", 2);

  const app::RunResult result = app::run(run);
  if (result.exitCode != 0) return fail(result.error, result.exitCode);
  return 0;
}
