// Saved-progress speed: reads served from memory (target ≤ 1 µs) and durable writes, one key or a batch
// (target ≤ 1 ms median).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/store/store.h"

namespace {

// A store in a fresh folder under $TMPDIR (or /tmp) holding the game's keys, removed afterwards.
class BenchStore {
 public:
  BenchStore() {
    engine::LogSink::setEcho(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-store-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    engine::Store::OpenResult r = engine::Store::open(dir_);
    store_ = std::move(r.store);
    if (!store_) return;
    store_->setInt("TotalCash", 1400);
    store_->setInt("LevelUnlocked", 7);
    store_->setInt("SelectedLevel", 3);
    store_->setInt("SelectedGun", 2);
    for (int i = 0; i < 5; ++i) store_->setInt("Gun" + std::to_string(i), 1);
    store_->setFloat("Volume", 80.0f);
    store_->setFloat("Senstivity", 3.5f);
    store_->setInt("totalRewardGet", 4);
    store_->setInt("oneTimeTime", 1);
    store_->setText("sysString", "-8584753710839117390");
  }
  ~BenchStore() {
    store_.reset();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  engine::Store* get() { return store_.get(); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<engine::Store> store_;
};

void BM_StoreReadInt(benchmark::State& state) {
  BenchStore bench;
  if (!bench.get()) return state.SkipWithError("cannot open a store in the temp folder");
  for (auto _ : state) benchmark::DoNotOptimize(bench.get()->getInt("TotalCash"));
}
BENCHMARK(BM_StoreReadInt);

void BM_StoreReadText(benchmark::State& state) {
  BenchStore bench;
  if (!bench.get()) return state.SkipWithError("cannot open a store in the temp folder");
  for (auto _ : state) benchmark::DoNotOptimize(bench.get()->getText("sysString"));
}
BENCHMARK(BM_StoreReadText);

void BM_StoreReadAbsent(benchmark::State& state) {
  BenchStore bench;
  if (!bench.get()) return state.SkipWithError("cannot open a store in the temp folder");
  for (auto _ : state) benchmark::DoNotOptimize(bench.get()->getFloat("Gun9"));
}
BENCHMARK(BM_StoreReadAbsent);

// Each iteration is one durable set (WAL commit with fsync). The mean hides the shape of fsync's
// latency, so the median and the 99th percentile are reported as counters too.
void BM_StoreDurableWrite(benchmark::State& state) {
  BenchStore bench;
  if (!bench.get()) return state.SkipWithError("cannot open a store in the temp folder");
  std::vector<double> micros;
  int32_t cash = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!bench.get()->setInt("TotalCash", ++cash)) return state.SkipWithError("a write failed");
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}
BENCHMARK(BM_StoreDurableWrite)->Unit(benchmark::kMicrosecond);

// A mission's payout: the unlock and the cash in one transaction (one commit, one fsync); same target.
void BM_StoreDurableBatch(benchmark::State& state) {
  BenchStore bench;
  if (!bench.get()) return state.SkipWithError("cannot open a store in the temp folder");
  std::vector<double> micros;
  int32_t n = 0;
  for (auto _ : state) {
    ++n;
    const auto start = std::chrono::steady_clock::now();
    if (!bench.get()->setMany({{"LevelUnlocked", n % 20}, {"TotalCash", n}}))
      return state.SkipWithError("a write failed");
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}
BENCHMARK(BM_StoreDurableBatch)->Unit(benchmark::kMicrosecond);

}  // namespace
