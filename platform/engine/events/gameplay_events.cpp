// The gameplay event channel: queued posts, delivered once a frame.
#include "platform/engine/events/gameplay_events.h"

#include <algorithm>

#include "platform/engine/core/world.h"

namespace engine {

GameplayEvent GameplayEvent::shot(const glm::vec3& position, GameObject* shooter, bool byPlayer, bool silent) {
  GameplayEvent e;
  e.kind = GameplayEventKind::ShotFired;
  e.position = position;
  e.source = shooter;
  e.byPlayer = byPlayer;
  e.silent = silent;
  return e;
}

GameplayEvent GameplayEvent::explosion(const glm::vec3& position, float radius, GameObject* source, bool byPlayer) {
  GameplayEvent e;
  e.kind = GameplayEventKind::Explosion;
  e.position = position;
  e.radius = radius;
  e.source = source;
  e.byPlayer = byPlayer;
  return e;
}

GameplayEvent GameplayEvent::death(const glm::vec3& position, GameObject* who, bool isPlayer) {
  GameplayEvent e;
  e.kind = GameplayEventKind::Death;
  e.position = position;
  e.source = who;
  e.byPlayer = isPlayer;
  return e;
}

GameplayEvents* GameplayEvents::of(World& world) { return world.system<GameplayEvents>(); }

void GameplayEvents::post(World& world, GameplayEvent event) {
  GameplayEvents* channel = of(world);
  if (channel == nullptr) return;
  event.time = world.time().time();
  channel->queue(std::move(event));
}

bool GameplayEventFilter::accepts(const GameplayEvent& e) const {
  if (byPlayerOnly && !e.byPlayer) return false;
  switch (e.kind) {
    case GameplayEventKind::ShotFired:
      return shots;
    case GameplayEventKind::Explosion:
      return explosions;
    case GameplayEventKind::Death:
      return deaths;
  }
  return false;
}

int GameplayEvents::listen(Component& owner, Listener fn, const GameplayEventFilter& filter) {
  const int id = nextId_++;
  (filter.byPlayerOnly ? playerListeners_ : listeners_).push_back({id, Ref<Component>(owner), std::move(fn), filter});
  return id;
}

void GameplayEvents::unlisten(int id) {
  // Marked rather than erased, so a listener may unlisten during delivery; the entry goes at the next one.
  for (std::vector<Entry>* list : {&listeners_, &playerListeners_})
    for (Entry& e : *list)
      if (e.id == id) e.owner.reset();
}

size_t GameplayEvents::listenerCount() const {
  const auto live = [](const Entry& e) { return static_cast<bool>(e.owner); };
  return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(), live) +
                             std::count_if(playerListeners_.begin(), playerListeners_.end(), live));
}

void GameplayEvents::deliver(std::vector<Entry>& list, const GameplayEvent& event) {
  // Listeners added during delivery hear from the next event on; the vector may grow, so index it.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    if (!list[i].filter.accepts(event)) continue;
    Component* owner = list[i].owner.get();
    if (owner == nullptr || !owner->isActiveAndEnabled()) continue;
    const Listener fn = list[i].fn;  // a listen() during the call may move the entry
    fn(event);
  }
}

void GameplayEvents::onAfterUpdate(World& /*world*/) {
  const auto dead = [](const Entry& e) { return !e.owner; };
  std::erase_if(listeners_, dead);
  std::erase_if(playerListeners_, dead);
  if (pending_.empty()) return;
  // Posts made by listeners during this delivery wait for the next frame's.
  delivering_.clear();
  delivering_.swap(pending_);
  for (const GameplayEvent& event : delivering_) {
    ++delivered_;
    deliver(listeners_, event);
    if (event.byPlayer) deliver(playerListeners_, event);
  }
  delivering_.clear();
}

void GameplayEvents::onSceneUnloading(Scene& /*scene*/) {
  // What happened in a scene that is going away concerns nobody in the next one.
  pending_.clear();
}

}  // namespace engine
