// The walking cycle of the view.
#include "platform/kit/kit_camera_anims.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/engine/core/world.h"
#include "platform/kit/kit_player_motor.h"

namespace kit {

// Turns the motor's horizontal speed into a step phase and its walking state into a smoothly
// fading weight, then combines the two into the view's animated position and angles.
const engine::MethodTable& KitCameraAnims::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

void KitCameraAnims::start() {
  if (!motor) motor = world().findObjectOfType<KitPlayerMotor>();
}

void KitCameraAnims::update() {
  const float dt = world().time().deltaTime();
  if (dt <= 0.0f) return;
  const KitPlayerMotor* m = motor.get();
  float speed = 0.0f;
  bool walking = false;
  if (m != nullptr) {
    speed = glm::length(glm::vec2(m->velocity.x, m->velocity.z));
    walking = m->moving && (m->grounded || m->swimming);
  }
  constexpr float kTwoPi = 6.28318530718f;
  phase = std::fmod(phase + speed * stepsPerMetre * kTwoPi * dt * 0.5f, kTwoPi);
  const float target = walking ? 1.0f : 0.0f;
  // Exponential easing fades alike at different frame rates; with fadeSpeed 5 and dt 0.02 s, about
  // 9.5% of the gap closes per frame.
  weight += (target - weight) * (1.0f - std::exp(-fadeSpeed * dt));
  const float s = std::sin(phase);
  const float c = std::cos(phase);
  // Sideways once per cycle, up and down twice (once per step).
  animPosition = glm::vec2(s, -std::abs(c)) * weight;
  // |cos| averages about 0.6366 over a cycle, so subtracting it keeps the pitch swinging around
  // zero.
  animAngles = glm::vec3(s * 0.5f, std::abs(c) - 0.6366f, s) * weight;
}

}  // namespace kit
