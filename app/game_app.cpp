// Assembles and runs the game.
#include "app/game_app.h"
#include "app/match_report.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <ostream>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/bot.h"
#include "app/report_json.h"
#include "app/scenes.h"
#include "app/state_hash.h"
#include "game/flow/controls_menu.h"
#include "game/levels/level_file.h"
#include "game/levels/level_reach.h"
#include "game/progress/prefs_keys.h"
#include "platform/ads/ad_sdk_access.h"
#include "platform/ads/local_ad_network.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/audio/sound_bank.h"
#include "platform/engine/base/file_cache.h"
#include "platform/engine/base/frame_stats.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/base/short_text.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/system.h"
#include "platform/engine/core/world.h"
#include "platform/engine/data/content_dir.h"
#include "platform/engine/runtime/standard_systems.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/store/folder_lock.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/store/store.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/kit/gun_def.h"

#ifdef QV_HAVE_DESKTOP
#include "platform/desktop/desktop.h"
#endif

namespace app {

std::string loadSettings(const std::filesystem::path& file, const std::vector<std::string>& overrides) {
  const std::filesystem::path path = file.empty() ? engine::defaultSettingsPath() : file;
  if (!file.empty() && !std::filesystem::exists(file)) return "settings file " + file.string() + " does not exist";
  engine::Settings::LoadResult loaded = engine::Settings::load(path, overrides);
  if (!loaded.settings) return loaded.error;
  engine::Settings::setCurrent(std::move(*loaded.settings));
  const engine::Settings& s = engine::Settings::current();
  engine::Application::setIdentifier(s.getText(engine::setting::kAppId));
  const std::string clock = s.getText(engine::setting::kClockOverride);
  if (!clock.empty()) {
    const std::optional<engine::LocalDateTime> t = engine::parseLocalDateTime(clock);
    if (!t) return "clock.override: not a local date-time: " + clock;
    engine::Application::setLocalNowOverride(engine::toLocalTime(*t));
  }
  return {};
}

OpenedStore openStore(const std::filesystem::path& dataDir, bool lock) {
  const std::filesystem::path folder = dataDir.empty() ? engine::defaultDataFolder() : dataDir;
  OpenedStore out;
  if (lock) {
    engine::FolderLock::Result locked = engine::FolderLock::acquire(folder);
    if (!locked.lock) {
      out.error = locked.heldByOther ? "the saved progress in " + locked.error + "; close it first" : locked.error;
      return out;
    }
    out.lock = std::move(locked.lock);
  }
  engine::Store::OpenResult opened = engine::Store::open(folder);
  if (!opened.store) {
    out.error = opened.error;
    out.lock.reset();
    return out;
  }
  engine::Prefs::use(opened.store.get());
  out.store = std::move(opened.store);
  return out;
}

std::string useContentFolder(const std::filesystem::path& folder) {
  if (!folder.empty() && !std::filesystem::is_directory(folder))
    return "content folder " + folder.string() + " does not exist";
  engine::content::setFolder(folder);
  if (engine::content::folder().empty()) return "no content folder found; give one with --content-dir";
  return {};
}

int checkLevels(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  std::vector<std::filesystem::path> paths(files.begin(), files.end());
  bool ok = true;
  if (paths.empty()) {
    const kit::GunsResult guns = kit::loadGuns(engine::content::file("guns.json"));
    for (const std::string& e : guns.errors) err << e << "\n";
    ok = guns.errors.empty();
    for (int slot : game::levels::shippedMissionSlots())
      paths.push_back(engine::content::file(game::levels::missionFileName(slot)));
    if (paths.empty()) {
      err << (engine::content::folder() / "levels").string() << ": no mission files\n";
      return 1;
    }
    const std::filesystem::path arena = engine::content::file(game::levels::kSurvivalFileName);
    if (std::error_code ec; std::filesystem::is_regular_file(arena, ec)) {
      paths.push_back(arena);
    } else {
      err << arena.string() << ": the survival arena is missing\n";
      ok = false;
    }
  }
  for (const std::filesystem::path& p : paths) {
    // The shipped arena is checked as what it is; a named file by what it holds.
    const bool arena =
        files.empty() && p.filename() == std::filesystem::path(game::levels::kSurvivalFileName).filename();
    const game::levels::LevelParse r =
        arena ? game::levels::loadLevel(p, game::levels::LevelKind::Survival) : game::levels::loadLevel(p);
    const std::vector<std::string> unreachable = r && r.level->kind == game::levels::LevelKind::Mission
                                                     ? game::levels::checkReachable(*r.level)
                                                     : std::vector<std::string>{};
    if (r && unreachable.empty()) {
      out << game::levels::summaryLine(*r.level) << "\n";
    } else if (r) {
      ok = false;
      for (const std::string& e : unreachable) err << e << "\n";
    } else {
      ok = false;
      for (const std::string& e : r.errors) err << e << "\n";
    }
  }
  return ok ? 0 : 1;
}

void assembleWorld(engine::World& world, bool headless, bool loopbackAudio) {
  engine::StandardSystemsDef systems;
  systems.headless = headless;
  systems.loopbackAudio = loopbackAudio;
  systems.silentAudio = headless;  // nobody hears a headless run; a recording (loopbackAudio) still mixes
  // Layouts are written for 1280 x 720; the canvas grows to fit any window, never shrinks below that.
  systems.uiDef.scaleMode = engine::UiScaleMode::Expand;
  engine::addStandardSystems(world, systems);
  registerScenes(world);
}

namespace {

// The process's peak resident memory so far (Linux's VmHWM), MB; 0 where it cannot be read.
double peakMemoryMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0.0;
}

}  // namespace

