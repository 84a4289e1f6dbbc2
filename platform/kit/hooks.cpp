// The registry of game hooks: generation-checked references to the components that implement them.
#include "platform/kit/hooks.h"

#include <array>
#include <string>

#include "platform/engine/base/log.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/world.h"

namespace kit::hooks {
namespace {

// A hook's component and the interface pointer it was cast to, kept so that the kit's per-frame asks (the camera link
// several times a frame) skip the cross-cast. The Ref is generation-checked, so the kept cast is only used while the
// same component lives; every assignment goes through set().
struct Slot {
  engine::Ref<engine::Component> component;
  const engine::Component* castFrom = nullptr;
  void* cast = nullptr;
  void set(engine::Component* c) {
    component = c;
    castFrom = nullptr;
    cast = nullptr;
  }
};

struct Registry {
  std::array<Slot, kDeathHookSlots> death;
  Slot objective;
  Slot shop;
  Slot cash;
  Slot camera;
  // Fallback searches run at most once per frame while nothing is found.
  uint64_t shopSearchFrame = ~uint64_t{0};
  uint64_t cashSearchFrame = ~uint64_t{0};
  uint64_t cameraSearchFrame = ~uint64_t{0};
};

Registry& registry() {
  static Registry r;
  return r;
}

template <class Interface>
bool assign(Slot& slot, engine::Component* hook, const char* what) {
  if (hook != nullptr && dynamic_cast<Interface*>(hook) == nullptr) {
    engine::logError(std::string("kit hooks: ") + std::string(hook->typeName()) + " is not a " + what +
                     "; not registered");
    return false;
  }
  slot.set(hook);
  return true;
}

template <class Interface>
Interface* resolve(Slot& slot) {
  engine::Component* c = slot.component.get();
  if (c == nullptr) return nullptr;
  if (slot.castFrom != c) {
    slot.cast = dynamic_cast<Interface*>(c);
    slot.castFrom = c;
  }
  return static_cast<Interface*>(slot.cast);
}

template <class Interface>
Interface* resolveOrFind(Slot& slot, uint64_t& searchFrame) {
  if (Interface* found = resolve<Interface>(slot)) return found;
  engine::World* world = engine::World::current();
  if (world == nullptr) return nullptr;
  const uint64_t frame = world->time().frameCount();
  if (searchFrame == frame) return nullptr;
  searchFrame = frame;
  Interface* found = nullptr;
  world->forEachObject([&](engine::GameObject& go) {
    if (found != nullptr || !go.activeInHierarchy()) return;
    for (const auto& c : go.components()) {
      if (!c->enabled()) continue;
      if (auto* candidate = dynamic_cast<Interface*>(c.get())) {
        found = candidate;
        slot.set(c.get());
        return;
      }
    }
  });
  return found;
}

}  // namespace

void setPlayerDeathHook(DeathHookSlot slot, engine::Component* hook) {
  const int i = static_cast<int>(slot);
  if (i < 0 || i >= kDeathHookSlots) {
    engine::logError("kit hooks: death hook slot out of range");
    return;
  }
  assign<PlayerDeathHook>(registry().death[static_cast<size_t>(i)], hook, "PlayerDeathHook");
}

void setObjectiveHook(engine::Component* hook) { assign<ObjectiveHook>(registry().objective, hook, "ObjectiveHook"); }

void setShop(engine::Component* hook) { assign<ShopHook>(registry().shop, hook, "ShopHook"); }

void setCashAccount(engine::Component* hook) { assign<CashAccount>(registry().cash, hook, "CashAccount"); }

void setPlayerCamera(engine::Component* hook) { assign<PlayerCameraLink>(registry().camera, hook, "PlayerCameraLink"); }

PlayerDeathHook* playerDeathHook(DeathHookSlot slot) {
  const int i = static_cast<int>(slot);
  if (i < 0 || i >= kDeathHookSlots) return nullptr;
  return resolve<PlayerDeathHook>(registry().death[static_cast<size_t>(i)]);
}

ObjectiveHook* objectiveHook() { return resolve<ObjectiveHook>(registry().objective); }

ShopHook* shop() { return resolveOrFind<ShopHook>(registry().shop, registry().shopSearchFrame); }

CashAccount* cashAccount() { return resolveOrFind<CashAccount>(registry().cash, registry().cashSearchFrame); }

PlayerCameraLink* playerCamera() {
  return resolveOrFind<PlayerCameraLink>(registry().camera, registry().cameraSearchFrame);
}

int notifyPlayerDied() {
  int called = 0;
  for (int i = 0; i < kDeathHookSlots; ++i) {
    // Looked up again each time: the first hook may unload or replace the second.
    if (PlayerDeathHook* hook = playerDeathHook(static_cast<DeathHookSlot>(i))) {
      hook->PlayerDiedFun();
      ++called;
    }
  }
  return called;
}

bool reportObjective() {
  ObjectiveHook* hook = objectiveHook();
  if (hook == nullptr) return false;
  hook->LevelObjectiveisCompleted();
  return true;
}

void clear() { registry() = Registry{}; }

}  // namespace kit::hooks
