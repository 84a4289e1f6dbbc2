// Creates NPCs from a template at its own position, marks them as spawned and starts their spawn routine;
// keeps the list of the ones still alive.
#include "platform/kit/npc/kit_npc_spawner.h"

#include <algorithm>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/kit/npc/kit_waypoint_group.h"
#include "platform/kit/npc/npc_agent.h"

namespace kit {

const engine::MethodTable& KitNpcSpawner::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("Spawn", &KitNpcSpawner::Spawn)
                                           .method("StartSpawning", &KitNpcSpawner::StartSpawning)
                                           .method("StopSpawning", &KitNpcSpawner::StopSpawning);
  return t;
}

void KitNpcSpawner::start() {
  if (spawnOnStart) StartSpawning();
}

void KitNpcSpawner::StartSpawning() {
  stopRoutine("SpawnLoop");
  startRoutine(SpawnLoop(), "SpawnLoop");
}

void KitNpcSpawner::StopSpawning() { stopRoutine("SpawnLoop"); }

engine::Routine KitNpcSpawner::SpawnLoop() {
  while (totalToSpawn < 0 || spawnedCount_ < totalToSpawn) {
    if (liveCount() < std::max(maxAlive, 1) && spawn() == nullptr) co_return;  // a broken template stays broken
    co_await engine::waitSeconds(spawnDelay > 0.0f ? spawnDelay : 1.0f);
  }
}

void KitNpcSpawner::prepare(NpcAgent& npc) {
  npc.SpawnerComponent = this;
  if (huntPlayer) npc.huntPlayer = true;
  npc.spawned = true;
  npc.waypointGroup = waypointGroup;
  npc.firstWaypoint = firstWaypoint;
  npc.walkOnPatrol = false;
  npc.standWatch = false;
}

NpcAgent* KitNpcSpawner::spawn() {
  if (!npcTemplate) {
    engine::logError("KitNpcSpawner on '" + gameObject().path() + "' has no NPC template");
    return nullptr;
  }
  // The fields are set while the template is built, before anything wakes, so the agent's own enable step
  // already sees `spawned` and leaves the spawn routine to this spawner.
  NpcAgent* prepared = nullptr;
  engine::Prefab wrapped{npcTemplate.name, [this, &prepared](engine::GameObject& go) {
                           npcTemplate.build(go);
                           prepared = go.getComponentInChildren<NpcAgent>(true);
                           if (prepared != nullptr) prepare(*prepared);
                         }};
  engine::GameObject& go = world().instantiate(wrapped, transform().position(), transform().rotation());
  if (prepared == nullptr) {
    engine::logError("KitNpcSpawner on '" + gameObject().path() + "': template '" + npcTemplate.name +
                     "' has no NpcAgent");
    world().destroy(go);
    return nullptr;
  }
  NpcAgent& npc = *prepared;
  std::erase_if(live_, [](const engine::Ref<NpcAgent>& r) { return !r; });
  live_.emplace_back(npc);
  ++spawnedCount_;
  if (npc.isActiveAndEnabled()) npc.startRoutine(npc.SpawnNPC(), "SpawnNPC");

  if (npc.huntPlayer) {
    engine::Transform* player = npc.playerTransform.get();
    if (player == nullptr) {
      engine::GameObject* tagged = world().findWithTag("Player");
      player = tagged != nullptr ? &tagged->transform() : nullptr;
    }
    if (player != nullptr) npc.GoToPosition(player->position(), true);
  } else if (KitWaypointGroup* group = waypointGroup.get()) {
    // The agent counts firstWaypoint from one, the first order counts it from zero: the NPC runs on to the
    // next waypoint, then settles at the one its patrol starts from.
    if (engine::Transform* wp = group->waypoint(firstWaypoint)) npc.GoToPosition(wp->position(), true);
  }
  return &npc;
}

std::vector<NpcAgent*> KitNpcSpawner::liveNpcs() const {
  std::vector<NpcAgent*> out;
  for (const auto& r : live_)
    if (NpcAgent* a = r.get()) out.push_back(a);
  return out;
}

bool KitNpcSpawner::removeNpc(const NpcAgent& npc) {
  const bool listed =
      std::any_of(live_.begin(), live_.end(), [&](const engine::Ref<NpcAgent>& r) { return r.get() == &npc; });
  std::erase_if(live_, [&](const engine::Ref<NpcAgent>& r) { return !r || r.get() == &npc; });
  return listed;
}

}  // namespace kit
