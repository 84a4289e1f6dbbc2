// Assembles the game: settings, saved progress, the world with its systems and scenes, and runs it
// headless or in a window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/store/folder_lock.h"
#include "platform/engine/store/store.h"

namespace engine {
struct FrameSamples;
class World;
}  // namespace engine

namespace app {

struct RunOptions {
  bool headless = false;
  std::optional<double> seconds;       // unscaled seconds to run (headless); default 10 when no frames
  std::optional<int64_t> frames;       // frames to run (headless)
  std::optional<uint64_t> seed;        // reseeds the generator; otherwise a random seed is drawn
  std::filesystem::path dataDir;       // empty: the user's data folder
  std::filesystem::path contentDir;    // empty: found next to the executable or in the source tree
  std::filesystem::path levelFile;     // a mission file played in the `level` slot (checked first)
  std::filesystem::path settingsFile;  // empty: the user's config folder
  std::vector<std::string> overrides;  // key=value
  std::filesystem::path reportPath;    // empty: no report
  std::string mode;                    // "", "mission" or "survival": start the match directly
  int level = 0;                       // mission index with --mode mission
  bool bot = false;                    // a scripted player (app::Bot) plays the match
  // Headless: pace the frames at their own length in wall-clock time, so answers from the network
  // arrive in the run as they would in a window.
  bool realtime = false;
  std::filesystem::path screenshotPath;
  double screenshotAt = 0.0;
  bool stats = false;                             // print frame-time percentiles and draw calls per frame at exit
  std::optional<std::pair<int, int>> windowSize;  // window size in points; default 1280 x 720
  std::filesystem::path audioOut;  // non-empty: the mixed sound goes to this WAV file instead of the speakers
};

// What the command line needs to report a failure as one line.
struct RunResult {
  int exitCode = 0;
  std::string error;
};

// Loads settings (with overrides) and makes them current; the error names the file, key and value.
std::string loadSettings(const std::filesystem::path& file, const std::vector<std::string>& overrides);

// Opens the store in `dataDir` (or the user's data folder) and installs it for the game. With `lock`, the
// folder's lock is taken first and held as long as the store: a second game, or a `prefs set` that the
// running game would overwrite, is refused with one line.
struct OpenedStore {
  std::unique_ptr<engine::FolderLock> lock;  // declared first, so it is released after the store closes
  std::unique_ptr<engine::Store> store;
  std::string error;
};
OpenedStore openStore(const std::filesystem::path& dataDir, bool lock = true);

// Uses `folder` as the content folder (empty: the search next to the executable and in the source tree).
std::string useContentFolder(const std::filesystem::path& folder);

// Registers the three scenes of the build table on the world and adds the engine's systems.
// `loopbackAudio` mixes the sound on a loopback device (for --audio-out) instead of the speakers.
void assembleWorld(engine::World& world, bool headless, bool loopbackAudio = false);

RunResult run(const RunOptions& options);

// `quorvane levels check [FILE...]`: one summary line per good level on `out`, one line per problem on `err`;
// 0 when every file passed, 1 otherwise. No files: every shipped mission file and the guns file.
int checkLevels(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

class Bot;

// What a run adds to its report beside the world and the store.
struct ReportExtras {
  const std::vector<engine::StoreEntry>* prefsBefore = nullptr;  // the saved progress when the run started
  const Bot* bot = nullptr;                                      // the scripted player, when one played
};

// The run report: active scene, time, frames, every log line, every stored key, the keys not yet saved.
// With `frames`, a "frame_stats" member summarises their times and draw calls; `extras` adds "prefs_before" and
// "bot".
std::string reportJson(engine::World& world, const engine::Store& store, const engine::FrameSamples* frames = nullptr,
                       const ReportExtras& extras = {});

}  // namespace app
