// The enemy agent: one NPC's set-up, spawning, movement, sight and hearing, targets, combat, patrol, watch and
// follow routines, and the commands other components give it.
//
// `AI` sits on the NPC's root object beside a navigation agent, an animator (on the model, `objectWithAnims`), the
// kit's damage receiver (KitNpcDamage) and the kit's NPC weapon (KitNpcAttack). Its behaviour is a set of timed
// routines on game time that hand control to each other: the spawn routine starts one behaviour loop (attack for
// hunters, else patrol or watch), the loops hand over to the attack while a target is seen or heard, and turning,
// shots, footsteps and the model's yaw run beside them. One iteration of a loop takes 0.3 s; only the first quick
// step in an NPC's life waits a single frame.
//
// The code is split by concern: ai.cpp (set-up, spawning, movement primitives), ai_combat.cpp, ai_perception.cpp,
// ai_commands.cpp and ai_routines.cpp (patrol, watch, follow).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "game/ai/ai_config.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/core/transform_ref.h"
#include "platform/kit/npc/npc_agent.h"

namespace engine {
class Animator;
class AudioSource;
class Collider;
class NavMeshAgent;
struct GameplayEvent;
}  // namespace engine

namespace kit {
class KitNpcAttack;
class KitNpcDamage;
class KitNpcRegistry;
class KitWeapon;
}  // namespace kit

namespace game {

// Which behaviour loop is in charge of the NPC. Switched in one place (AI::setRoutine), at the entry of each loop
// and around the attack the watch loops wait for.
enum class AIRoutine : uint8_t {
  None,        // not set up yet, switched off, or dead
  Spawning,    // the spawn routine: settling onto the navigation mesh
  Inert,       // the spawn routine found no navigation mesh; nothing runs
  Patrol,      // walking the waypoint group
  StandWatch,  // holding a position, or following the player
  Attack,      // chasing, turning to and shooting a target
};
const char* routineName(AIRoutine routine);

// One hit of the last sight ray, kept past the frame it was taken in.
struct SightHit {
  engine::Ref<engine::Collider> collider;
  engine::Ref<engine::GameObject> gameObject;
  glm::vec3 point{0.0f};
  float distance = 0.0f;
};

class AI : public kit::NpcAgent {
  QV_COMPONENT(AI)
 public:
  // Animator parameters the agent writes.
  static constexpr std::string_view kAnimState = "AnimState";  // 0 idle, 1 walk, 2 run, 3 attack
  static constexpr std::string_view kAttackTrigger = "Attack";
  enum AnimStates : int { kAnimIdle = 0, kAnimWalk = 1, kAnimRun = 2, kAnimAttack = 3 };
  // The line written when the spawn routine cannot find the navigation mesh.
  static constexpr std::string_view kNoNavmeshLine =
      "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC closer to "
      "navmesh.";
  static constexpr float kLoopWait = 0.3f;  // s between iterations of the behaviour loops
  static constexpr float kHunterAttackRange = 2048.0f;
  static constexpr float kAlertedTime = 6.0f;    // s an NPC keeps hunting an unseen target, and stays alert after a hit
  static constexpr float kFiringTime = 2.0f;     // s after a shot that an NPC counts as firing
  static constexpr float kHearAfterDrop = 2.5f;  // s after the player is placed before a shot can be heard
  static constexpr float kShotHeardFor = 2.0f;   // s a loud shot stays heard
  static constexpr float kBehindDot = -0.45f;    // facing test: a target below this dot product is behind
  static constexpr float kLeanDistance = 2.0f;   // m: nearer than this the lean object is not aimed at
  static constexpr float kLeanAmount = 0.1f;     // lean beyond this counts as leaning
  static constexpr float kCommandRepeat = 0.5f;  // s: use-presses closer than this toggle only once
  static constexpr float kSpawnSettle = 0.1f;    // s the spawn routine waits before it takes the mesh
  static constexpr float kSpawnAcceleration = 60.0f;
  static constexpr float kSceneSettle = 1.0f;      // s after a scene load before the attack looks
  static constexpr float kModelYawSpeed = 180.0f;  // degrees/s of the model's yaw easing
  static constexpr float kFollowRunHold = 2.0f;    // s a follower keeps running after it was last far behind

  // ---- Configuration ----
  // Applies `config` (what a level file or template sets) and copies its run-time seeds into the agent's fields.
  // Call it while the NPC is being built, before it wakes; a spawner's own settings are written after it.
  void configure(const AIConfig& config);
  const AIConfig& config() const { return config_; }
  // The model that carries the animator; the NPC's own transform when empty. Set on the placed NPC.
  engine::TransformRef objectWithAnims;

