// The enemy agent's set-up when enabled and started, its spawn routine, and the movement, animation and footstep
// primitives every behaviour uses.
#include "game/ai/ai.h"

#include <cmath>

#include "game/world/camera/camera_control.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/events/gameplay_events.h"
#include "platform/engine/nav/nav_mesh_agent.h"
#include "platform/engine/physics/collider.h"
#include "platform/kit/collision_layers.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/kit_weapon_holder.h"
#include "platform/kit/npc/kit_npc_attack.h"
#include "platform/kit/npc/kit_npc_damage.h"
#include "platform/kit/npc/kit_npc_registry.h"
#include "platform/kit/npc/kit_waypoint_group.h"

namespace game {

// Brings an NPC to life and gives its behaviours the means to move, animate and be heard. Enabling
// it resolves references, resets timers and, unless it is already spawned, starts SpawnNPC, which
// settles the navigation agent and hands over to attack, patrol or watch. Movement goes through
// TravelToPoint, which needs moveSpeed set beforehand and refuses while a shot sequence holds
// attackFinished false. SetSpeedAnim turns speed into an animation state and a stepInterval, and
// the footstep and model-yaw routines read that interval on their own as their sign of movement.
const char* routineName(AIRoutine routine) {
  switch (routine) {
    case AIRoutine::None:
      return "none";
    case AIRoutine::Spawning:
      return "spawning";
    case AIRoutine::Inert:
      return "inert";
    case AIRoutine::Patrol:
      return "patrol";
    case AIRoutine::StandWatch:
      return "stand watch";
    case AIRoutine::Attack:
      return "attack";
  }
  return "?";
}

// The table is built once, on the first call, and is chained to the base agent's table. Each
// string has to stay in step with the method it is paired with.
const engine::MethodTable& AI::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&kit::NpcAgent::staticMethods())
                                           .method("CommandNPC", &AI::CommandNPC)
                                           .method("StopMoving", &AI::StopMoving)
                                           .routine("SpawnNPC", &AI::SpawnNPC)
                                           .routine("AttackTarget", &AI::AttackTarget)
                                           .routine("Patrol", &AI::Patrol)
                                           .routine("StandWatch", &AI::StandWatch);
  return t;
}

// Fields copied here can drift from config_ later: SpawnNPC overwrites factionNum and attackRange
// for a hunter, while config_ keeps what was passed in. Speeds, sounds and chances are not copied
// and are read from config_ at the time of use.
void AI::configure(const AIConfig& config) {
  config_ = config;
  factionNum = config.factionNum;
  huntPlayer = config.huntPlayer;
  standWatch = config.standWatch;
  followPlayer = config.followPlayer;
  followOnUse = config.followOnUse;
  ignoreFriendlyFire = config.ignoreFriendlyFire;
  sneakRangeMod = config.sneakRangeMod;
  eyeHeight = config.eyeHeight;
  pickNextDestDist = config.pickNextDestDist;
  attackRange = config.attackRange;
  attackRangeAmt = config.attackRange;
  firstWaypoint = config.firstWaypoint;
  walkOnPatrol = config.walkOnPatrol;
  moveToFx1 = config.moveToFx1;
  moveToFx2 = config.moveToFx2;
}

float AI::now() const { return world().time().time(); }

// Records the label only; no routine is started or stopped by it.
void AI::setRoutine(AIRoutine next) { routine_ = next; }

// SpawnNPC and AttackTarget set their own label as their first step, so it isn't set here for
// them. None and Inert have no routine behind them, so the label is all that changes. A routine
// already running is not stopped, which is why the caller has to finish by itself.
void AI::startBehaviour(AIRoutine next) {
  switch (next) {
    case AIRoutine::Spawning:
      startRoutine(SpawnNPC(), "SpawnNPC");
      break;
    case AIRoutine::Patrol:
      startRoutine(Patrol(), "Patrol");
      break;
    case AIRoutine::StandWatch:
      startRoutine(StandWatch(), "StandWatch");
      break;
    case AIRoutine::Attack:
      startRoutine(AttackTarget(), "AttackTarget");
      break;
    case AIRoutine::None:
    case AIRoutine::Inert:
      setRoutine(next);
      break;
  }
}

