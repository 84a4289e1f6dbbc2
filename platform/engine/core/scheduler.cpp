// Named calls on game time.
#include "platform/engine/core/scheduler.h"

#include <algorithm>
#include <functional>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/method_table.h"
#include "platform/engine/core/world.h"

namespace engine {
namespace {

constexpr double kTimeEpsilon = 1e-6;
// Stale items are dropped once there are this many and they outnumber the live calls.
constexpr size_t kMinStaleToDrop = 1024;

// The owner's (name, first entry) slot; a component has calls under a handful of names at most.
std::pair<std::string_view, uint32_t>* nameSlot(std::vector<std::pair<std::string_view, uint32_t>>& names,
                                                std::string_view name) {
  for (auto& slot : names)
    if (slot.first.data() == name.data() || slot.first == name) return &slot;
  return nullptr;
}

}  // namespace

void Scheduler::push(uint32_t index) {
  Entry& e = entries_[index];
  e.queued = true;
  heap_.push_back({e.due, e.seq, index});
  std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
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
  e.ownerPos = static_cast<uint32_t>(owner.invokes_.size());
  owner.invokes_.push_back(index);
  e.prevSame = kNone;
  if (auto* slot = nameSlot(owner.invokeNames_, entry.name)) {
    e.nextSame = slot->second;
    entries_[slot->second].prevSame = index;
    slot->second = index;
  } else {
    e.nextSame = kNone;
    owner.invokeNames_.emplace_back(entry.name, index);
  }
  ++live_;
  push(index);
}

void Scheduler::kill(uint32_t index) {
  Entry& e = entries_[index];
  if (!e.live) return;
  Component& owner = *e.owner;
  // Out of the owner's list (its last entry takes the place).
  const uint32_t moved = owner.invokes_.back();
  owner.invokes_[e.ownerPos] = moved;
  entries_[moved].ownerPos = e.ownerPos;
  owner.invokes_.pop_back();
  // Out of the chain of its name.
  if (e.nextSame != kNone) entries_[e.nextSame].prevSame = e.prevSame;
  if (e.prevSame != kNone) {
    entries_[e.prevSame].nextSame = e.nextSame;
  } else {
    auto* slot = nameSlot(owner.invokeNames_, e.method->name);
    if (e.nextSame != kNone) {
      slot->second = e.nextSame;
    } else {
      *slot = owner.invokeNames_.back();
      owner.invokeNames_.pop_back();
    }
  }
  if (e.queued || e.held) ++stale_;
  e.live = false;
  e.queued = false;
  e.held = false;
  e.owner = nullptr;
  e.method = nullptr;
  --live_;
  free_.push_back(index);
}

void Scheduler::dropCancelled() {
  if (stale_ < kMinStaleToDrop || stale_ <= live_) return;
  std::erase_if(heap_, [this](const Item& i) { return !current(i); });
  std::make_heap(heap_.begin(), heap_.end(), std::greater<>());
  std::erase_if(held_, [this](const Item& i) { return !current(i); });
  stale_ = 0;
}

void Scheduler::cancel(Component& owner, std::string_view name) {
  const auto* slot = nameSlot(owner.invokeNames_, name);
  if (slot == nullptr) return;
  uint32_t index = slot->second;  // the slot goes away with the last kill: read nothing from it after
  while (index != kNone) {
    const uint32_t next = entries_[index].nextSame;
    kill(index);
    index = next;
  }
  dropCancelled();
}

void Scheduler::cancelAll(Component& owner) {
  while (!owner.invokes_.empty()) kill(owner.invokes_.back());
  dropCancelled();
}

bool Scheduler::pending(const Component& owner, std::string_view name) const {
  for (const auto& slot : owner.invokeNames_)
    if (slot.first == name) return true;
  return false;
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
    push(index);
  } else {
    e.held = false;  // the caller has taken its item out already
    kill(index);
  }
  guarded(*owner, method->name.c_str(), [&] { method->call(*owner, MethodArg{}); });
}

void Scheduler::runDue(double gameTime, bool timeAdvanced) {
  if (timeAdvanced && !held_.empty()) {
    std::vector<Item> held;
    held.swap(held_);
    for (const Item& item : held) {
      if (!current(item)) {
        if (stale_ > 0) --stale_;
        continue;
      }
      Entry& e = entries_[item.index];
      if (!e.owner->gameObject().activeInHierarchy()) {
        held_.push_back(item);
        continue;
      }
      if (e.owner->gameObject().destroyPending()) {
        e.held = false;  // its item is already out of the list
        kill(item.index);
        continue;
      }
      fire(item.index, gameTime);
    }
  }
  while (!heap_.empty() && heap_.front().due <= gameTime + kTimeEpsilon) {
    std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
    const Item item = heap_.back();
    heap_.pop_back();
    if (!current(item)) {
      if (stale_ > 0) --stale_;
      continue;
    }
    Entry& e = entries_[item.index];
    e.queued = false;
    GameObject& go = e.owner->gameObject();
    if (go.destroyPending()) {
      kill(item.index);
      continue;
    }
    if (!go.activeInHierarchy()) {
      e.held = true;
      held_.push_back(item);
      continue;
    }
    fire(item.index, gameTime);
  }
}

}  // namespace engine