std::string reportJson(engine::World& world, const engine::Store& store, const engine::FrameSamples* frames,
                       const ReportExtras& extras) {
  nlohmann::json j;
  const engine::Scene* active = world.scenes().active();
  j["scene"] = {{"index", active != nullptr ? active->buildIndex() : -1},
                {"name", active != nullptr ? active->name() : std::string()}};
  j["time"] = world.time().timeAsDouble();
  j["unscaled_time"] = world.time().unscaledTimeAsDouble();
  j["time_scale"] = world.time().timeScale();
  j["frames"] = world.time().frameCount();
  j["state_hash"] = stateHashText(world);
  if (const MatchSummary match = matchSummary(); match.inMatch) {
    j["panel"] = match.panel ? nlohmann::json(*match.panel) : nlohmann::json(nullptr);
    j["kills"] = match.kills;
    if (match.survival) j["wave"] = match.wave;
  }
  j["log"] = engine::LogSink::lines();
  j["prefs"] = prefsJson(store.list());
  if (extras.prefsBefore != nullptr) j["prefs_before"] = prefsJson(*extras.prefsBefore);
  if (const Bot* bot = extras.bot) {
    j["bot"] = {{"state", botStateName(bot->state())},
                {"shots", bot->shots()},
                {"trigger_pulls", bot->triggerPulls()},
                {"reloads", bot->reloadPresses()},
                {"revive_videos", bot->revivesTried()}};
  }
  j["unsaved"] = store.pendingKeys();
  nlohmann::json widgets = nlohmann::json::array();
  if (const engine::UiSystem* ui = world.system<engine::UiSystem>()) {
    for (const engine::WidgetInfo& w : ui->widgets()) {
      nlohmann::json entry = {{"path", w.path},
                              {"kind", w.kind},
                              {"text", w.text},
                              {"interactable", w.interactable},
                              {"rect", {w.rect.min.x, w.rect.min.y, w.rect.size.x, w.rect.size.y}},
                              {"occluded", w.occluded}};
      if (w.occluded) entry["occluded_by"] = w.occludedBy;
      widgets.push_back(std::move(entry));
    }
  }
  j["widgets"] = widgets;
  nlohmann::json sounds = nlohmann::json::array();
  if (const auto* audio = world.system<engine::AudioSystem>())
    for (const engine::AudioSystem::Played& p : audio->played()) sounds.push_back({{"time", p.time}, {"clip", p.clip}});
  j["sounds"] = sounds;
  j["opened_urls"] = engine::Application::openedUrls();
  j["quit_requested"] = engine::Application::quitRequested();
  if (frames != nullptr) {
    const engine::FrameStatsSummary s = engine::summarise(*frames);
    nlohmann::json st = {{"frames", s.frames}, {"mean_ms", s.meanMs}, {"p50_ms", s.p50Ms},
                         {"p95_ms", s.p95Ms},  {"p99_ms", s.p99Ms},   {"max_ms", s.maxMs}};
    if (s.hasDrawCalls) {
      st["draw_calls_mean"] = s.meanDrawCalls;
      st["draw_calls_max"] = s.maxDrawCalls;
    }
    st["peak_memory_mb"] = peakMemoryMb();
    j["frame_stats"] = st;
  }
  return reportText(j);
}

