// Named calls: a component's method run once after N seconds, or every N seconds, on game time.
#pragma once

#include <cstdint>
#include <queue>
#include <string_view>
#include <vector>

namespace engine {

class Component;
struct MethodEntry;

class Scheduler {
 public:
  // `entry` must come from the component's own method table (resolved by the caller).
  void schedule(Component& owner, const MethodEntry& entry, double dueTime, double repeatSeconds);
  void cancel(Component& owner, std::string_view name);
  void cancelAll(Component& owner);
  bool pending(const Component& owner, std::string_view name) const;
  bool pending(const Component& owner) const;

  // Runs every call due by `gameTime`, in due order (ties in scheduling order). Repeating calls
  // catch up when a frame spans several periods. Calls whose object is inactive are held until it
  // is active again. `timeAdvanced` is false on frames where game time stood still.
  void runDue(double gameTime, bool timeAdvanced);

  size_t pendingCount() const { return live_; }

 private:
  struct Entry {
    Component* owner = nullptr;
    const MethodEntry* method = nullptr;
    double due = 0.0;
    double repeat = 0.0;  // 0 = once
    uint64_t seq = 0;
    bool live = false;
    bool held = false;
  };
  struct HeapItem {
    double due;
    uint64_t seq;
    uint32_t index;
    bool operator>(const HeapItem& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };

  void kill(uint32_t index);
  void fire(uint32_t index, double gameTime);
  void forgetFromOwner(uint32_t index);

  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  std::priority_queue<HeapItem, std::vector<HeapItem>, std::greater<>> heap_;
  std::vector<uint32_t> held_;
  uint64_t nextSeq_ = 1;
  size_t live_ = 0;
  size_t deadInHeap_ = 0;
};

}  // namespace engine
