// Named calls on game time.
#include "platform/engine/core/scheduler.h"

#include <algorithm>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/method_table.h"
#include "platform/engine/core/world.h"

namespace engine {
namespace {
constexpr double kTimeEpsilon = 1e-6;
}

void Scheduler::schedule(Component& owner, const MethodEntry& entry, double dueTime, double repeatSeconds) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[index];
  e.owner = &owner;
  e.method = &entry;
  e.due = dueTime;
  e.repeat = repeatSeconds > 0.0 ? repeatSeconds : 0.0;
  e.seq = nextSeq_++;
  e.live = true;
  e.held = false;
  ++live_;
  heap_.push({e.due, e.seq, index});
  owner.invokes_.push_back(index);
}

void Scheduler::forgetFromOwner(uint32_t index) {
  Entry& e = entries_[index];
  if (e.owner == nullptr) return;
  auto& list = e.owner->invokes_;
  const auto it = std::find(list.begin(), list.end(), index);
  if (it != list.end()) {
    *it = list.back();
    list.pop_back();
  }
}

void Scheduler::kill(uint32_t index) {
  Entry& e = entries_[index];
  if (!e.live) return;
  forgetFromOwner(index);
  e.live = false;
  e.owner = nullptr;
  e.method = nullptr;
  if (!e.held) ++deadInHeap_;
  e.held = false;
  --live_;
  free_.push_back(index);
}

void Scheduler::cancel(Component& owner, std::string_view name) {
  const std::vector<uint32_t> list = owner.invokes_;
  for (uint32_t index : list) {
    const Entry& e = entries_[index];
    if (e.live && e.method->name == name) kill(index);
  }
}

void Scheduler::cancelAll(Component& owner) {
  const std::vector<uint32_t> list = owner.invokes_;
  for (uint32_t index : list) kill(index);
  owner.invokes_.clear();
}

bool Scheduler::pending(const Component& owner, std::string_view name) const {
  return std::any_of(owner.invokes_.begin(), owner.invokes_.end(), [&](uint32_t index) {
    const Entry& e = entries_[index];
    return e.live && e.method->name == name;
  });
}

bool Scheduler::pending(const Component& owner) const { return !owner.invokes_.empty(); }

void Scheduler::fire(uint32_t index, double gameTime) {
  Entry& e = entries_[index];
  Component* owner = e.owner;
  const MethodEntry* method = e.method;
  if (e.repeat > 0.0) {
    // Next period from the planned time, so the rhythm does not drift with frame length; a held
    // call restarts its rhythm from now.
    e.due = e.held ? gameTime + e.repeat : e.due + e.repeat;
    e.held = false;
    e.seq = nextSeq_++;
    heap_.push({e.due, e.seq, index});
  } else {
    kill(index);
  }
  try {
    method->call(*owner, MethodArg{});
  } catch (const std::exception& ex) {
    reportCallbackError(*owner, method->name.c_str(), ex.what());
  }
}

void Scheduler::runDue(double gameTime, bool timeAdvanced) {
  if (timeAdvanced && !held_.empty()) {
    std::vector<uint32_t> held;
    held.swap(held_);
    for (uint32_t index : held) {
      Entry& e = entries_[index];
      if (!e.live || !e.held) continue;
      if (!e.owner->gameObject().activeInHierarchy()) {
        held_.push_back(index);
        continue;
      }
      if (e.owner->gameObject().destroyPending()) continue;
      fire(index, gameTime);
    }
  }
  while (!heap_.empty() && heap_.top().due <= gameTime + kTimeEpsilon) {
    const HeapItem item = heap_.top();
    heap_.pop();
    Entry& e = entries_[item.index];
    if (!e.live || e.seq != item.seq) {
      if (deadInHeap_ > 0) --deadInHeap_;
      continue;
    }
    GameObject& go = e.owner->gameObject();
    if (go.destroyPending()) {
      kill(item.index);
      if (deadInHeap_ > 0) --deadInHeap_;
      continue;
    }
    if (!go.activeInHierarchy()) {
      e.held = true;
      held_.push_back(item.index);
      continue;
    }
    fire(item.index, gameTime);
  }
  // Cancelled calls stay in the heap until they come due; rebuild when they dominate it.
  if (deadInHeap_ > 1024 && deadInHeap_ > live_) {
    std::vector<HeapItem> items;
    items.reserve(live_);
    for (uint32_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      if (e.live && !e.held) items.push_back({e.due, e.seq, i});
    }
    heap_ = decltype(heap_)(std::greater<>(), std::move(items));
    deadInHeap_ = 0;
  }
}

}  // namespace engine
