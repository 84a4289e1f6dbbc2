// The `quorvane` command line: play (in a window or headless) and prefs (read and edit saved progress).
#include <csignal>
#include <cstdio>
#include <iostream>

#include "app/command_line.h"
#include "app/game_app.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/short_text.h"
#include "platform/engine/store/store.h"

namespace {

// Every error is one line, however its parts came out; a content check's several problems are a line each.
int fail(const std::string& message, int code = 1) {
  size_t from = 0;
  do {
    const size_t to = message.find('\n', from);
    const std::string part = message.substr(from, to == std::string::npos ? std::string::npos : to - from);
    std::fprintf(stderr, "quorvane: %s\n", engine::oneLine(part).c_str());
    from = to == std::string::npos ? to : to + 1;
  } while (from != std::string::npos);
  return code;
}

std::string q(const std::string& value) { return engine::quotedShort(value); }

int runPrefs(const std::string& action, const std::vector<std::string>& args, const std::filesystem::path& dataDir) {
  engine::LogSink::setEcho(false);  // the command's own output is the answer; errors come back as text
  // Only a set takes the folder's lock: the running game would overwrite what it sets with its own copy.
  // Reading while a game runs is safe.
  app::OpenedStore opened = app::openStore(dataDir, action == "set");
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
    if (!v) return fail("no stored value for key " + q(args[0]) + " (it reads as 0, 0.0 or empty text)");
    std::cout << engine::storeValueText(*v) << '\n';
    return 0;
  }
  if (action == "set") {
    if (args.size() != 3) return fail("usage: quorvane prefs set KEY int|float|text VALUE", 2);
    const std::optional<engine::StoreType> type = engine::parseStoreType(args[1]);
    if (!type) return fail("unknown type " + q(args[1]) + ": use int, float or text", 2);
    const std::optional<engine::StoreValue> value = engine::parseStoreValue(*type, args[2]);
    if (!value) return fail(q(args[2]) + " is not a valid " + args[1] + " value for key " + q(args[0]), 2);
    // A set that met another program's lock is waiting in memory: give it the store's full wait before failing.
    const bool saved = store.set(args[0], *value) || (!store.pendingKeys().empty() && store.flush());
    if (!saved) return fail("could not store key " + q(args[0]) + " in " + store.path().string());
    return 0;
  }
  return fail("unknown prefs action " + q(action) + ": use list, get or set", 2);
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit (ulimit -f) then makes writes fail with EFBIG, which the store logs, instead of
  // killing the game without a word.
  std::signal(SIGXFSZ, SIG_IGN);

  const app::CommandLine cmd = app::parseCommandLine(argc, argv);
  switch (cmd.command) {
    case app::CommandLine::Command::Exit:
      if (!cmd.output.empty()) std::fputs(cmd.output.c_str(), stdout);
      if (!cmd.error.empty()) return fail(cmd.error, cmd.exitCode);
      return cmd.exitCode;
    case app::CommandLine::Command::LevelsCheck: {
      engine::LogSink::setEcho(false);
      if (const std::string err = app::useContentFolder(cmd.run.contentDir); !err.empty()) return fail(err, 2);
      return app::checkLevels(cmd.levelFiles, std::cout, std::cerr);
    }
    case app::CommandLine::Command::Prefs:
      return runPrefs(cmd.prefsAction, cmd.prefsArgs, cmd.prefsDataDir);
    case app::CommandLine::Command::Play:
      break;
  }
  const app::RunResult result = app::run(cmd.run);
  if (result.exitCode != 0) return fail(result.error, result.exitCode);
  return 0;
}