// Without an event channel nothing is registered, and lastLoudPlayerShot_ keeps its far-past start
// value, so no shot counts as recent.
void AI::awake() {
  // Hearing: the player's loud shots come through the gameplay event channel.
  // Only the player's shots matter here; the shots NPCs trade among themselves never reach the agents.
  engine::GameplayEventFilter filter;
  filter.explosions = filter.deaths = false;
  filter.byPlayerOnly = true;
  if (auto* channel = engine::GameplayEvents::of(world()))
    listenId_ = channel->listen(
        *this, [this](const engine::GameplayEvent& e) { hearEvent(e); }, filter);
}

// Keeps just the time of the shot, not its place. The filter set in awake says nothing about
// silenced shots, so they are dropped here.
void AI::hearEvent(const engine::GameplayEvent& event) {
  if (event.kind == engine::GameplayEventKind::ShotFired && event.byPlayer && !event.silent)
    lastLoudPlayerShot_ = event.time;
}

// Every call adds another component to the NPC, so onEnable guards it with sourcesMade_. The
// source is fully positional with a 10 m maximum distance, and Doppler is off so that movement
// does not bend the pitch.
engine::AudioSource& AI::addVoiceSource(float volume) {
  auto& fx = gameObject().addComponent<engine::AudioSource>();
  fx.spatialBlend = 1.0f;
  fx.pitch = 1.0f;
  fx.dopplerLevel = 0.0f;
  fx.bypassEffects = fx.bypassListenerEffects = fx.bypassReverbZones = true;
  fx.maxDistance = 10.0f;
  fx.playOnAwake = false;
  fx.volume = volume;
  return fx;
}

// Runs on enable and again in start. With no camera control it returns early and leaves the
// earlier references as they were; with a camera but no player, the transform and motor references
// are cleared.
void AI::findPlayer() {
  const CameraControl* cam = CameraControl::findOnMainCamera(world());
  if (cam == nullptr) return;
  playerObj = cam->playerObj;
  playerTransform = playerObj ? &playerObj->transform() : nullptr;
  if (engine::GameObject* weapons = cam->weaponObj.get())
    WeaponsComponent = weapons->getComponentInChildren<kit::KitWeaponHolder>();
  MotorComponent = playerObj ? playerObj->getComponent<kit::KitPlayerMotor>() : nullptr;
}

void AI::onEnable() {
  myTransform = transform();
  upVec = engine::math::kUp;
  holdPosition = transform().position();
  timeout = 0.0f;
  // Places the last hit 16 s before time zero, well beyond the 6 s of kAlertedTime, so a fresh NPC
  // does not begin as if just hit.
  attackedTime = -16.0f;
  // Makes jokePlaying false from the start. For a 4 s clip this is -8, and -8 + 4 = -4 is already
  // below time 0; a start value of 0 would mute the spoken replies for the first 4 s.
  if (config_.jokeFx) jokePlayTime = -2.0f * config_.jokeFx->length();
  collisionsIgnored = false;
  // The two sources are made once: enabling again reuses them rather than piling up more.
  if (!sourcesMade_) {
    footstepsFx = addVoiceSource(config_.footStepVol);
    vocalFx = addVoiceSource(config_.vocalVol);
    sourcesMade_ = true;
  }
  searchMask = kit::kNpcSightMask;
  // Falling back to the NPC's own transform also tells SpawnNPC that there is no separate model to
  // turn.
  if (!objectWithAnims) objectWithAnims = transform();
  AnimatorComponent = objectWithAnims->gameObject().getComponent<engine::Animator>();
  findPlayer();
  AttackComponent = gameObject().getComponent<kit::KitNpcAttack>();
  DamageComponent = gameObject().getComponent<kit::KitNpcDamage>();
  // Emptied first, so enabling again does not list the same colliders twice.
  colliders.clear();
  for (engine::Collider* c : gameObject().getComponentsInChildren<engine::Collider>()) colliders.emplace_back(c);
  attackRangeAmt = attackRange;
  setAnimState(kAnimIdle);
  // Routines are stopped before the spawn routine starts, so that enabling again before the NPC
  // counts as spawned does not leave two sets of loops running.
  if (!spawned) {
    stopAllRoutines();
    startBehaviour(AIRoutine::Spawning);
  }
}

