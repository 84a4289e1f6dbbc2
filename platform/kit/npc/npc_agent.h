// The base of the game's enemy agent: the fields the kit's NPC components read and write, and the
// operations they call.
//
// The game's agent derives from NpcAgent and fills the behaviour in. Names follow the agent's own data
// model because content sets these fields by name. The kit only ever touches an agent through this
// class, so it never includes game code.
#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/audio/clip.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/transform_ref.h"
#include "platform/kit/collision_layers.h"
#include "platform/kit/hooks.h"

namespace engine {
class AudioSource;
}

namespace kit {

class KitNpcSpawner;
class KitPlayerMotor;
class KitWaypointGroup;
class KitWeaponHolder;

// Layers the sight ray and the NPC weapon test once the game's agent is enabled (0, 10, 11, 13, 20).
inline constexpr uint32_t kDefaultNpcSearchMask = kNpcSightMask;
// How far the player's eye sits above the player's position, as a share of the capsule's height.
inline constexpr float kPlayerEyeHeightShare = 0.25f;

class NpcAgent : public engine::Component, public Usable {
  QV_COMPONENT(NpcAgent)
 public:
  // --- Set on the placed NPC ---
  int factionNum = 1;               // 1 the player's side; 2 and 3 hostile factions (hostile to every other)
  bool huntPlayer = false;          // always targets and pursues the player
  bool standWatch = false;          // holds its position even with a waypoint group
  bool followPlayer = false;        // follows the player
  bool followOnUse = false;         // the player's use key commands it
  bool ignoreFriendlyFire = false;  // the player's hits do not turn it against the player
  float sneakRangeMod = 0.4f;       // factor on detection range while the player crouches, [0, 1]
  float eyeHeight = 0.4f;           // eye above the NPC's position, m
  float pickNextDestDist = 2.5f;    // arrival radius for moves, m, > 0
  float attackRange = 30.0f;        // base engagement range, m
  engine::Ref<KitWaypointGroup> waypointGroup;
  int firstWaypoint = 1;             // one-based waypoint the patrol starts at
  bool walkOnPatrol = true;          // walk rather than run between waypoints
  engine::audio::ClipPtr moveToFx1;  // responses played by the registry when it sends followers
  engine::audio::ClipPtr moveToFx2;

  // --- State the kit and the game share ---
  bool spawned = false;                         // created by a KitNpcSpawner (which starts its spawn routine)
  engine::Ref<KitNpcSpawner> SpawnerComponent;  // the spawner that created it; empty for placed NPCs
  bool playerAttacked = false;                  // the player hurt it; a faction-1 NPC then targets the player
  float attackedTime = -16.0f;                  // game time of the last damage, s
  bool damaged = false;                         // alerted by damage
  bool playerIsBehind = false;                  // the last sight check found the player behind it
  bool heardPlayer = false;                     // heard the player shoot
  bool orderedMove = false;                     // running to holdPosition on an order
  glm::vec3 holdPosition{0.0f};                 // position held or returned to
  bool cancelRotate = false;                    // ends a running turn at its next step
  bool rotating = false;                        // a turn is running
  bool followed = false;                        // bookkeeping of KitMoveTrigger; the agent does not read it
  bool leadPlayer = false;                      // bookkeeping of KitMoveTrigger; the agent does not read it
  float attackRangeAmt = 30.0f;                 // effective engagement range, m
  // Until this game time the NPC counts as firing (its last shot + 2 s); other agents read it on their target to
  // hear a fight.
  float attackTime = -16.0f;

  // Current target: the player's body, the player's lean object or another NPC's transform.
  engine::TransformRef target;
  float targetEyeHeight = 0.0f;             // target's eye above its position, m
  engine::Ref<NpcAgent> TargetAIComponent;  // the target's agent when the target is an NPC
  bool targetVisible = false;
  glm::vec3 lastVisibleTargetPosition{0.0f};  // where the NPC weapon aims
  uint32_t searchMask = 0;                    // layers of the sight ray and the NPC weapon

  // Filled by the game's agent when it is enabled (from the player camera).
  engine::Ref<engine::GameObject> playerObj;
  engine::TransformRef playerTransform;
  engine::Ref<KitPlayerMotor> MotorComponent;
  engine::Ref<KitWeaponHolder> WeaponsComponent;
  engine::Ref<engine::AudioSource> vocalFx;  // the voice; the game's agent adds it when enabled

  // --- Operations the kit calls; the game's agent overrides them ---
  // A new spawn routine for the caller to start (KitNpcSpawner starts it as "SpawnNPC").
  virtual engine::Routine SpawnNPC();
  // The player's use-key command.
  virtual void CommandNPC() {}
  // Holds `position` from now on; `run` orders a run there. The agent's loops carry the move out.
  virtual void GoToPosition(const glm::vec3& position, bool run);
  // A turning routine for the caller to start (as "RotateTowards"): turns to face `position` (or the
  // live target when `attacking`) for `turnTimer` seconds at `rotationSpeed` (slerp factor per second).
  virtual engine::Routine RotateTowards(glm::vec3 position, float rotationSpeed, float turnTimer, bool attacking);
  virtual void ChangeFaction(int faction);

  // Usable: the player's use key acts on friendly NPCs that follow on use.
  bool canUse() const override;
  void useCommand() override { CommandNPC(); }

  // --- Helpers shared by the kit and the game ---
  // The NPC's eye point: position + up × eyeHeight.
  glm::vec3 eyePosition() const;
  // Whether factions `a` and `b` fight each other.
  static bool hostile(int a, int b) { return a != b; }
  // target = the player's body, targetEyeHeight = its eye height, TargetAIComponent cleared. False (and
  // nothing changes) when the agent has no player.
  bool aimAtPlayer();
  // The player as the kit's NPC components see it, read from playerTransform and MotorComponent.
  struct PlayerView {
    bool present = false;  // playerTransform is set and its object active
    glm::vec3 position{0.0f};
    bool crouching = false;
    bool prone = false;
    float capsuleHeight = 0.0f;  // m; 0 without a motor
  };
  PlayerView playerView() const;
  // The player's eye height above its position (capsule height × 0.25), or 0 without a motor.
  float playerEyeHeight() const;
  // Whether `t` is the player's body.
  bool isPlayer(const engine::Transform* t) const { return t != nullptr && t == playerTransform.get(); }
  // Starts RotateTowards under its name after stopping a running one.
  void startRotateTowards(const glm::vec3& position, float rotationSpeed, float turnTimer, bool attacking);
};

}  // namespace kit