namespace {

// Writes that met another program's lock on the store file wait in memory; this retries them a few times a
// second, without ever waiting for the lock, so the frame never stalls and nothing waits longer than needed.
class StoreRetry : public engine::System {
 public:
  explicit StoreRetry(engine::Store& store) : store_(store) {}
  void onDraw(engine::World& world) override {
    const double now = world.time().unscaledTimeAsDouble();
    if (now < next_) return;
    next_ = now + kRetrySeconds;
    store_.retryPending();
  }

 private:
  static constexpr double kRetrySeconds = 0.25;
  engine::Store& store_;
  double next_ = 0.0;
};

void startDirectly(engine::World& world, const RunOptions& o) {
  // Writes what the menu would write before it loads the gameplay scene, in one transaction (one wait for the disk).
  if (o.mode == "mission") {
    engine::Prefs::setMany({{game::keys::kSelectedLevel, o.level}, {game::keys::kGameMode, game::keys::kModeMission}});
  } else {
    engine::Prefs::setInt(game::keys::kGameMode, game::keys::kModeSurvival);
  }
  addAdManager(world);
  world.scenes().loadNow(kGameplayScene);
}

}  // namespace

RunResult run(const RunOptions& o) {
  if (std::string err = loadSettings(o.settingsFile, o.overrides); !err.empty()) return {2, err};
#ifdef QV_HAVE_DESKTOP
  // Found out before anything is built, so the player reads one line and nothing else.
  if (!o.headless)
    if (const engine::Status video = desktop::prepareVideo(!o.screenshotPath.empty()); !video)
      return {1, video.message + "; to play without a window use --headless"};
#endif
  OpenedStore opened = openStore(o.dataDir);
  if (!opened.store) return {1, opened.error};
  // Baked navigation meshes and synthesised sounds are kept between runs; a run with its own data folder
  // keeps them there, away from the user's folders.
  engine::FileCache::process().setFolder(o.dataDir.empty() ? engine::defaultCacheFolder() : o.dataDir / "cache");
  if (std::string err = useContentFolder(o.contentDir); !err.empty()) return {2, err};
  // In a survival run the file stands in for the survival arena, otherwise for the played mission.
  const game::levels::LevelKind fileKind =
      o.mode == "survival" ? game::levels::LevelKind::Survival : game::levels::LevelKind::Mission;
  game::levels::setLevelFileOverride(o.levelFile, fileKind);
  if (!o.levelFile.empty()) {
    // The same check the scene runs, before anything starts, so a bad file fails with its lines alone.
    const game::levels::LevelParse checked = game::levels::loadLevel(o.levelFile, fileKind);
    const std::vector<std::string> problems = !checked ? checked.errors
                                                       : (checked.level->kind == game::levels::LevelKind::Mission
                                                              ? game::levels::checkReachable(*checked.level)
                                                              : std::vector<std::string>{});
    if (!problems.empty()) {
      std::string lines;
      for (const std::string& e : problems) lines += (lines.empty() ? "" : "\n") + e;
      return {1, lines};
    }
  }
  // Every sound is made once, on first use, from these recipes.
  if (const std::vector<std::string> errors =
          engine::audio::SoundBank::shared().load(engine::content::file("sounds.json"));
      !errors.empty())
    return {2, errors.front()};

  // The saved progress as the run found it, for the report to set beside what the run left.
  const std::vector<engine::StoreEntry> prefsBefore = opened.store->list();
  const uint64_t seed = o.seed ? *o.seed : std::random_device{}();
  engine::random().reseed(seed);

  RunResult result;
  engine::FrameSamples samples;
  {
    engine::World world({60});
    assembleWorld(world, o.headless, !o.audioOut.empty());
    auto* audio = world.system<engine::AudioSystem>();
    if (!o.audioOut.empty())
      if (const engine::Status recording = audio->recordTo(o.audioOut); !recording) result = {1, recording.message};
    // Our local ad network stands behind the ad SDK interface; made after the reseed so a seeded run
    // repeats its fills. The bot stands in for the person at a window, so the simulated viewer closes
    // the ads for it there too.
    ads::LocalAdNetwork adNetwork(world,
                                  ads::localAdNetworkDefFromSettings(engine::Settings::current(), o.headless || o.bot));
    ads::useAdSdk(&adNetwork);
    world.addSystem<StoreRetry>(*opened.store);
    // Added last, so it reads each frame's physics results and writes the input before the per-frame calls.
    Bot* bot = o.bot ? &world.addSystem<Bot>() : nullptr;
    if (!o.mode.empty()) {
      startDirectly(world, o);
    } else {
      world.scenes().loadNow(kSplashScene);
    }

    if (result.exitCode != 0) {
      // nothing runs: the recording the run was asked for cannot be made
    } else if (o.headless) {
      const double seconds = o.seconds.value_or(o.frames ? 0.0 : 10.0);
      int64_t frames = 0;
      const auto wallStart = std::chrono::steady_clock::now();
      while (!engine::Application::quitRequested() && world.scenes().loadError().empty()) {
        if (o.frames && frames >= *o.frames) break;
        if (!o.frames && world.time().unscaledTimeAsDouble() >= seconds - 1e-9) break;
        // A bot's match is over and has settled: nothing more happens that a report would show.
        if (bot != nullptr && bot->settled(world.time().unscaledTimeAsDouble())) break;
        const auto t0 = std::chrono::steady_clock::now();
        world.step();
        samples.add(std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count());
        ++frames;
        // Frames still step a fixed length; the wall clock only waits for the run's time to catch up.
        if (o.realtime) {
          std::this_thread::sleep_until(wallStart +
                                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            std::chrono::duration<double>(world.time().unscaledTimeAsDouble())));
        }
      }
    } else {
#ifdef QV_HAVE_DESKTOP
      desktop::DesktopDef def;
      if (!o.screenshotPath.empty()) {
        def.screenshotPath = o.screenshotPath;
        def.screenshotAt = o.screenshotAt;
      }
      def.quitAfterScreenshot = !o.screenshotPath.empty();
      if (o.windowSize) {
        def.width = o.windowSize->first;
        def.height = o.windowSize->second;
      }
      // The menu's choice, unless the settings file or --set named one for this run.
      std::string quality = engine::Settings::current().getText(engine::setting::kGraphicsQuality);
      for (const engine::SettingEntry& e : engine::Settings::current().list())
        if (e.key == engine::setting::kGraphicsQuality && e.source == engine::SettingSource::Default)
          if (const std::string chosen = game::storedQuality(); !chosen.empty()) quality = chosen;
      desktop::applyQuality(def, quality);
      // Only a capture may fall back to the off-screen surface: a game nobody can see would run forever.
      def.allowOffscreen = !o.screenshotPath.empty();
      desktop::RunResult r = desktop::runWindowed(world, def);
      if (!r.status.ok) result = {1, r.status.message};
      samples = std::move(r.samples);
#else
      result = {1, "this build has no window front end; use --headless"};
#endif
    }

    if (!world.scenes().loadError().empty() && result.exitCode == 0) result = {1, world.scenes().loadError()};
    if (const engine::Status written = audio->finishRecording(); !written && result.exitCode == 0)
      result = {1, written.message};
    // A last, waiting attempt; whatever is still unsaved is named in the report and fails the run.
    if (!opened.store->flush() && result.exitCode == 0) {
      const std::vector<std::string> unsaved = opened.store->pendingKeys();
      std::string keys;
      for (const std::string& k : unsaved) keys += (keys.empty() ? "" : ", ") + engine::quotedShort(k);
      result = {1, "could not save " + keys + " to " + opened.store->path().string() +
                       ": another program kept the file locked"};
    }
    if (!o.reportPath.empty()) {
      std::ofstream out(o.reportPath);
      out << reportJson(world, *opened.store, o.stats ? &samples : nullptr, {&prefsBefore, bot}) << "\n";
      if (!out) result = {1, "cannot write the report to " + o.reportPath.string()};
    }
  }
  engine::Prefs::use(nullptr);
  if (o.stats) std::printf("%s\n", engine::formatStats(engine::summarise(samples)).c_str());
  return result;
}

}  // namespace app
