// The busiest shipped mission (at each graphics quality, medium first) and the survival arena in a 1280x720
// window under Mesa's llvmpipe on two cores, with the bot fighting through the first 10 s of game time:
// median and 95th-percentile frame work time, draw calls per frame and the peak memory of the run. Targets: p95 <= 25
// ms (the 40 fps frame), <= 200 draw calls, peak memory <= 250 MB. Needs xvfb-run (else SDL's off-screen surface) and
// taskset; runs `quorvane` as a child.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// The mission file with the most records: the most walls, enemies and props to draw.
int busiestLevel(int& records) {
  const fs::path dir = fs::path(QUORVANE_SOURCE_DIR) / "content" / "levels";
  int best = 0;
  records = -1;
  for (int k = 0; k < 100; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "mission%02d.json", k);
    std::ifstream in(dir / name);
    if (!in) continue;  // the numbers may have gaps
    std::stringstream text;
    text << in.rdbuf();
    // Count record openings rather than parse: the files allow comments.
    int n = 0;
    for (size_t at = text.str().find("\"type\""); at != std::string::npos; at = text.str().find("\"type\"", at + 1))
      ++n;
    if (n > records) {
      records = n;
      best = k;
    }
  }
  return best;
}

// One windowed run of `play` with these arguments: its frame stats as the iteration's counters.
void windowedRun(benchmark::State& state, const std::string& playArgs, const std::string& label) {
  const fs::path dir = fs::temp_directory_path() / "qv_level_bench";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const bool xvfb = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
  const std::string display =
      xvfb ? "xvfb-run -a -s '-screen 0 1280x720x24' env SDL_VIDEODRIVER=x11" : "env SDL_VIDEODRIVER=offscreen";
  // QV_BENCH_CORES picks the two cores (default 0,1): pick idle ones on a shared machine.
  const char* cores = std::getenv("QV_BENCH_CORES");
  const std::string cmd = "taskset -c " + std::string(cores != nullptr ? cores : "0,1") + " " + display +
                          " LP_NUM_THREADS=2 " + std::string(QUORVANE_BIN) + " play " + playArgs +
                          " --bot --seed 1 --stats --data-dir " + (dir / "data").string() + " --screenshot " +
                          (dir / "last.png").string() + " --at 10 --report " + (dir / "report.json").string() + " > " +
                          (dir / "out.txt").string() + " 2>&1";
  for (auto _ : state) {
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError(("quorvane failed; see " + (dir / "out.txt").string()).c_str());
      return;
    }
    std::ifstream in(dir / "report.json");
    const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    if (report.is_discarded() || !report.contains("frame_stats")) {
      state.SkipWithError("no frame_stats in the report");
      return;
    }
    const nlohmann::json& s = report["frame_stats"];
    state.SetIterationTime(s.value("p50_ms", 0.0) / 1000.0);
    state.counters["p50_ms"] = s.value("p50_ms", 0.0);
    state.counters["p95_ms"] = s.value("p95_ms", 0.0);
    state.counters["p99_ms"] = s.value("p99_ms", 0.0);
    state.counters["draws_mean"] = s.value("draw_calls_mean", 0.0);
    state.counters["draws_max"] = s.value("draw_calls_max", 0);
    state.counters["peak_mb"] = s.value("peak_memory_mb", 0.0);
    state.counters["frames"] = s.value("frames", 0);
    // Processor time of the run (the game, llvmpipe's threads and the X server) per frame, start-up
    // included: what two idle cores would have to fit, whatever others do on the machine meanwhile.
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; };
    const double cpu = ms(after.ru_utime) - ms(before.ru_utime) + ms(after.ru_stime) - ms(before.ru_stime);
    const int frames = s.value("frames", 0);
    state.counters["cpu_ms_per_frame"] = frames > 0 ? cpu / frames : 0.0;
  }
  state.SetLabel(label + (xvfb ? ", Xvfb" : ", off-screen"));
}

// The graphics quality for a benchmark argument.
std::string quality(int64_t arg) { return arg == 0 ? "low" : (arg == 2 ? "high" : "medium"); }

void BM_BusiestLevelWindowed(benchmark::State& state) {
  int records = 0;
  const int level = busiestLevel(records);
  const std::string q = quality(state.range(0));
  windowedRun(state, "--mode mission --level " + std::to_string(level) + " --set graphics.quality=" + q,
              "mission " + std::to_string(level) + " (" + std::to_string(records) + " records), " + q);
}
// Medium (the default) first: the figure the frame budget is about.
BENCHMARK(BM_BusiestLevelWindowed)
    ->Arg(1)
    ->Arg(0)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The survival arena: the truck riding its route while the first waves come in.
void BM_SurvivalWindowed(benchmark::State& state) {
  const std::string q = quality(state.range(0));
  windowedRun(state, "--mode survival --set graphics.quality=" + q, "survival.json, " + q);
}
BENCHMARK(BM_SurvivalWindowed)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
