// The player's movement, aim, shots, hits and death into the figure's pose input.
#include "platform/kit/kit_player_body_animator.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/art/humanoid.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/kit_weapon_holder.h"

namespace kit {
namespace {
// Each update turns the player's state into the pose input that the figure's animator reads.
// Movement comes from the motor, shots from the held weapon, hits and death from the player
// itself. Shots and hits are noticed by comparing with values remembered from the last frame, then
// fade out over time. The body's renderer is switched off while the main camera is too close, and
// that check runs first, so it works even when no player or figure is found.
constexpr float kFigureHeight = 1.85f;  // the soldier figure, feet to helmet, m
}  // namespace

const engine::MethodTable& KitPlayerBodyAnimator::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

void KitPlayerBodyAnimator::start() {
  figure_ = gameObject().getComponent<art::HumanoidAnimator>();
  if (!player) player = gameObject().getComponentInParent<KitPlayer>();
  if (!player) player = world().findObjectOfType<KitPlayer>();
  if (const KitPlayer* p = player.get()) lastHitPoints_ = p->hitPoints;
}

void KitPlayerBodyAnimator::hideWhenTheCameraIsInside() {
  auto* body = gameObject().getComponent<engine::MeshRenderer>();
  if (body == nullptr) return;
  bool inside = false;
  if (const engine::Camera* cam = engine::Camera::main(world())) {
    // Distance from the eye to the body's upright axis, feet to the top of the head.
    const glm::vec3 eye = cam->transform().position();
    const glm::vec3 feet = transform().position();
    const glm::vec3 up = transform().up();
    // Clamping to the body's length gives distance to a segment, not an endless line: an eye 1 m
    // above the helmet measures 1 m, not 0.
    const float along = std::clamp(glm::dot(eye - feet, up), 0.0f, kFigureHeight);
    inside = glm::length(eye - (feet + up * along)) < hideWithin;
  }
  if (body->enabled() == inside) body->setEnabled(!inside);
}

void KitPlayerBodyAnimator::update() {
  hideWhenTheCameraIsInside();
  art::HumanoidAnimator* fig = figure_.get();
  const KitPlayer* p = player.get();
  if (fig == nullptr || p == nullptr) return;
  const float dt = world().time().deltaTime();
  art::PoseInput& in = fig->input;
  const float now = world().time().time();
  in.time = now;
  // With time stopped the eases and decays hold still; only the time stamp and the hiding above go
  // on.
  if (dt <= 0.0f) return;

  if (const KitPlayerMotor* m = p->motor()) {
    const float speed = glm::length(glm::vec3(m->velocity.x, 0.0f, m->velocity.z));
    // The cap at 1 makes a frame longer than 0.1 s land on the target speed instead of
    // overshooting it.
    in.speed += (speed - in.speed) * std::min(1.0f, dt * 10.0f);
    in.distance += speed * dt;
  }
  if (const KitWeaponHolder* h = p->weaponHolder())
    if (const KitWeapon* w = h->currentWeaponComponent()) {
      if (w->shotStartTime > lastShot_ + 1e-4f) {
        lastShot_ = w->shotStartTime;
        in.fireKick = 1.0f;
      }
    }
  const float aimTarget = p->zoomed || now - lastShot_ < aimHold ? 1.0f : 0.0f;
  const float da = aimRate * dt;
  in.aim += std::clamp(aimTarget - in.aim, -da, da);
  // Decays in the same frame a shot sets it, while the flinch below is set after its decay and so
  // starts at a full 1.
  in.fireKick *= std::exp(-kickDecay * dt);
  in.hitFlinch *= std::exp(-flinchDecay * dt);
  if (p->hitPoints < lastHitPoints_ - 1e-4f) {
    ++hits_;
    in.hitFlinch = 1.0f;
    // Hits alternate sides: the first gives 1, the second -1.
    in.hitSide = (hits_ % 2) != 0 ? 1.0f : -1.0f;
  }
  lastHitPoints_ = p->hitPoints;
  // Stays at -1 while alive; the max makes the first dead frame count from 0.
  in.deathTime = p->dead ? std::max(0.0f, in.deathTime) + dt : -1.0f;
}

}  // namespace kit
