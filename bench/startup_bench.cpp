// Process start to the first headless frame: runs `quorvane play --headless --frames 1` as a child.
// Target: <= 50 ms on one core of the development machine.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

void BM_StartToFirstHeadlessFrame(benchmark::State& state) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "qv_startup_bench";
  std::filesystem::create_directories(data);
  std::string bin = QUORVANE_BIN;
  std::string play = "play", headless = "--headless", frames = "--frames", one = "1", dd = "--data-dir";
  std::string dataArg = data.string();
  char* argv[] = {bin.data(), play.data(), headless.data(), frames.data(),
                  one.data(), dd.data(),   dataArg.data(),  nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, bin.c_str(), nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start quorvane");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("quorvane failed");
      break;
    }
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_StartToFirstHeadlessFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
