// Reading and checking content. Targets: one mission file ≤ 1 ms; all shipped content (every mission file and
// the guns file, from disk) ≤ 10 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "game/levels/level_file.h"
#include "platform/engine/data/content_dir.h"
#include "platform/engine/data/data_file.h"
#include "platform/kit/gun_def.h"

namespace {

void BM_OneMissionFile(benchmark::State& state) {
  std::string error;
  // Read once, ahead of the timed loop, so an iteration measures parsing and checking from memory,
  // without the disk.
  const std::string bytes = engine::data::readText(engine::content::file("levels/mission00.json"), error).value_or("");
  for (auto _ : state) {
    game::levels::LevelParse r = game::levels::parseLevel(bytes, "mission00.json");
    // SkipWithError does not leave the loop body: the rest of this pass still runs, and the loop
    // ends at its next check. front() needs a failed result to carry at least one error.
    if (!r) state.SkipWithError(r.errors.front().c_str());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_OneMissionFile)->Unit(benchmark::kMicrosecond);

void BM_AllShippedContent(benchmark::State& state) {
  for (auto _ : state) {
    // Loaded anew in each iteration, so disk reads count in the time, as does listing the mission
    // slots below.
    const kit::GunsResult guns = kit::loadGuns(engine::content::file("guns.json"));
    if (!guns) state.SkipWithError(guns.errors.front().c_str());
    for (int slot : game::levels::shippedMissionSlots()) {
      game::levels::LevelParse r = game::levels::loadLevel(engine::content::file(game::levels::missionFileName(slot)));
      if (!r) state.SkipWithError(r.errors.front().c_str());
      benchmark::DoNotOptimize(r);
    }
  }
}
BENCHMARK(BM_AllShippedContent)->Unit(benchmark::kMicrosecond);

}  // namespace
