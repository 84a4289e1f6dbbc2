// The gameplay event channel: shots, explosions and deaths posted by whoever causes them and delivered to
// listeners once a frame, in the world's after-update phase (after per-frame calls, named calls and routines).
//
//   engine::GameplayEvents::post(world, engine::GameplayEvent::shot(muzzle, &shooter, true, silent));
//   events->listen(*this, [this](const engine::GameplayEvent& e) { ... });
//
// Posting never calls anyone back on the spot, so a listener never runs inside the shooter's code; what is
// posted until the end of the routines step is delivered in the same frame, what is posted later (late update,
// drawing, a listener during delivery) in the next. A world without the system drops what is posted.
#pragma once

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/core/object.h"
#include "platform/engine/core/system.h"

namespace engine {

class Component;
class GameObject;
class World;

enum class GameplayEventKind {
  ShotFired,  // a weapon went off at `position`; `silent` when it fires silently
  Explosion,  // a blast at `position` of `radius` metres
  Death,      // `source` died at `position`
};

struct GameplayEvent {
  GameplayEventKind kind = GameplayEventKind::ShotFired;
  glm::vec3 position{0.0f};
  Ref<GameObject> source;  // the shooter, the exploding object (may be empty), the one who died
  bool byPlayer = false;   // the player fired, set it off, or is the one who died
  bool silent = false;     // ShotFired only
  float radius = 0.0f;     // Explosion only, m
  float time = 0.0f;       // game time it was posted, s (post() fills it in)

  static GameplayEvent shot(const glm::vec3& position, GameObject* shooter, bool byPlayer, bool silent);
  static GameplayEvent explosion(const glm::vec3& position, float radius, GameObject* source, bool byPlayer);
  static GameplayEvent death(const glm::vec3& position, GameObject* who, bool isPlayer);
};

// Which events a listener hears. A listener that only cares about the player (the enemy agents hearing shots) says
// so, and the many events NPCs post among themselves never reach it.
struct GameplayEventFilter {
  bool shots = true;
  bool explosions = true;
  bool deaths = true;
  bool byPlayerOnly = false;
  bool accepts(const GameplayEvent& e) const;
};

class GameplayEvents : public System {
 public:
  using Listener = std::function<void(const GameplayEvent&)>;

  // The world's channel, or null when it has none (engine::addStandardSystems adds it).
  static GameplayEvents* of(World& world);
  // Queues `event` on `world`'s channel, stamped with the current game time; dropped without a channel.
  static void post(World& world, GameplayEvent event);

  // `fn` hears every event delivered while `owner` is alive, enabled and on an active object. Returns an id for
  // unlisten; listeners of destroyed owners are dropped by themselves.
  int listen(Component& owner, Listener fn, const GameplayEventFilter& filter = {});
  void unlisten(int id);
  // Listeners whose owner still exists.
  size_t listenerCount() const;

  // Events waiting for the next delivery, and how many have been delivered so far.
  const std::vector<GameplayEvent>& pending() const { return pending_; }
  uint64_t deliveredCount() const { return delivered_; }

  void onAfterUpdate(World& world) override;
  void onSceneUnloading(Scene& scene) override;

 private:
  struct Entry {
    int id;
    Ref<Component> owner;
    Listener fn;
    GameplayEventFilter filter;
  };
  void deliver(std::vector<Entry>& list, const GameplayEvent& event);
  void queue(GameplayEvent event) { pending_.push_back(std::move(event)); }

  std::vector<Entry> listeners_;        // hear events by anyone
  std::vector<Entry> playerListeners_;  // hear only what the player did
  std::vector<GameplayEvent> pending_;
  std::vector<GameplayEvent> delivering_;
  int nextId_ = 1;
  uint64_t delivered_ = 0;
};

}  // namespace engine
