// The headless bot: reads the scene like a player looking at the screen, and answers through the player's input
// script and the panels' buttons.
#include "app/bot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include "app/ui_paths.h"
#include "game/flow/main_menu_manager.h"
#include "game/progress/prefs_keys.h"
#include "game/world/props/explosive_object.h"
#include "game/world/props/hazards.h"
#include "platform/ads/ad_overlay.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/world.h"
#include "platform/engine/nav/nav_mesh.h"
#include "platform/engine/nav/navigation_system.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/kit/collision_layers.h"
#include "platform/kit/kit_grenade.h"
#include "platform/kit/kit_health_pickup.h"
#include "platform/kit/kit_input.h"
#include "platform/kit/kit_mouse_look.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/kit_weapon_holder.h"
#include "platform/kit/npc/kit_npc_attack.h"
#include "platform/kit/npc/kit_npc_damage.h"
#include "platform/kit/npc/npc_agent.h"

namespace app {
namespace {

// Sight lines see what bullets see: everything but the ignored layer and the player's own body.
constexpr uint32_t kSightMask = kit::kPlayerShotMask;
// Points to aim at above an enemy's origin (its capsule's centre), tried in order: chest, head, belly. The chest
// is the widest; the head shows over low cover.
constexpr float kAimHeights[] = {0.4f, 0.65f, 0.1f};
constexpr float kProgressDistance = 0.3f;  // m the body must cover per stuckSeconds while walking
constexpr float kSprintDistance = 8.0f;    // m: farther than this from the goal, sprint when heading forward
constexpr float kSpreadRadius = 0.3f;      // m: the spread may reach this far from the aim point (a body is 0.4 wide)
constexpr float kClosestEngage = 2.5f;     // m: never closes in nearer than this to fire
// How far around a goal (an enemy's body, a pack) the navigation mesh is searched for the surface it stands on.
constexpr glm::vec3 kGoalSearch{1.5f, 2.5f, 1.5f};
constexpr float kReplanMove = 0.75f;    // m the goal moves before the path is planned again at once
constexpr float kSightRange = 60.0f;    // m: enemies farther off are not looked for by ray
constexpr float kEnemyEye = 1.6f;       // m above an enemy's feet its eye is taken to be
constexpr float kCrouchedEye = 1.0f;    // m above the player's feet a crouched eye is
constexpr float kCoverReach = 0.5f;     // m from the cover point counts as there
constexpr float kCoverRecheck = 1.0f;   // s between looks for better cover
constexpr int kCoverRings = 4;          // distances tried for cover, up to coverSearch
constexpr int kCoverDirections = 16;    // directions tried on each
constexpr float kGrenadePause = 4.0f;   // s between throws
constexpr float kGrenadeMargin = 1.5f;  // m beyond a live grenade's blast radius the bot keeps out of
constexpr float kThrowLift = 2.0f;      // m/s the throw adds upward
constexpr float kGravity = 9.81f;       // m/s^2
constexpr float kDrumMiddle = 0.45f;    // m above a drum's base
constexpr float kDrumReach = 3.5f;      // m: an enemy this near a drum goes up with it
constexpr float kDrumSafe = 9.0f;       // m: never sets off a drum nearer to the player than this
constexpr float kCrateMiddle = 0.5f;    // m above the objective crate's base
constexpr float kCrateRange = 12.0f;    // m: shoots the crate from no farther
constexpr const char* kDestroyTag = "Destroy";
constexpr int kMostShopPresses = 8;     // presses on the gun shop before the bot plays with what it has
constexpr float kKeepOffMargin = 3.0f;  // m beyond a short-range enemy's reach the bot fights it from
constexpr float kKeepOffMost = 30.0f;   // m: enemies that reach farther are fought at the usual distance

// Panels and buttons, by object path (the builders name them from the same paths).
using ui_path::kCompletedPanel;
using ui_path::kFailedPanel;
using ui_path::kMenuLoading;
using ui_path::kMenuMission0Btn;
using ui_path::kMenuPlayBtn;
using ui_path::kRevivePanel;
using ui_path::kReviveRefuseBtn;
using ui_path::kReviveVideoBtn;
using ui_path::kShopBackBtn;
using ui_path::kShopOffer;
using ui_path::kShopReloadBtn;
using ui_path::kShopVideoBtn;
const std::string kAdFullscreen = std::string(ads::kOverlayCanvasName) + "/" + ads::kOverlayFullscreenName;

bool shown(const engine::World& world, const char* path) {
  const engine::GameObject* go = world.find(path);
  return go != nullptr && go->activeInHierarchy();
}

glm::vec3 flat(const glm::vec3& v) { return {v.x, 0.0f, v.z}; }
float flatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(flat(a - b)); }

float yawOf(const glm::vec3& d) { return glm::degrees(std::atan2(d.x, d.z)); }
float pitchOf(const glm::vec3& d) {
  const float len = glm::length(d);
  return len > 1e-6f ? glm::degrees(std::asin(std::clamp(d.y / len, -1.0f, 1.0f))) : 0.0f;
}
float wrap180(float degrees) {
  float a = std::fmod(degrees + 180.0f, 360.0f);
  if (a < 0.0f) a += 360.0f;
  return a - 180.0f;
}
float angleBetween(const glm::vec3& a, const glm::vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return 180.0f;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

// The first object on the line from `from` to `to` (and half a metre past it), past the player's own
// colliders; nullptr when nothing is there.
const engine::GameObject* firstHitPastPlayer(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 d = to - from;
  const float dist = glm::length(d);
  std::vector<engine::RaycastHit> hits =
      engine::Physics::raycastAll(from, d / dist, dist + 0.5f, kSightMask, engine::QueryTriggers::Ignore);
  std::sort(hits.begin(), hits.end(),
            [](const engine::RaycastHit& a, const engine::RaycastHit& b) { return a.distance < b.distance; });
  for (const engine::RaycastHit& h : hits) {
    if (h.gameObject == nullptr || h.gameObject->getComponentInParent<kit::KitPlayer>() != nullptr) continue;
    return h.gameObject;
  }
  return nullptr;
}

// Whether the first thing on the line from `from` to `to` (past the player's own colliders) is `enemy`.
bool lineReaches(const glm::vec3& from, const glm::vec3& to, const kit::KitNpcDamage& enemy) {
  if (glm::length(to - from) < 1e-4f) return true;
  const engine::GameObject* hit = firstHitPastPlayer(from, to);
  return hit != nullptr && hit->getComponentInParent<kit::KitNpcDamage>() == &enemy;
}

bool alive(const kit::KitNpcDamage& e) { return !e.dead() && e.hitPoints > 0.0f; }

// Friends are faction 1 agents; plain target bodies and every other faction are fought.
bool hostile(const kit::KitNpcDamage& e) {
  const kit::NpcAgent* a = e.gameObject().getComponent<kit::NpcAgent>();
  return a == nullptr || a->factionNum != 1;
}

// The middle of the body: the capsule's centre (an agent's object stands at its feet, a target body's at its
// middle).
glm::vec3 bodyCentre(const kit::KitNpcDamage& e) {
  const engine::Transform& t = e.transform();
  if (const auto* c = e.gameObject().getComponent<engine::CapsuleCollider>())
    return t.position() + t.rotation() * c->center();
  return t.position();
}

// The first point of the body (chest, head, belly, each moved by `offset`) that a ray from `eye` reaches.
std::optional<glm::vec3> aimPoint(const glm::vec3& eye, const kit::KitNpcDamage& e, const glm::vec3& offset) {
  const glm::vec3 centre = bodyCentre(e);
  for (float h : kAimHeights) {
    const glm::vec3 p = centre + glm::vec3(0.0f, h, 0.0f) + offset;
    if (lineReaches(eye, p, e)) return p;
  }
  return std::nullopt;
}

bool seen(const glm::vec3& eye, const kit::KitNpcDamage& e) { return aimPoint(eye, e, glm::vec3(0.0f)).has_value(); }

// Nothing solid between `a` and `b`: bodies (NPCs, the player) and trigger volumes do not block.
bool clearLine(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = b - a;
  const float dist = glm::length(d);
  if (dist < 1e-4f) return true;
  for (const engine::RaycastHit& h :
       engine::Physics::raycastAll(a, d / dist, dist, kSightMask, engine::QueryTriggers::Ignore)) {
    if (h.gameObject == nullptr) continue;
    if (h.gameObject->getComponentInParent<kit::KitNpcDamage>() != nullptr) continue;
    if (h.gameObject->getComponentInParent<kit::KitPlayer>() != nullptr) continue;
    return false;
  }
  return true;
}

// Whether the first thing on the line from `from` to `to` (past the player's own colliders) belongs to `target`.
bool lineReachesObject(const glm::vec3& from, const glm::vec3& to, const engine::GameObject& target) {
  if (glm::length(to - from) < 1e-4f) return true;
  const engine::GameObject* hit = firstHitPastPlayer(from, to);
  for (const engine::Transform* t = hit != nullptr ? &hit->transform() : nullptr; t != nullptr; t = t->parent())
    if (&t->gameObject() == &target) return true;
  return false;
}

// How far along the ground a grenade thrown at `pitch` (radians, from the view's forward at `speed`, plus the
// throw's 2 m/s upward) comes down `drop` metres below the hand.
float landing(float speed, float pitch, float drop) {
  const float vx = speed * std::cos(pitch), vy = speed * std::sin(pitch) + kThrowLift;
  // y(t) = vy t - g t^2 / 2 = -drop
  const float t = (vy + std::sqrt(std::max(0.0f, vy * vy + 2.0f * kGravity * drop))) / kGravity;
  return vx * t;
}

// The height of the enemy's object above its feet.
float kEnemyOrigin(const kit::KitNpcDamage& e) {
  const auto* c = e.gameObject().getComponent<engine::CapsuleCollider>();
  return c != nullptr ? c->height() * 0.5f - c->center().y : 0.0f;
}

// The level's objective: the first pack that reports it and can still be taken.
kit::KitHealthPickup* usablePickup(const engine::World& world) {
  for (kit::KitHealthPickup* p : world.findObjectsOfType<kit::KitHealthPickup>())
    if (p->reportsObjective && p->canUse()) return p;
  return nullptr;
}

// The release volume of a trap that still holds enemies, if any: with nobody left to fight, the mission's
// remaining kills are in there.
const engine::GameObject* closedTrap(const engine::World& world) {
  for (game::TrapRelease* r : world.findObjectsOfType<game::TrapRelease>()) {
    if (r->released || !r->trap) continue;
    for (const engine::Ref<engine::GameObject>& npc : r->trap->npcsToTrigger)
      if (npc && !npc->activeSelf()) return &r->gameObject();
  }
  return nullptr;
}

}  // namespace

const char* botStateName(BotState state) {
  switch (state) {
    case BotState::Waiting:
      return "waiting";
    case BotState::Menu:
      return "menu";
    case BotState::Hunting:
      return "hunting";
    case BotState::Cover:
      return "cover";
    case BotState::Grenade:
      return "grenade";
    case BotState::Healing:
      return "healing";
    case BotState::Destroying:
      return "destroying";
    case BotState::Objective:
      return "objective";
    case BotState::Releasing:
      return "releasing";
    case BotState::Finishing:
      return "finishing";
    case BotState::Reviving:
      return "reviving";
    case BotState::Completed:
      return "completed";
    case BotState::Failed:
      return "failed";
  }
  return "?";
}

Bot::Bot(const BotDef& def) : def_(def) {
  def_.turnSpeed = std::max(def_.turnSpeed, 1.0f);
  def_.fireCone = std::max(def_.fireCone, 0.1f);
}

void Bot::setState(BotState s) {
  if (s == state_) return;
  state_ = s;
  engine::log(std::string("bot: ") + botStateName(s));
  if (s == BotState::Completed || s == BotState::Failed) {
    endedAt_ = lastFrameTime_;
    engine::log("bot: " + std::to_string(shots_) + " shots from " + std::to_string(triggerPulls_) + " trigger pulls, " +
                std::to_string(reloadPresses_) + " reloads, " + std::to_string(revivesTried_) + " revive videos");
  }
}

bool Bot::press(engine::World& world, const char* path) {
  engine::UiSystem* ui = world.system<engine::UiSystem>();
  if (ui == nullptr) return false;
  const engine::Status s = ui->press(path);
  if (!s) engine::logWarning("bot: " + s.message);
  return s.ok;
}

void Bot::release() {
  if (kit::KitInput* in = input_.get()) in->script = {};
  fireBefore_ = reloadBefore_ = useBefore_ = false;
  wantsToMove_ = false;
}

void Bot::onPhysics(engine::World& world) {
  lastFrameTime_ = world.time().unscaledTimeAsDouble();
  if (state_ == BotState::Completed || state_ == BotState::Failed) return;
  if (shown(world, kCompletedPanel)) {
    release();
    setState(BotState::Completed);
    return;
  }
  if (shown(world, kFailedPanel)) {
    release();
    setState(BotState::Failed);
    return;
  }
  const engine::Scene* scene = world.scenes().active();
  if (scene == nullptr) return;
  if (scene->name() == "MainMenu") {
    setState(BotState::Menu);
    stepMenu(world);
    return;
  }
  if (shown(world, kRevivePanel)) {
    release();
    setState(BotState::Reviving);
    stepRevive(world);
    return;
  }
  revivePressedAt_ = -1.0;
  kit::KitPlayer* player = world.findObjectOfType<kit::KitPlayer>();
  kit::KitInput* input = player != nullptr ? player->input() : nullptr;
  if (world.time().timeScale() <= 0.0f || input == nullptr || player->dead || player->mouseLook() == nullptr) {
    release();
    setState(BotState::Waiting);
    return;
  }
  if (input_.get() != input) {
    input_ = *input;
    input->useScript();
  }
  stepMatch(world, *player, *input);
}

void Bot::stepMenu(engine::World& world) {
  const double now = world.time().unscaledTimeAsDouble();
  if (shown(world, kMenuLoading) || now - lastMenuPress_ < def_.menuPressInterval) return;
  if (!gunChosen_ && stepGunShop(world)) {
    lastMenuPress_ = now;
    return;
  }
  if (shown(world, kMenuMission0Btn)) {
    lastMenuPress_ = now;
    press(world, kMenuMission0Btn);
  } else if (shown(world, kMenuPlayBtn)) {
    lastMenuPress_ = now;
    press(world, kMenuPlayBtn);
  }
}

int Bot::wantedGun() const {
  const int cash = std::max(0, static_cast<int>(engine::Prefs::getInt(game::keys::kTotalCash)));
  const int selected = engine::Prefs::getInt(game::keys::kSelectedGun);
  // The first gun of the list it owns or can pay for; none (keep the one selected) when that is the selected one.
  for (int gun : def_.gunPreference) {
    if (gun < 0 || gun >= game::MainMenuManager::kGunCount) continue;
    const bool owned = engine::Prefs::getInt(game::keys::gunKey(gun)) == 1;
    if (owned) return gun == selected ? -1 : gun;
    const int price = game::MainMenuManager::gunPrice(gun);
    if (price > 0 && cash >= price) return gun;
  }
  return -1;
}

bool Bot::stepGunShop(engine::World& world) {
  const int gun = wantedGun();
  if (gun < 0 || shopPresses_ >= kMostShopPresses) {
    gunChosen_ = true;
    return false;
  }
  const std::string display = std::string(ui_path::kMenuGunDisplays) + "/" + ui_path::gunDisplayName(gun);
  const char* button = nullptr;
  std::string gunButton;
  if (shown(world, ui_path::kMenuHome)) {
    button = ui_path::kMenuWeaponsBtn;
  } else if (!shown(world, ui_path::kMenuGunShop)) {
    return false;
  } else if (!shown(world, display.c_str())) {
    gunButton = std::string(ui_path::kMenuGunButtons) + "/" + ui_path::gunButtonName(gun);
    button = gunButton.c_str();
  } else if (shown(world, ui_path::kMenuBuyGunBtn)) {
    button = ui_path::kMenuBuyGunBtn;
    engine::log("bot: buying gun " + std::to_string(gun));
  } else if (shown(world, ui_path::kMenuSelectGunBtn)) {
    button = ui_path::kMenuSelectGunBtn;
    engine::log("bot: selecting gun " + std::to_string(gun));
  } else {
    gunChosen_ = true;
    return false;
  }
  ++shopPresses_;
  press(world, button);
  return true;
}

void Bot::stepRevive(engine::World& world) {
  const double now = world.time().unscaledTimeAsDouble();
  if (revivePressedAt_ < 0.0) {
    // The video decides: the local network's viewer watches it to the end (a revive) or closes it early.
    revivePressedAt_ = now;
    lastAdSeen_ = -1.0;
    ++revivesTried_;
    press(world, kReviveVideoBtn);
    return;
  }
  if (shown(world, kAdFullscreen.c_str())) lastAdSeen_ = now;
  // No ad up for a while and still dead: the video was not paid (or never came), so the offer is refused.
  if (now - std::max(revivePressedAt_, lastAdSeen_) > def_.reviveGiveUpSeconds) {
    engine::log("bot: no revive; refusing the offer");
    press(world, kReviveRefuseBtn);
    revivePressedAt_ = now;  // one refusal per give-up period at most
  }
}

void Bot::stepShopOffer(engine::World& world) {
  if (!shown(world, kShopOffer)) {
    offerPressedAt_ = -1.0;
    return;
  }
  // The video offer for rounds: press its video once; if nothing plays, go back to the match.
  const double now = world.time().unscaledTimeAsDouble();
  if (offerPressedAt_ < 0.0) {
    offerPressedAt_ = now;
    lastAdSeen_ = -1.0;
    press(world, kShopVideoBtn);
    return;
  }
  if (shown(world, kAdFullscreen.c_str())) lastAdSeen_ = now;
  if (now - std::max(offerPressedAt_, lastAdSeen_) > def_.reviveGiveUpSeconds) press(world, kShopBackBtn);
}

float Bot::fightingDistance(const kit::KitWeapon* weapon) const {
  if (weapon == nullptr || weapon->kind != kit::WeaponKind::Hitscan) return def_.engageDistance;
  // Close in until the weapon's spread stays on the body, and within its range.
  const float spread = std::max(weapon->spread, 0.01f);
  const float tight = kSpreadRadius / std::tan(glm::radians(spread));
  return std::clamp(std::min(tight, weapon->range * 0.8f), kClosestEngage, def_.engageDistance);
}

bool Bot::aimAt(engine::World& world, kit::KitPlayer& player, const glm::vec3& point) {
  kit::KitMouseLook* look = player.mouseLook();
  kit::KitInput* in = input_.get();
  if (look == nullptr || in == nullptr) return false;
  const kit::KitWeaponHolder* holder = player.weaponHolder();
  const engine::Transform& pivot = look->transform();
  const glm::vec3 eye = holder != nullptr ? holder->transform().position() : pivot.position();
  const glm::vec3 want = point - eye;
  if (glm::length(want) < 1e-3f) return false;

  // Turn the view (the pivot, recoil included) toward the point, no faster than turnSpeed.
  const glm::vec3 view = pivot.forward();
  const float maxStep = def_.turnSpeed * world.time().deltaTime();
  const float yawStep = std::clamp(wrap180(yawOf(want) - yawOf(view)), -maxStep, maxStep);
  const float pitchStep = std::clamp(pitchOf(want) - pitchOf(view), -maxStep, maxStep);
  if (look->sensitivity > 1e-4f) {
    in->script.lookX = yawStep / look->sensitivity;
    in->script.lookY = pitchStep / look->sensitivity;
  }
  // On target when both the view and the line the shot will take (the camera's, bob included) are.
  const glm::vec3 shot = holder != nullptr ? holder->transform().forward() : view;
  return angleBetween(view, want) <= def_.fireCone && angleBetween(shot, want) <= def_.fireCone;
}

void Bot::walkTo(engine::World& world, kit::KitPlayer& player, const glm::vec3& goal) {
  kit::KitInput* in = input_.get();
  const kit::KitPlayerMotor* motor = player.motor();
  if (in == nullptr || motor == nullptr) return;
  const engine::Transform& body = player.transform();
  const glm::vec3 feet = body.position() - glm::vec3(0.0f, motor->capsuleHeight * 0.5f, 0.0f);
  const float now = world.time().time();

  glm::vec3 next{goal.x, feet.y, goal.z};
  float remaining = flatDistance(next, feet);
  const engine::NavigationSystem* nav = world.system<engine::NavigationSystem>();
  if (const engine::nav::NavMesh* mesh = nav != nullptr ? nav->mesh() : nullptr) {
    // A path is planned again when the goal has moved or it has grown old; in between the bot follows it.
    if (path_.empty() || glm::distance(goal, pathGoal_) > kReplanMove || now - pathPlannedAt_ > def_.replanSeconds) {
      pathGoal_ = goal;
      pathPlannedAt_ = now;
      glm::vec3 to{goal.x, feet.y, goal.z};
      // The goal's own storey: the surface nearest to it, which may lie above or below the body's.
      if (const engine::nav::MeshPoint at = mesh->nearestPoint(goal, kGoalSearch); at.found) to = at.position;
      const engine::nav::PathResult path = mesh->findPath(feet, to);
      path_ = path.ok() ? path.corners : std::vector<glm::vec3>{};
      if (path_.empty()) path_ = {feet, to};
    }
    next = path_.back();
    for (size_t i = 1; i < path_.size(); ++i) {
      if (flatDistance(path_[i], feet) > def_.waypointReach) {
        next = path_[i];
        break;
      }
    }
    remaining = flatDistance(path_.back(), feet);
  }
  glm::vec3 dir = flat(next - feet);
  const float len = glm::length(dir);
  if (len < 1e-3f) return;
  dir /= len;

  wantsToMove_ = true;
  if (now < sidestepUntil_) {
    in->script.moveX = sidestepSide_;
    in->script.moveY = 0.0f;
    return;
  }
  const glm::vec3 fwd = glm::normalize(flat(body.forward()) + glm::vec3(0.0f, 0.0f, 1e-6f));
  const glm::vec3 right{fwd.z, 0.0f, -fwd.x};
  in->script.moveY = glm::dot(dir, fwd);
  in->script.moveX = glm::dot(dir, right);
  in->script.sprint = in->script.moveY > 0.9f && remaining > kSprintDistance;
}

void Bot::watchProgress(engine::World& world, kit::KitPlayer& player) {
  const float now = world.time().time();
  const glm::vec3 pos = flat(player.transform().position());
  if (!wantsToMove_ || now < sidestepUntil_ || glm::length(pos - progressFrom_) > kProgressDistance) {
    progressFrom_ = pos;
    progressSince_ = now;
    return;
  }
  if (now - progressSince_ < def_.stuckSeconds) return;
  // Walking into something that the path does not know of (a body, a prop): step aside with a hop.
  sidestepSide_ = engine::random().value() < 0.5f ? -1.0f : 1.0f;
  sidestepUntil_ = now + def_.sidestepSeconds;
  progressSince_ = now;
  path_.clear();
  if (kit::KitInput* in = input_.get()) {
    in->script.jump = true;
    in->script.moveX = sidestepSide_;
    in->script.moveY = 0.0f;
  }
}

void Bot::crouch(kit::KitPlayer& player, bool wanted) {
  const kit::KitPlayerMotor* motor = player.motor();
  kit::KitInput* in = input_.get();
  if (motor == nullptr || in == nullptr) return;
  // The stance toggles on a press: press once whenever it differs from the one wanted.
  if (motor->crouched != wanted && !crouchBefore_) in->script.crouch = true;
}

kit::KitNpcDamage* Bot::chooseTarget(engine::World& world, const glm::vec3& eye) {
  const float now = world.time().time();
  kit::KitNpcDamage* current = target_ ? target_->getComponent<kit::KitNpcDamage>() : nullptr;
  if (current != nullptr && (!alive(*current) || !hostile(*current))) current = nullptr;
  if (current != nullptr && now < retargetAt_) return current;
  retargetAt_ = now + def_.retargetSeconds;
  // Keep a target that is still in sight; otherwise the nearest one in sight, else the nearest of all.
  if (current != nullptr && seen(eye, *current)) return current;
  kit::KitNpcDamage* nearest = nullptr;
  kit::KitNpcDamage* nearestSeen = nullptr;
  float best = std::numeric_limits<float>::infinity(), bestSeen = best;
  for (kit::KitNpcDamage* e : world.findObjectsOfType<kit::KitNpcDamage>()) {
    if (!alive(*e) || !hostile(*e)) continue;
    const float d = glm::length(e->transform().position() - eye);
    if (d < best) {
      best = d;
      nearest = e;
    }
    if (d < bestSeen && d < kSightRange && seen(eye, *e)) {
      bestSeen = d;
      nearestSeen = e;
    }
  }
  if (nearestSeen != nullptr) return nearestSeen;
  // Nothing in sight: go on toward the one being hunted before turning to another.
  return current != nullptr ? current : nearest;
}

void Bot::shootOrReload(engine::World& world, kit::KitPlayer& player, kit::KitWeapon* weapon, bool onTarget) {
  kit::KitInput* in = input_.get();
  kit::KitWeaponHolder* holder = player.weaponHolder();
  if (in == nullptr || holder == nullptr || weapon == nullptr || weapon->kind != kit::WeaponKind::Hitscan ||
      weapon->reloading)
    return;
  if (weapon->bulletsLeft <= 0) {
    if (weapon->ammo > 0) {
      in->script.reload = !reloadBefore_;
    } else if (!shown(world, kShopOffer) && shown(world, kShopReloadBtn) &&
               world.time().unscaledTimeAsDouble() - lastMenuPress_ >= def_.menuPressInterval) {
      // Dry: buy rounds from the shop (cash, or the video offer when short of it).
      lastMenuPress_ = world.time().unscaledTimeAsDouble();
      press(world, kShopReloadBtn);
    }
    return;
  }
  if (!onTarget) return;
  // A semi-automatic weapon needs the trigger let go between shots; press again once it has cycled.
  const float now = world.time().time();
  const bool cycled = now >= weapon->shotStartTime + 1.0f / std::max(0.01f, weapon->fireRate) && !holder->switching &&
                      now > holder->switchTime + weapon->readyTime;
  in->script.fire = weapon->automatic || (!fireBefore_ && cycled);
}

bool Bot::stepHeal(engine::World& world, kit::KitPlayer& player, kit::KitNpcDamage* enemy) {
  if (player.hitPoints >= def_.healBelow) {
    aid_.reset();
    return false;
  }
  const glm::vec3 bodyPos = player.transform().position();
  kit::KitHealthPickup* aid = aid_ ? aid_->getComponent<kit::KitHealthPickup>() : nullptr;
  if (aid == nullptr || !aid->canUse()) {
    aid = nullptr;
    float best = def_.healReach;
    for (kit::KitHealthPickup* p : world.findObjectsOfType<kit::KitHealthPickup>()) {
      const float d = glm::length(p->transform().position() - bodyPos);
      if (p->canUse() && d < best) {
        best = d;
        aid = p;
      }
    }
    if (aid == nullptr) {
      aid_.reset();
      return false;
    }
    aid_ = aid->gameObject();
  }
  setState(BotState::Healing);
  const glm::vec3 at = aid->transform().position();
  walkTo(world, player, at);
  // Fire at an enemy in sight on the way; otherwise look where it goes.
  kit::KitWeaponHolder* holder = player.weaponHolder();
  kit::KitWeapon* weapon = holder != nullptr ? holder->currentWeaponComponent() : nullptr;
  const glm::vec3 eye = holder != nullptr ? holder->transform().position() : bodyPos;
  std::optional<glm::vec3> aim = enemy != nullptr ? aimPoint(eye, *enemy, aimOffset_) : std::nullopt;
  if (aim) {
    shootOrReload(world, player, weapon, aimAt(world, player, *aim));
  } else {
    aimAt(world, player, at);
    shootOrReload(world, player, weapon, false);
  }
  if (flatDistance(at, bodyPos) < def_.pickupReach) input_->script.use = !useBefore_;
  return true;
}

bool Bot::stepCover(engine::World& world, kit::KitPlayer& player, kit::KitNpcDamage& enemy, kit::KitWeapon* weapon) {
  const bool reloading = weapon != nullptr && weapon->kind == kit::WeaponKind::Hitscan &&
                         (weapon->reloading || (weapon->bulletsLeft <= 0 && weapon->ammo > 0));
  if (!reloading) {
    hasCover_ = false;
    return false;
  }
  kit::KitWeaponHolder* holder = player.weaponHolder();
  const glm::vec3 eye = holder != nullptr ? holder->transform().position() : player.transform().position();
  const glm::vec3 enemyEye = enemy.transform().position() + glm::vec3(0.0f, kEnemyEye, 0.0f);
  const float now = world.time().time();
  if (!hasCover_ || now - coverCheckedAt_ > kCoverRecheck) {
    coverCheckedAt_ = now;
    hasCover_ = false;
    // Exposed only when the enemy has a clear line to the eye; hidden already, reload where it stands.
    if (clearLine(enemyEye, eye)) {
      const engine::NavigationSystem* nav = world.system<engine::NavigationSystem>();
      const engine::nav::NavMesh* mesh = nav != nullptr ? nav->mesh() : nullptr;
      const kit::KitPlayerMotor* motor = player.motor();
      if (mesh != nullptr && motor != nullptr) {
        const glm::vec3 feet = player.transform().position() - glm::vec3(0.0f, motor->capsuleHeight * 0.5f, 0.0f);
        float best = std::numeric_limits<float>::infinity();
        for (int ring = 1; ring <= kCoverRings; ++ring) {
          const float r = def_.coverSearch * static_cast<float>(ring) / kCoverRings;
          for (int i = 0; i < kCoverDirections; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / kCoverDirections;
            const glm::vec3 probe = feet + glm::vec3(r * std::cos(a), 0.0f, r * std::sin(a));
            const engine::nav::MeshPoint at = mesh->nearestPoint(probe, {0.3f, 1.0f, 0.3f});
            if (!at.found || flatDistance(at.position, probe) > 0.3f) continue;
            // Farther from the enemy is no good: the enemy would only follow.
            const float d = flatDistance(at.position, feet);
            if (d >= best || clearLine(enemyEye, at.position + glm::vec3(0.0f, kCrouchedEye, 0.0f))) continue;
            best = d;
            cover_ = at.position;
            hasCover_ = true;
          }
          if (hasCover_) break;
        }
        if (hasCover_) ++coverTaken_;
      }
    }
  }
  if (!hasCover_) return false;
  setState(BotState::Cover);
  const kit::KitPlayerMotor* motor = player.motor();
  const glm::vec3 feet = player.transform().position() - glm::vec3(0.0f, motor->capsuleHeight * 0.5f, 0.0f);
  if (flatDistance(cover_, feet) > kCoverReach) {
    walkTo(world, player, cover_);
  } else {
    crouch(player, true);
  }
  // Face the enemy, so the first shot after the reload goes at once.
  aimAt(world, player, enemyEye - glm::vec3(0.0f, kEnemyEye - kAimHeights[0], 0.0f));
  shootOrReload(world, player, weapon, false);
  return true;
}

bool Bot::stepGrenade(engine::World& world, kit::KitPlayer& player, kit::KitNpcDamage& enemy) {
  kit::KitWeaponHolder* holder = player.weaponHolder();
  kit::KitWeapon* grenade = holder != nullptr ? holder->grenadeWeapon() : nullptr;
  const float now = world.time().time();
  if (grenade == nullptr || grenade->ammo <= 0 || holder->offhandThrowActive || now - grenadeAt_ < kGrenadePause)
    return false;
  const glm::vec3 eye = holder->transform().position();
  const glm::vec3 at = enemy.transform().position();
  const float d = flatDistance(at, eye);
  if (d < def_.grenadeMin || d > def_.grenadeMax) return false;
  // Worth a grenade: two or more enemies together, and no friend among them.
  int bunched = 0;
  for (kit::KitNpcDamage* e : world.findObjectsOfType<kit::KitNpcDamage>()) {
    if (!alive(*e) || flatDistance(e->transform().position(), at) > def_.clusterRadius) continue;
    if (!hostile(*e)) return false;
    ++bunched;
  }
  if (bunched < 2 || !aimPoint(eye, enemy, glm::vec3(0.0f))) return false;

  // The pitch whose arc comes down a metre short of the target (it rolls on), searched over the low angles.
  const float drop = eye.y - (at.y - kEnemyOrigin(enemy));
  const glm::vec3 flatDir = glm::normalize(flat(at - eye));
  float lo = glm::radians(-15.0f), hi = glm::radians(40.0f);
  for (int i = 0; i < 24; ++i) {
    const float mid = (lo + hi) / 2;
    (landing(grenade->throwSpeed, mid, drop) < d - 1.0f ? lo : hi) = mid;
  }
  const float pitch = (lo + hi) / 2;
  const glm::vec3 point = eye + (flatDir * std::cos(pitch) + glm::vec3(0.0f, std::sin(pitch), 0.0f)) * 10.0f;
  setState(BotState::Grenade);
  if (aimAt(world, player, point) && !grenadeBefore_) {
    input_->script.grenade = true;
    grenadeAt_ = now;
    ++grenadesThrown_;
    engine::log("bot: grenade at " + enemy.gameObject().path());
  }
  return true;
}

void Bot::stepFight(engine::World& world, kit::KitPlayer& player, kit::KitNpcDamage& enemy, kit::KitWeapon* weapon) {
  setState(BotState::Hunting);
  kit::KitWeaponHolder* holder = player.weaponHolder();
  const glm::vec3 bodyPos = player.transform().position();
  const glm::vec3 eye = holder != nullptr ? holder->transform().position() : bodyPos;
  const glm::vec3 centre = enemy.transform().position();
  // A drum by the target, far enough from the player: one shot at it takes the enemies near it along.
  for (game::ExplosiveObject* drum : world.findObjectsOfType<game::ExplosiveObject>()) {
    if (drum->gameObject().tag == kDestroyTag || drum->detonated || drum->hitPoints <= 0.0f) continue;
    const glm::vec3 p = drum->transform().position() + glm::vec3(0.0f, kDrumMiddle, 0.0f);
    if (flatDistance(p, centre) > kDrumReach || flatDistance(p, eye) < kDrumSafe || glm::length(p - eye) > kSightRange)
      continue;
    if (!lineReachesObject(eye, p, drum->gameObject())) continue;
    if (aimAt(world, player, p)) shootOrReload(world, player, weapon, true);
    return;
  }
  const std::optional<glm::vec3> aim = aimPoint(eye, enemy, aimOffset_);
  const bool onTarget = aimAt(world, player, aim.value_or(centre + glm::vec3(0.0f, kAimHeights[0], 0.0f) + aimOffset_));
  const float distance = flatDistance(centre, bodyPos);
  // A short-range enemy in sight (a shotgun) is fought from beyond its reach when the gun in hand reaches that far:
  // back off along the line from it while firing.
  const kit::KitNpcAttack* attack = enemy.gameObject().getComponent<kit::KitNpcAttack>();
  const float keepOff = attack != nullptr ? attack->range + kKeepOffMargin : 0.0f;
  const bool outranged = aim && weapon != nullptr && weapon->kind == kit::WeaponKind::Hitscan &&
                         keepOff + kKeepOffMargin < weapon->range * 0.8f && keepOff <= kKeepOffMost;
  if (outranged && distance < keepOff) {
    const glm::vec3 away = distance > 1e-3f ? flat(bodyPos - centre) / distance : glm::vec3(0.0f, 0.0f, -1.0f);
    walkTo(world, player, bodyPos + away * (keepOff - distance + kKeepOffMargin));
  } else if (!aim || distance > fightingDistance(weapon)) {
    walkTo(world, player, centre);
  }
  shootOrReload(world, player, weapon, aim.has_value() && onTarget);
}

bool Bot::stepDestroy(engine::World& world, kit::KitPlayer& player, kit::KitWeapon* weapon) {
  game::ExplosiveObject* crate = nullptr;
  const glm::vec3 bodyPos = player.transform().position();
  float best = std::numeric_limits<float>::infinity();
  for (game::ExplosiveObject* e : world.findObjectsOfType<game::ExplosiveObject>()) {
    if (e->gameObject().tag != kDestroyTag || e->hitPoints <= 0.0f) continue;
    const float d = glm::length(e->transform().position() - bodyPos);
    if (d < best) {
      best = d;
      crate = e;
    }
  }
  if (crate == nullptr) return false;
  setState(BotState::Destroying);
  target_.reset();
  kit::KitWeaponHolder* holder = player.weaponHolder();
  const glm::vec3 eye = holder != nullptr ? holder->transform().position() : bodyPos;
  const glm::vec3 p = crate->transform().position() + glm::vec3(0.0f, kCrateMiddle, 0.0f);
  const bool clear = lineReachesObject(eye, p, crate->gameObject());
  const bool onTarget = aimAt(world, player, p);
  if (!clear || flatDistance(p, bodyPos) > std::min(fightingDistance(weapon), kCrateRange)) walkTo(world, player, p);
  shootOrReload(world, player, weapon, clear && onTarget);
  return true;
}

void Bot::stepMatch(engine::World& world, kit::KitPlayer& player, kit::KitInput& input) {
  input.script = {};
  wantsToMove_ = false;
  const glm::vec3 bodyPos = player.transform().position();
  kit::KitWeaponHolder* holder = player.weaponHolder();
  kit::KitWeapon* weapon = holder != nullptr ? holder->currentWeaponComponent() : nullptr;
  const glm::vec3 eye = holder != nullptr ? holder->transform().position() : bodyPos;

  kit::KitNpcDamage* enemy = chooseTarget(world, eye);
  if (enemy != nullptr && target_.get() != &enemy->gameObject()) {
    target_ = enemy->gameObject();
    engine::Random& rng = engine::random();
    aimOffset_ = {rng.range(-def_.aimJitter, def_.aimJitter), rng.range(-def_.aimJitter, def_.aimJitter),
                  rng.range(-def_.aimJitter, def_.aimJitter)};
    engine::log("bot: target " + enemy->gameObject().path());
  }
  const bool crouchWanted = state_ == BotState::Cover;
  if (stepHeal(world, player, enemy)) {
    // fetching a pack
  } else if (enemy != nullptr) {
    if (!stepCover(world, player, *enemy, weapon) && !stepGrenade(world, player, *enemy))
      stepFight(world, player, *enemy, weapon);
  } else if (stepDestroy(world, player, weapon)) {
    // shooting the objective prop
  } else if (kit::KitHealthPickup* pickup = usablePickup(world)) {
    setState(BotState::Objective);
    target_.reset();
    const glm::vec3 at = pickup->transform().position();
    walkTo(world, player, at);
    if (flatDistance(at, bodyPos) < def_.pickupReach) {
      aimAt(world, player, at);
      input.script.use = !useBefore_;
    }
  } else if (const engine::GameObject* release = closedTrap(world)) {
    // Enemies the mission still counts are shut in a trap: walk into its release volume to let them out.
    setState(BotState::Releasing);
    target_.reset();
    walkTo(world, player, release->transform().position());
    aimAt(world, player, release->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f));
  } else {
    setState(BotState::Finishing);
    target_.reset();
  }
  // Never walk toward a live grenade (its own included): hold the ground instead until it has gone off.
  for (kit::KitGrenade* g : world.findObjectsOfType<kit::KitGrenade>()) {
    if (g->exploded) continue;
    const glm::vec3 to = flat(g->transform().position() - bodyPos);
    const float d = glm::length(to);
    if (d > g->blast.radius + kGrenadeMargin || d < 1e-3f) continue;
    const glm::vec3 fwd = glm::normalize(flat(player.transform().forward()) + glm::vec3(0.0f, 0.0f, 1e-6f));
    const glm::vec3 right{fwd.z, 0.0f, -fwd.x};
    const glm::vec3 move = fwd * input.script.moveY + right * input.script.moveX;
    if (glm::dot(move, to) > 0.0f) {
      // Back straight away from it.
      const glm::vec3 away = -to / d;
      input.script.moveY = glm::dot(away, fwd);
      input.script.moveX = glm::dot(away, right);
      input.script.sprint = false;
    }
  }
  // Out of cover: stand up again.
  if (state_ != BotState::Cover && (crouchWanted || (player.motor() != nullptr && player.motor()->crouched)))
    crouch(player, false);

  stepShopOffer(world);
  watchProgress(world, player);
  if (weapon != nullptr) {
    if (lastWeapon_.get() == weapon && weapon->shotsFired > lastShotsFired_)
      shots_ += weapon->shotsFired - lastShotsFired_;
    lastWeapon_ = *weapon;
    lastShotsFired_ = weapon->shotsFired;
  }
  int usable = 0;
  for (kit::KitHealthPickup* p : world.findObjectsOfType<kit::KitHealthPickup>()) usable += p->canUse() ? 1 : 0;
  if (packsBefore_ > usable) packsTaken_ += packsBefore_ - usable;
  packsBefore_ = usable;
  if (input.script.fire && !fireBefore_) ++triggerPulls_;
  if (input.script.reload && !reloadBefore_) ++reloadPresses_;
  fireBefore_ = input.script.fire;
  reloadBefore_ = input.script.reload;
  useBefore_ = input.script.use;
  crouchBefore_ = input.script.crouch;
  grenadeBefore_ = input.script.grenade;
}

}  // namespace app
