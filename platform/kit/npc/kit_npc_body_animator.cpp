// Reading an NPC's animator, movement, hits and death into its figure's pose input.
#include "platform/kit/npc/kit_npc_body_animator.h"

#include <algorithm>
#include <cmath>

#include "platform/art/humanoid.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/core/world.h"
#include "platform/kit/npc/kit_npc_damage.h"

namespace kit {

// Turns NPC state into pose input once per frame. Ground speed comes from the root's displacement,
// aim and fire kick from animator state names, flinch and death time from the damage component.
// The remembered position, hit points and state name let update() work on differences, so start()
// seeds the first two.
const engine::MethodTable& KitNpcBodyAnimator::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

void KitNpcBodyAnimator::start() {
  figure_ = gameObject().getComponent<art::HumanoidAnimator>();
  damage_ = gameObject().getComponentInParent<KitNpcDamage>();
  const KitNpcDamage* d = damage_.get();
  engine::GameObject& root = d != nullptr ? d->gameObject() : gameObject();
  lastRoot_ = root.transform().position();
  lastHitPoints_ = d != nullptr ? d->hitPoints : 0.0f;
}

void KitNpcBodyAnimator::update() {
  art::HumanoidAnimator* fig = figure_.get();
  if (fig == nullptr) return;
  const float dt = world().time().deltaTime();
  art::PoseInput& in = fig->input;
  in.time = world().time().time();
  // A paused frame still refreshes the time but stops here, because the speed below divides by dt.
  if (dt <= 0.0f) return;
  const KitNpcDamage* d = damage_.get();

  engine::GameObject& root = d != nullptr ? d->gameObject() : gameObject();
  glm::vec3 moved = root.transform().position() - lastRoot_;
  lastRoot_ = root.transform().position();
  moved.y = 0.0f;
  const float step = glm::length(moved);
  // A teleport (a spawn, a placement) is not a stride.
  const float measured = step / dt < 15.0f ? step / dt : 0.0f;
  // The factor is capped at 1 so a long frame lands on the measured speed instead of overshooting.
  // At dt 0.02, going from 0 to 5 m/s gives 1.0 on the first frame.
  speed += (measured - speed) * std::min(1.0f, dt * 10.0f);
  in.speed = speed;
  in.distance += std::min(step, 15.0f * dt);

  float aimTarget = 0.0f;
  if (const auto* a = gameObject().getComponent<engine::Animator>()) {
    const engine::anim::StateInfo next = a->nextStateInfo();
    const engine::anim::StateInfo cur = a->currentStateInfo();
    // The state being entered wins, so the aim starts to rise during the transition.
    const std::string_view state = !next.name.empty() ? next.name : cur.name;
    aimTarget = state == "Aim" || state == "Fire" ? 1.0f : 0.0f;
    if (cur.isName("Fire") && lastState_ != "Fire") in.fireKick = 1.0f;
    lastState_ = std::string(cur.name);
  }
  const float da = aimRate * dt;
  in.aim += std::clamp(aimTarget - in.aim, -da, da);
  in.fireKick *= std::exp(-kickDecay * dt);
  in.hitFlinch *= std::exp(-flinchDecay * dt);

  if (d != nullptr) {
    // Flinch is set after its decay step, so the hit frame shows the full 1. Odd hits give side 1,
    // even hits -1.
    if (d->hitPoints < lastHitPoints_ - 1e-4f) {
      ++hitsSeen;
      in.hitFlinch = 1.0f;
      in.hitSide = (hitsSeen % 2) != 0 ? 1.0f : -1.0f;
    }
    lastHitPoints_ = d->hitPoints;
    if (d->dead()) in.deathTime = std::max(0.0f, in.deathTime) + dt;
  }
}

}  // namespace kit