void AI::start() {
  NPCMgrObj = world().find(kit::KitNpcRegistry::kObjectName);
  RegistryComponent = NPCMgrObj ? NPCMgrObj->getComponent<kit::KitNpcRegistry>() : nullptr;
  if (kit::KitNpcRegistry* registry = RegistryComponent.get()) registry->addNpc(*this);
  findPlayer();
  agent = gameObject().getComponent<engine::NavMeshAgent>();
  // The chance is the share of NPCs kept: with 0.3, a draw of 0.2 keeps this one and a draw of 0.8
  // destroys it.
  if (engine::random().value() > config_.randomSpawnChance) world().destroy(gameObject());
}

void AI::onDisable() { setRoutine(AIRoutine::None); }

void AI::lateUpdate() {
  if (config_.drawDebugGizmos) drawGizmos();
}

void AI::setAnimState(int state) {
  if (engine::Animator* a = AnimatorComponent.get()) a->setInteger(kAnimState, state);
}

// The destination is left in place; the next TravelToPoint lifts the stop.
void AI::stopNavigation() {
  if (engine::NavMeshAgent* nav = agent.get()) nav->setStopped(true);
}

// Ends in one of four ways: inert without a mesh, attacking as a hunter, patrolling from a
// waypoint, or standing watch. Footsteps and model yaw start only after the mesh check, so an
// inert NPC has no loops running.
engine::Routine AI::SpawnNPC() {
  setRoutine(AIRoutine::Spawning);
  co_await engine::waitSeconds(kSpawnSettle);
  agent = gameObject().getComponent<engine::NavMeshAgent>();
  engine::NavMeshAgent* nav = agent.get();
  if (nav != nullptr) {
    // This agent says so itself when there is no mesh: one fault, one line.
    nav->setReportOffMesh(false);
    // Switching the agent off and on after the settling wait is the point where it takes the mesh.
    // If it is not on the mesh straight away it gets one more frame before the check below gives
    // up.
    nav->setEnabled(false);
    nav->setEnabled(true);
    nav->setSpeed(config_.runSpeed);
    nav->setAcceleration(kSpawnAcceleration);
    if (!nav->isOnNavMesh()) co_await engine::nextGameFrame();
  }
  if (nav == nullptr || !nav->isOnNavMesh()) {
    engine::logError(kNoNavmeshLine);
    setRoutine(AIRoutine::Inert);
    co_return;
  }

  spawnTime = now();
  startRoutine(PlayFootSteps(), "PlayFootSteps");
  // Skipped when the animator sits on the NPC itself: the yaw routine would write the same
  // rotation that RotateTowards turns, and the two would fight.
  if (objectWithAnims.get() != &transform()) startRoutine(UpdateModelYaw(), "UpdateModelYaw");

  // A hunter gets the player as its target without having to see or hear them, and its configured
  // faction is replaced by 2.
  if (huntPlayer) {
    factionNum = 2;
    target = playerTransform;
    targetEyeHeight = playerEyeHeight();
    if (engine::Transform* t = target.get()) lastVisibleTargetPosition = t->position() + t->up() * targetEyeHeight;
    attackRange = kHunterAttackRange;
    startBehaviour(AIRoutine::Attack);
    // Has to come before TravelToPoint, which passes moveSpeed on to the navigation agent.
    moveSpeed = config_.runSpeed;
    if (engine::Transform* p = playerTransform.get()) TravelToPoint(p->position());
    co_return;
  }
  kit::KitWaypointGroup* group = waypointGroup.get();
  // firstWaypoint counts from 1 and the group from 0, so 1 picks waypoint(0). A missing group or
  // waypoint leads to the watch below.
  engine::Transform* first = group != nullptr ? group->waypoint(firstWaypoint - 1) : nullptr;
  if (!standWatch && first != nullptr) {
    currentWaypoint = first;
    moveSpeed = config_.runSpeed;
    holdPosition = first->position();
    TravelToPoint(first->position());
    startBehaviour(AIRoutine::Patrol);
    co_return;
  }
  // holdPosition is still the place where the NPC was enabled, unless something moved it during
  // the waits above.
  TravelToPoint(holdPosition);
  startBehaviour(AIRoutine::StandWatch);
}

void AI::TravelToPoint(const glm::vec3& point) {
  // Keeps the NPC planted during a shot: without this test, any loop asking for a move would undo
  // the stop made by Shoot.
  if (!attackFinished) return;
  engine::NavMeshAgent* nav = agent.get();
  if (nav == nullptr) return;
  nav->setDestination(point);
  nav->setStopped(false);
  nav->setSpeed(moveSpeed);
  // Comes after setDestination because SetSpeedAnim asks the agent whether it has a path.
  SetSpeedAnim(moveSpeed);
}

