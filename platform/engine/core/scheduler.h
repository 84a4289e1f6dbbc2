// Named calls: a component's method run once after N seconds, or every N seconds, on game time.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class Component;
struct MethodEntry;

// Each component keeps its pending calls in a list and chains them per method name, so scheduling,
// cancelling and "is it pending" cost O(log n) at most however many calls are pending on that
// component or overall. Cancelled calls are dropped from the due-time heap lazily, and the heap is
// rebuilt once they outnumber the live ones, so they never pile up.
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
  // Items in the due-time heap and the held list, cancelled ones not yet dropped included.
  size_t queuedCount() const { return heap_.size() + held_.size(); }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Entry {
    Component* owner = nullptr;
    const MethodEntry* method = nullptr;
    double due = 0.0;
    double repeat = 0.0;        // 0 = once
    uint64_t seq = 0;           // moves on at every (re)queueing; heap and held items carry it
    uint32_t ownerPos = 0;      // position in the owner's list
    uint32_t prevSame = kNone;  // chain of the owner's calls of the same name
    uint32_t nextSame = kNone;
    bool live = false;
    bool queued = false;  // has a current item in the heap
    bool held = false;    // has a current item in the held list
  };
  struct Item {
    double due;
    uint64_t seq;
    uint32_t index;
    bool operator>(const Item& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };

  bool current(const Item& item) const {
    const Entry& e = entries_[item.index];
    return e.live && e.seq == item.seq;
  }
  void push(uint32_t index);
  void kill(uint32_t index);
  void fire(uint32_t index, double gameTime);
  void dropCancelled();

  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  std::vector<Item> heap_;  // min-heap on (due, seq)
  std::vector<Item> held_;
  size_t stale_ = 0;  // items in heap_ and held_ whose entry was cancelled
  uint64_t nextSeq_ = 1;
  size_t live_ = 0;
};

}  // namespace engine
