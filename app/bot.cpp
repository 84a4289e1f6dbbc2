// The headless bot: reads the scene like a player looking at the screen, and answers through the player's input
// script and the panels' buttons.
#include "app/bot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "app/ui_paths.h"
#include "platform/ads/ad_overlay.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/world.h"
#include "platform/engine/nav/nav_mesh.h"
#include "platform/engine/nav/navigation_system.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/kit/collision_layers.h"
#include "platform/kit/kit_health_pickup.h"
#include "platform/kit/kit_input.h"
#include "platform/kit/kit_mouse_look.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/kit_weapon_holder.h"
#include "platform/kit/npc/kit_npc_damage.h"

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

// Whether the first thing on the line from `from` to `to` (past the player's own colliders) is `enemy`.
bool lineReaches(const glm::vec3& from, const glm::vec3& to, const kit::KitNpcDamage& enemy) {
  const glm::vec3 d = to - from;
  const float dist = glm::length(d);
  if (dist < 1e-4f) return true;
  std::vector<engine::RaycastHit> hits =
      engine::Physics::raycastAll(from, d / dist, dist + 0.5f, kSightMask, engine::QueryTriggers::Ignore);
  std::sort(hits.begin(), hits.end(),
            [](const engine::RaycastHit& a, const engine::RaycastHit& b) { return a.distance < b.distance; });
  for (const engine::RaycastHit& h : hits) {
    if (h.gameObject == nullptr || h.gameObject->getComponentInParent<kit::KitPlayer>() != nullptr) continue;
    return h.gameObject->getComponentInParent<kit::KitNpcDamage>() == &enemy;
  }
  return false;
}

bool alive(const kit::KitNpcDamage& e) { return !e.dead() && e.hitPoints > 0.0f; }

// The level's objective: the first health pack that can still be taken.
kit::KitHealthPickup* usablePickup(const engine::World& world) {
  for (kit::KitHealthPickup* p : world.findObjectsOfType<kit::KitHealthPickup>())
    if (p->canUse()) return p;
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
    case BotState::Objective:
      return "objective";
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
  if (shown(world, kMenuMission0Btn)) {
    lastMenuPress_ = now;
    press(world, kMenuMission0Btn);
  } else if (shown(world, kMenuPlayBtn)) {
    lastMenuPress_ = now;
    press(world, kMenuPlayBtn);
  }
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
  glm::vec3 floorGoal{goal.x, feet.y, goal.z};

  glm::vec3 next = floorGoal;
  const engine::NavigationSystem* nav = world.system<engine::NavigationSystem>();
  if (const engine::nav::NavMesh* mesh = nav != nullptr ? nav->mesh() : nullptr) {
    // The goal's own storey: the surface nearest to it, which may lie above or below the body's.
    if (const engine::nav::MeshPoint at = mesh->nearestPoint(goal, kGoalSearch); at.found) floorGoal = at.position;
    const engine::nav::PathResult path = mesh->findPath(feet, floorGoal);
    if (path.ok() && path.corners.size() >= 2) {
      next = path.corners.back();
      for (size_t i = 1; i < path.corners.size(); ++i) {
        if (flatDistance(path.corners[i], feet) > def_.waypointReach) {
          next = path.corners[i];
          break;
        }
      }
    }
  }
  glm::vec3 dir = flat(next - feet);
  const float len = glm::length(dir);
  if (len < 1e-3f) return;
  dir /= len;

  wantsToMove_ = true;
  const float now = world.time().time();
  if (now < sidestepUntil_) {
    in->script.moveX = sidestepSide_;
    in->script.moveY = 0.0f;
    return;
  }
  const glm::vec3 fwd = glm::normalize(flat(body.forward()) + glm::vec3(0.0f, 0.0f, 1e-6f));
  const glm::vec3 right{fwd.z, 0.0f, -fwd.x};
  in->script.moveY = glm::dot(dir, fwd);
  in->script.moveX = glm::dot(dir, right);
  in->script.sprint = in->script.moveY > 0.9f && flatDistance(floorGoal, feet) > kSprintDistance;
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
  if (kit::KitInput* in = input_.get()) {
    in->script.jump = true;
    in->script.moveX = sidestepSide_;
    in->script.moveY = 0.0f;
  }
}