// With a walkSpeed of 1.5, a speed of 4 runs, and 1.5 exactly still walks because the comparison
// is strict. Without a path any speed counts as standing, which sets stepInterval to -1 and so
// silences footsteps and sends the model to its idle yaw.
void AI::SetSpeedAnim(float speed) {
  const engine::NavMeshAgent* nav = agent.get();
  const bool hasPath = nav != nullptr && nav->hasPath();
  if (speed > config_.walkSpeed && hasPath) {
    setAnimState(kAnimRun);
    stepInterval = config_.runStepTime;
  } else if (speed > 0.0f && hasPath) {
    setAnimState(kAnimWalk);
    stepInterval = config_.walkStepTime;
  } else {
    stepInterval = -1.0f;
    // attackTime lies 2 s after the last shot, so the attack pose is not replaced by idle here
    // during that time.
    if (attackFinished && attackTime < now()) setAnimState(kAnimIdle);
  }
}

// moveSpeed stays 0 afterwards, so a caller has to set it again before the next TravelToPoint or
// the agent gets a speed of 0.
void AI::StopMoving() {
  moveSpeed = 0.0f;
  stopNavigation();
  SetSpeedAnim(0.0f);
  if (attackFinished && attackTime < now()) setAnimState(kAnimIdle);
}

// The pair quickStep, quickStepUsed goes from false, false to true, true on the first call, then
// to false, true, where it stays. Calls count, not loop passes: a second call in the same pass of
// AttackTarget already clears the one-frame wait.
void AI::applyQuickStep() {
  if (quickStep || quickStepUsed) {
    quickStep = false;
  } else {
    quickStep = true;
    quickStepUsed = true;
  }
}

engine::Routine AI::PlayFootSteps() {
  for (;;) {
    // The test for an empty list also keeps the random pick from being used as an index into
    // nothing.
    if (!config_.footSteps.empty() && stepInterval > 0.0f) {
      if (engine::AudioSource* fx = footstepsFx.get()) {
        fx->pitch = 1.0f;
        fx->volume = config_.footStepVol;
        const int pick = engine::random().range(0, static_cast<int>(config_.footSteps.size()));
        fx->playOneShot(config_.footSteps[static_cast<size_t>(pick)]);
      }
    }
    // The interval is read afresh after each wait, so a change of gait is heard from the next step
    // on. While standing it is -1, and checking every frame lets the first step sound as soon as
    // movement begins.
    if (stepInterval > 0.0f) {
      co_await engine::waitSeconds(stepInterval);
    } else {
      co_await engine::nextGameFrame();
    }
  }
}

engine::Routine AI::UpdateModelYaw() {
  for (;;) {
    const float goal = stepInterval > 0.0f ? config_.movingYaw : config_.idleYaw;
    // At 180 degrees per second and 60 frames per second the model turns 3 degrees a frame, so a
    // change of 45 degrees takes a quarter of a second.
    currentYaw = engine::math::moveTowards(currentYaw, goal, kModelYawSpeed * world().time().deltaTime());
    // Written only when it changes: a write marks the whole figure below the model moved.
    if (engine::Transform* model = objectWithAnims.get()) {
      const glm::quat yaw = engine::math::euler(0.0f, currentYaw, 0.0f);
      if (model->localRotation() != yaw) model->setLocalRotation(yaw);
    }
    co_await engine::nextGameFrame();
  }
}

// Null both when the target has no agent and when its agent is some other kind of NpcAgent.
AI* AI::targetAgent() const { return dynamic_cast<AI*>(TargetAIComponent.get()); }

engine::Transform* AI::leanTransform() const {
  const kit::KitPlayerMotor* motor = MotorComponent.get();
  engine::GameObject* lean = motor != nullptr ? motor->leanObj.get() : nullptr;
  return lean != nullptr ? &lean->transform() : nullptr;
}

bool AI::targetIsLeanObject() const {
  const engine::Transform* t = target.get();
  // The null test matters: with no target and no lean object, the two null pointers would
  // otherwise compare equal.
  return t != nullptr && t == leanTransform();
}

}  // namespace game
