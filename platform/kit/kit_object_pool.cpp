// Object pools: idle objects parked under the pool, handed out and taken back by pool index.
#include "platform/kit/kit_object_pool.h"

#include <algorithm>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"

namespace kit {
namespace {

// Hands out objects by pool index and takes them back, so that repeated spawns can reuse them.
// awake() fills each pool with inactive objects; spawnPooledObj moves one from the idle list to
// the out list, and recyclePooledObj moves it back. awake() and instance() share one static
// reference, through which callers find the pool. Objects may be destroyed while a list still
// refers to them, so a spawn prunes its slot before it chooses.
engine::Ref<KitObjectPool>& current() {
  static engine::Ref<KitObjectPool> ref;
  return ref;
}

bool contains(const std::vector<engine::Ref<engine::GameObject>>& list, const engine::GameObject* go) {
  return std::any_of(list.begin(), list.end(), [&](const engine::Ref<engine::GameObject>& r) { return r.get() == go; });
}

void eraseObject(std::vector<engine::Ref<engine::GameObject>>& list, const engine::GameObject* go) {
  list.erase(
      std::remove_if(list.begin(), list.end(), [&](const engine::Ref<engine::GameObject>& r) { return r.get() == go; }),
      list.end());
}

}  // namespace

const engine::MethodTable& KitObjectPool::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

KitObjectPool* KitObjectPool::instance() {
  if (KitObjectPool* p = current().get()) return p;
  engine::World* w = engine::World::current();
  if (w == nullptr) return nullptr;
  KitObjectPool* found = w->findObjectOfType<KitObjectPool>();
  // A failed search stores an empty reference, so the next call searches again.
  current() = found;
  return found;
}

void KitObjectPool::awake() {
  current() = this;
  // Sized before the loop because make() counts into the slot of its pool.
  slots_.assign(pools.size(), Slot{});
  for (size_t i = 0; i < pools.size(); ++i) {
    for (int n = 0; n < pools[i].size; ++n) {
      engine::GameObject* go = make(static_cast<int>(i));
      // A missing prefab would fail for every remaining object too; stopping here leaves one error
      // line per pool.
      if (go == nullptr) break;
      go->setActive(false);
      slots_[i].idle.emplace_back(go);
    }
  }
}

bool KitObjectPool::validIndex(int index, const char* what) const {
  if (index >= 0 && static_cast<size_t>(index) < pools.size()) return true;
  engine::logError(std::string("KitObjectPool: ") + what + " with pool index " + std::to_string(index) + " of " +
                   std::to_string(pools.size()));
  return false;
}

engine::GameObject* KitObjectPool::make(int index) {
  const PoolDef& def = pools[static_cast<size_t>(index)];
  if (!def.prefab) {
    engine::logError("KitObjectPool: pool " + std::to_string(index) + " has no prefab");
    return nullptr;
  }
  engine::GameObject& go =
      world().instantiate(def.prefab, transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &transform());
  // Counts objects ever made, not those still alive: prune() does not lower it.
  ++slots_[static_cast<size_t>(index)].created;
  return &go;
}

void KitObjectPool::prune(Slot& slot) {
  // An object waiting to be destroyed counts as dead already, or a spawn could hand out something
  // about to vanish.
  auto dead = [](const engine::Ref<engine::GameObject>& r) { return !r || r->destroyPending(); };
  slot.idle.erase(std::remove_if(slot.idle.begin(), slot.idle.end(), dead), slot.idle.end());
  slot.out.erase(std::remove_if(slot.out.begin(), slot.out.end(), dead), slot.out.end());
}

engine::GameObject* KitObjectPool::spawnPooledObj(int index, const glm::vec3& position, const glm::quat& rotation,
                                                  engine::Transform* parent) {
  if (!validIndex(index, "spawn")) return nullptr;
  // pools is public and can grow after awake(); added pools start with empty slots. The resize
  // comes before the slot reference is taken, since it could leave that reference dangling.
  if (slots_.size() < pools.size()) slots_.resize(pools.size());
  Slot& slot = slots_[static_cast<size_t>(index)];
  prune(slot);
  engine::GameObject* go = nullptr;
  if (!slot.idle.empty()) {
    go = slot.idle.back().get();
    slot.idle.pop_back();
  } else if (pools[static_cast<size_t>(index)].grow || slot.out.empty()) {
    // A pool that may not grow still makes an object when none is out, as there is nothing to take
    // back. With size 0 and grow false, the first spawn makes one object and later spawns reuse
    // it.
    go = make(index);
    if (go == nullptr) return nullptr;
  } else {
    // Full and not allowed to grow: the oldest one comes back for reuse.
    go = slot.out.front().get();
    // It is appended again below and so becomes the newest: with A, B and C out, the next spawns
    // take A, then B.
    slot.out.erase(slot.out.begin());
    go->setActive(false);
  }
  go->transform().setParent(parent, false);
  go->transform().setPositionAndRotation(position, rotation);
  slot.out.emplace_back(go);
  // Activated last, so whatever runs on activation finds the new parent and pose in place.
  go->setActive(true);
  return go;
}

void KitObjectPool::recyclePooledObj(int index, engine::GameObject& object) {
  if (!validIndex(index, "recycle")) {
    // With no pool to return to, the object is only switched off; it keeps its parent and joins no
    // list.
    object.setActive(false);
    return;
  }
  if (slots_.size() < pools.size()) slots_.resize(pools.size());
  Slot& slot = slots_[static_cast<size_t>(index)];
  object.setActive(false);
  object.transform().setParent(&transform(), true);
  eraseObject(slot.out, &object);
  // The check keeps an object recycled twice from being idle twice, which would later hand it to
  // two callers at once.
  if (!contains(slot.idle, &object)) slot.idle.emplace_back(&object);
}

int KitObjectPool::idleCount(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= slots_.size()) return 0;
  int n = 0;
  // Counting does not prune, so empty references may still be in the list and are skipped here.
  for (const auto& r : slots_[static_cast<size_t>(index)].idle) n += r ? 1 : 0;
  return n;
}

int KitObjectPool::createdCount(int index) const {
  return index >= 0 && static_cast<size_t>(index) < slots_.size() ? slots_[static_cast<size_t>(index)].created : 0;
}

int KitObjectPool::outCount(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= slots_.size()) return 0;
  int n = 0;
  for (const auto& r : slots_[static_cast<size_t>(index)].out) n += r ? 1 : 0;
  return n;
}

}  // namespace kit