void Bot::stepMatch(engine::World& world, kit::KitPlayer& player, kit::KitInput& input) {
  input.script = {};
  wantsToMove_ = false;
  const glm::vec3 bodyPos = player.transform().position();

  kit::KitNpcDamage* enemy = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (kit::KitNpcDamage* e : world.findObjectsOfType<kit::KitNpcDamage>()) {
    if (!alive(*e)) continue;
    const float d = glm::length(e->transform().position() - bodyPos);
    if (d < best) {
      best = d;
      enemy = e;
    }
  }

  kit::KitWeaponHolder* holder = player.weaponHolder();
  kit::KitWeapon* weapon = holder != nullptr ? holder->currentWeaponComponent() : nullptr;

  if (enemy != nullptr) {
    setState(BotState::Hunting);
    if (target_.get() != &enemy->gameObject()) {
      target_ = enemy->gameObject();
      engine::Random& rng = engine::random();
      aimOffset_ = {rng.range(-def_.aimJitter, def_.aimJitter), rng.range(-def_.aimJitter, def_.aimJitter),
                    rng.range(-def_.aimJitter, def_.aimJitter)};
      engine::log("bot: target " + enemy->gameObject().path());
    }
    const glm::vec3 eye = holder != nullptr ? holder->transform().position() : bodyPos;
    const glm::vec3 centre = enemy->transform().position();
    glm::vec3 aim = centre + glm::vec3(0.0f, kAimHeights[0], 0.0f) + aimOffset_;
    bool clear = false;
    for (float h : kAimHeights) {
      const glm::vec3 p = centre + glm::vec3(0.0f, h, 0.0f) + aimOffset_;
      if (lineReaches(eye, p, *enemy)) {
        aim = p;
        clear = true;
        break;
      }
    }
    const bool onTarget = aimAt(world, player, aim);
    if (!clear || flatDistance(centre, bodyPos) > fightingDistance(weapon)) walkTo(world, player, centre);

    if (weapon != nullptr && weapon->kind == kit::WeaponKind::Hitscan && !weapon->reloading) {
      if (weapon->bulletsLeft <= 0) {
        if (weapon->ammo > 0) {
          input.script.reload = !reloadBefore_;
        } else if (!shown(world, kShopOffer) && shown(world, kShopReloadBtn) &&
                   world.time().unscaledTimeAsDouble() - lastMenuPress_ >= def_.menuPressInterval) {
          // Dry: buy rounds from the shop (cash, or the video offer when short of it).
          lastMenuPress_ = world.time().unscaledTimeAsDouble();
          press(world, kShopReloadBtn);
        }
      } else if (clear && onTarget) {
        // A semi-automatic weapon needs the trigger let go between shots; press again once it has cycled.
        const float now = world.time().time();
        const bool cycled = now >= weapon->shotStartTime + 1.0f / std::max(0.01f, weapon->fireRate) &&
                            !holder->switching && now > holder->switchTime + weapon->readyTime;
        input.script.fire = weapon->automatic || (!fireBefore_ && cycled);
      }
    }
  } else if (kit::KitHealthPickup* pickup = usablePickup(world)) {
    setState(BotState::Objective);
    target_.reset();
    const glm::vec3 at = pickup->transform().position();
    walkTo(world, player, at);
    if (flatDistance(at, bodyPos) < def_.pickupReach) {
      aimAt(world, player, at);
      input.script.use = !useBefore_;
    }
  } else {
    setState(BotState::Finishing);
    target_.reset();
  }

  stepShopOffer(world);
  watchProgress(world, player);
  if (weapon != nullptr) {
    if (lastWeapon_.get() == weapon && weapon->shotsFired > lastShotsFired_)
      shots_ += weapon->shotsFired - lastShotsFired_;
    lastWeapon_ = *weapon;
    lastShotsFired_ = weapon->shotsFired;
  }
  if (input.script.fire && !fireBefore_) ++triggerPulls_;
  if (input.script.reload && !reloadBefore_) ++reloadPresses_;
  fireBefore_ = input.script.fire;
  reloadBefore_ = input.script.reload;
  useBefore_ = input.script.use;
}

}  // namespace app