  // ---- References (filled when enabled or started) ----
  engine::TransformRef myTransform;
  engine::Ref<kit::KitWeapon> CurrentWeaponComponent;
  engine::Ref<kit::KitNpcAttack> AttackComponent;
  engine::Ref<kit::KitNpcDamage> DamageComponent;
  engine::Ref<engine::GameObject> NPCMgrObj;
  engine::Ref<kit::KitNpcRegistry> RegistryComponent;
  engine::Ref<engine::NavMeshAgent> agent;
  std::vector<engine::Ref<engine::Collider>> colliders;
  engine::Ref<engine::Animator> AnimatorComponent;
  engine::Ref<engine::AudioSource> footstepsFx;

  // ---- Movement, animation and footstep state ----
  float moveSpeed = 1.0f;      // the speed the next move gives the navigation agent; 0 while standing
  float currentYaw = 0.0f;     // current local yaw of the animated model, degrees
  float stepInterval = 0.0f;   // current footstep interval, s; -1 while standing
  float followRunTime = 0.0f;  // when it last broke into a run while following the player
  glm::vec3 upVec{0.0f};       // its up direction; world up once enabled
  bool quickStep = false;
  bool quickStepUsed = false;

  // ---- Behaviour state ----
  engine::TransformRef currentWaypoint;
  bool countBackwards = false;

  // ---- Voice state ----
  float jokeTime = 0.0f;
  int jokeCount = 0;
  float jokePlayTime = 0.0f;
  float lastTauntTime = 0.0f;
  bool alerted = false;  // the alert has been shouted in the current engagement

  // ---- Combat and perception state ----
  bool attackFinished = true;  // no shot sequence is in progress
  bool targetIsLean = false;   // the target is the player's lean object
  glm::vec3 targetEyePosition{0.0f};
  float targetDistance = 0.0f;
  glm::vec3 targetDirection{0.0f};
  std::vector<SightHit> sightHits;  // every hit of the last sight ray, in the order the query returned them
  bool sightBlocked = false;
  float timeout = 0.0f;  // keeps hunting an unseen target until this time
  bool heardTarget = false;
  float spawnTime = 0.0f;
  bool collisionsIgnored = false;
  float commandedTime = 0.0f;

  // ---- Operations of the kit's interface ----
  engine::Routine SpawnNPC() override;
  void CommandNPC() override;
  engine::Routine RotateTowards(glm::vec3 position, float rotationSpeed, float turnTimer, bool attacking) override;

  // ---- Movement primitives ----
  void TravelToPoint(const glm::vec3& point);
  void SetSpeedAnim(float speed);
  void StopMoving();
  engine::Routine PlayFootSteps();
  engine::Routine UpdateModelYaw();
  // The cadence rule: the first application in a life asks for a one-frame wait, every later one clears it.
  void applyQuickStep();

  // ---- Combat ----
  engine::Routine AttackTarget();
  engine::Routine Shoot();
  void ChaseTarget();

  // ---- Perception ----
  void LookForTarget();

  // ---- Patrol, watch and follow ----
  engine::Routine Patrol();
  engine::Routine StandWatch();
  engine::Transform* NextWaypoint(int index);

  // ---- Debug shapes ----
  void drawGizmos() const;

  // ---- Queries ----
  AIRoutine routine() const { return routine_; }
  // The target's agent as an AI, when the target is an NPC driven by one.
  AI* targetAgent() const;
  bool targetIsPlayer() const { return isPlayer(target.get()); }
  engine::Transform* leanTransform() const;
  bool targetIsLeanObject() const;
  // Game time of the last loud shot of the player this agent heard on the gameplay channel (-inf: none).
  float lastLoudPlayerShot() const { return lastLoudPlayerShot_; }

 protected:
  void awake() override;
  void onEnable() override;
  void start() override;
  void onDisable() override;
  void lateUpdate() override;

 private:
  float now() const;
  // The one place the running behaviour changes.
  void setRoutine(AIRoutine next);
  // Starts a behaviour loop (or the spawn routine) under its name; the caller ends right after.
  void startBehaviour(AIRoutine next);
  void findPlayer();
  engine::AudioSource& addVoiceSource(float volume);
  void playVoice(const engine::audio::ClipPtr& clip, float volume);
  void setAnimState(int state);
  void stopNavigation();
  void hearEvent(const engine::GameplayEvent& event);
  bool inHierarchyOf(const engine::GameObject& hit, const engine::Transform& root) const;
  // Steps 1 to 3 of the watch step shared by both loops; true when the attack should take over.
  bool watchForTarget();
  void searchRegistry();
  // The follow step; `quick` applies the quick-step rule before the move (StandWatch does).
  void followStep(bool quick);
  void tauntAndAlert();
  void respond(const engine::audio::ClipPtr& a, const engine::audio::ClipPtr& b);
  bool jokePlaying() const;

  AIConfig config_;
  AIRoutine routine_ = AIRoutine::None;
  float lastLoudPlayerShot_ = -1e30f;
  int listenId_ = 0;
  std::vector<uint32_t> sightOrder_;  // sightHits by distance
  bool sourcesMade_ = false;
};

}  // namespace game
