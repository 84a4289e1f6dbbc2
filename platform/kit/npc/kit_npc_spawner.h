// Creates NPCs from a template at its own position, marks them as spawned and starts their spawn routine;
// keeps the list of the ones still alive.
#pragma once

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/prefab.h"

namespace kit {

class KitWaypointGroup;
class NpcAgent;

class KitNpcSpawner : public engine::Component {
  QV_COMPONENT(KitNpcSpawner)
 public:
  engine::Prefab npcTemplate;                   // must hold an NpcAgent on its root or below
  bool huntPlayer = false;                      // spawned NPCs hunt the player
  engine::Ref<KitWaypointGroup> waypointGroup;  // given to spawned NPCs; may be empty
  int firstWaypoint = 1;                        // given to spawned NPCs (the agent counts it from one)
  // Automatic spawning (StartSpawning, or spawnOnStart): one NPC every spawnDelay seconds while fewer than
  // maxAlive of this spawner's NPCs live, until totalToSpawn have been made.
  bool spawnOnStart = false;
  float spawnDelay = 3.0f;  // s, > 0
  int maxAlive = 1;         // >= 1
  int totalToSpawn = 1;     // < 0: no end

  // Creates one NPC now. Null (with an error line) when the template is missing or has no NpcAgent.
  NpcAgent* spawn();
  // By name from content.
  void Spawn() { spawn(); }
  void StartSpawning();
  void StopSpawning();

  // NPCs of this spawner that are still alive, oldest first.
  std::vector<NpcAgent*> liveNpcs() const;
  int liveCount() const { return static_cast<int>(liveNpcs().size()); }
  int spawnedCount() const { return spawnedCount_; }
  // A dying NPC leaves the list (KitNpcDamage calls this); false when it was not listed.
  bool removeNpc(const NpcAgent& npc);

 protected:
  void start() override;

 private:
  void prepare(NpcAgent& npc);
  engine::Routine SpawnLoop();

  std::vector<engine::Ref<NpcAgent>> live_;
  int spawnedCount_ = 0;
};

}  // namespace kit
