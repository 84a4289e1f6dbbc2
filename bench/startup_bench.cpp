// Whole runs of the `quorvane` executable as a child process, timed from the spawn to its exit: the dynamic
// loader, the settings, the store, the content, the scene build and the frames all count.
//
// - BM_StartToFirstFrame/menu: `play --headless --frames 1`, the boot scene on its way to the menu.
// - BM_StartToFirstFrame/mission: `play --headless --mode mission --level 0 --frames 1`, a match of mission 0.
// - BM_StartToFirstFrame/largest: the same for the shipped mission with the most records, loaded with its
//   navigation mesh. All with the data folder's cache filled by the first run (as every run after a player's first).
// - BM_StartToFirstMissionFrameColdCache/mission, /largest: those mission starts with an empty cache each time (a
//   first run: the navigation mesh is baked).
// - BM_BotPlaysMission/0 and /longest: `--bot --mode mission --level K`: the bot wins the mission (checked in the
//   last run's report) and the run ends once its end panel has settled; the game time is the report's.
//   `game_s_per_wall_s` counts the start in. The longest is the shipped mission whose bot playthrough (seed 1)
//   takes the most game time, found by playing each once before timing. Each run starts from a player's store
//   that holds nothing earned yet, as the whole runs above do; /0/1 starts with no store (a first run, whose
//   database creation waits for the disk's syncs). `peak_mb` is the run's peak resident set.
//
// Targets (one core of the development machine): each start <= 20 ms, the largest mission's <= 100 ms warm or
// cold; the bot's playthrough of the longest mission >= 500 game seconds per wall second, start included
// (`game_s_per_cpu_s` gives the same by processor time); a headless run's peak memory <= 150 MB. `cpu_ms` is the
// child's user + system time, which the load of other processes on a shared machine inflates less than the wall time.
// Run pinned:
//   taskset -c 2 build/default/bench/startup_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
double childCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// Runs quorvane with `args`; false when it could not start or did not exit with 0. `peakKb` gets the child's
// peak resident set.
bool runQuorvane(std::vector<std::string> args, long* peakKb = nullptr) {
  args.insert(args.begin(), QUORVANE_BIN);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return false;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (peakKb != nullptr) *peakKb = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A data folder of the benchmark's own, emptied at the start and removed at the end.
struct DataFolder {
  fs::path path;
  explicit DataFolder(const std::string& name)
      : path(fs::temp_directory_path() / ("qv_startup_bench_" + name + "_" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~DataFolder() { fs::remove_all(path); }
};

// Times `args` per iteration (wall and child CPU); `between` runs untimed before each.
template <class Between>
void timeRuns(benchmark::State& state, const std::vector<std::string>& args, Between between) {
  double cpu = 0.0;
  long peakKb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    between();
    const double cpu0 = childCpuSeconds();
    state.ResumeTiming();
    long kb = 0;
    if (!runQuorvane(args, &kb)) {
      state.SkipWithError("quorvane failed");
      break;
    }
    state.PauseTiming();
    cpu += childCpuSeconds() - cpu0;
    peakKb = std::max(peakKb, kb);
    state.ResumeTiming();
  }
  state.counters["cpu_ms"] = cpu * 1000.0 / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["peak_mb"] = static_cast<double>(peakKb) / 1024.0;
}

fs::path missionFile(int slot) {
  char name[32];
  std::snprintf(name, sizeof name, "mission%02d.json", slot);
  return fs::path(QUORVANE_SOURCE_DIR) / "content" / "levels" / name;
}

std::vector<int> shippedMissions() {
  std::vector<int> out;
  std::error_code ec;
  for (int slot = 0; slot < 20; ++slot)
    if (fs::is_regular_file(missionFile(slot), ec)) out.push_back(slot);
  return out;
}

// The shipped mission with the most records (counted by their "type" members).
int largestMission() {
  static const int found = [] {
    int best = 0;
    size_t most = 0;
    for (int slot : shippedMissions()) {
      std::ifstream in(missionFile(slot));
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      size_t records = 0;
      for (size_t at = text.find("\"type\""); at != std::string::npos; at = text.find("\"type\"", at + 1)) ++records;
      if (records > most) {
        most = records;
        best = slot;
      }
    }
    return best;
  }();
  return found;
}

std::vector<std::string> missionStart(int slot, const fs::path& data) {
  return {"play",        "--headless", "--frames", "1",       "--data-dir",
          data.string(), "--mode",     "mission",  "--level", std::to_string(slot)};
}

// Arg 0: the menu; 1: mission 0; 2: the largest mission.
void BM_StartToFirstFrame(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const char* label = kind == 0 ? "menu" : kind == 1 ? "mission" : "largest";
  DataFolder data(label);
  std::vector<std::string> args = {"play", "--headless", "--frames", "1", "--data-dir", data.path.string()};
  if (kind != 0) args = missionStart(kind == 1 ? 0 : largestMission(), data.path);
  state.SetLabel(kind == 2 ? "mission " + std::to_string(largestMission()) : label);
  if (!runQuorvane(args)) state.SkipWithError("quorvane failed");  // fills the cache, as a player's first run
  timeRuns(state, args, [] {});
}
BENCHMARK(BM_StartToFirstFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();

// Arg 0: mission 0; 1: the largest mission.
void BM_StartToFirstMissionFrameColdCache(benchmark::State& state) {
  DataFolder data("cold");
  const int slot = state.range(0) == 0 ? 0 : largestMission();
  state.SetLabel("mission " + std::to_string(slot));
  timeRuns(state, missionStart(slot, data.path), [&] { fs::remove_all(data.path / "cache"); });
}
BENCHMARK(BM_StartToFirstMissionFrameColdCache)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

// The report's game time at the end ("time" at its top level); 0 when missing.
double reportGameSeconds(const std::string& text) {
  const std::string key = "\n  \"time\": ";
  const size_t at = text.find(key);
  return at == std::string::npos ? 0.0 : std::strtod(text.c_str() + at + key.size(), nullptr);
}

std::vector<std::string> botRun(int slot, const fs::path& store, const fs::path& report) {
  return {"play", "--headless", "--bot", "--mode",     "mission",      "--level",  std::to_string(slot), "--seconds",
          "150",  "--seed",     "1",     "--data-dir", store.string(), "--report", report.string()};
}

std::string readText(const fs::path& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The shipped mission whose bot playthrough (seed 1, a fresh store) takes the most game time.
int longestMission() {
  static const int found = [] {
    DataFolder data("longest");
    int best = 0;
    double longest = -1.0;
    for (int slot : shippedMissions()) {
      fs::remove_all(data.path / "store");
      const fs::path report = data.path / "report.json";
      if (!runQuorvane(botRun(slot, data.path / "store", report))) continue;
      const double t = reportGameSeconds(readText(report));
      if (t > longest) {
        longest = t;
        best = slot;
      }
    }
    return best;
  }();
  return found;
}

// First arg 0: mission 0; 1: the longest mission. Second arg 0: a player's store made by an earlier run that
// earned nothing (a one-frame menu run), put back before each run, so every run starts the same match from no
// cash; 1: no store at all (a first run: the database is created, and its syncs wait for the disk).
void BM_BotPlaysMission(benchmark::State& state) {
  const int slot = state.range(0) == 0 ? 0 : longestMission();
  const bool fresh = state.range(1) == 1;
  state.SetLabel("mission " + std::to_string(slot) + (fresh ? ", no store yet" : ""));
  DataFolder data("bot");
  const fs::path store = data.path / "store";
  const fs::path kept = data.path / "kept.db";
  const fs::path report = data.path / "report.json";
  if (!fresh) {
    if (!runQuorvane({"play", "--headless", "--frames", "1", "--data-dir", store.string()}) ||
        !fs::copy_file(store / "progress.db", kept)) {
      state.SkipWithError("could not make a store");
      return;
    }
  }
  // The run ends once the bot's end panel has settled, well before the time limit. The cache stays, as for any
  // later run.
  const std::vector<std::string> args = botRun(slot, store, report);
  const auto reset = [&] {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(store, ec))
      if (e.path().filename() != "cache") fs::remove_all(e.path(), ec);
    if (!fresh) fs::copy_file(kept, store / "progress.db", ec);
  };
  reset();
  (void)runQuorvane(args);
  timeRuns(state, args, reset);
  const std::string text = readText(report);
  if (text.find("\"bot: completed\"") == std::string::npos) state.SkipWithError("the bot did not win the mission");
  const double gameSeconds = reportGameSeconds(text);  // every run is the same seeded match
  state.counters["game_s"] = gameSeconds;
  state.counters["game_s_per_wall_s"] =
      benchmark::Counter(gameSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // By processor time too: on a shared machine the wall time includes waiting for the core.
  state.counters["game_s_per_cpu_s"] = gameSeconds * 1000.0 / std::max(1e-9, state.counters["cpu_ms"].value);
}
BENCHMARK(BM_BotPlaysMission)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

}  // namespace
