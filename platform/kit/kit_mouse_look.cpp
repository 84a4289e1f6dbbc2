// Looking around: yaw and pitch from the look input, recoil that kicks and settles.
#include "platform/kit/kit_mouse_look.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/kit/kit_input.h"
#include "platform/kit/kit_player.h"

namespace kit {

// Keeps yaw and pitch in degrees, adds the look input to them each frame and lays a decaying
// recoil on top. start() takes the angles from the pivot's own forward direction; update()
// rebuilds the rotations and, in first person, turns the transform. Recoil has its own pair of
// values, so a kick settles without changing the aimed angles.
const engine::MethodTable& KitMouseLook::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

void KitMouseLook::addRecoil(float up, float side) {
  recoilY += up;
  recoilX += side;
}

glm::quat KitMouseLook::viewRotation() const {
  // Built from the current angles, so recoil added since the last update already counts here,
  // unlike in the stored yawRotation and pitchRotation.
  return baseRotation * engine::math::euler(-(pitch + recoilY), yaw + recoilX, 0.0f);
}

void KitMouseLook::lookAlong(const glm::vec3& direction) {
  const float len = glm::length(direction);
  if (len < 1e-6f) return;
  const glm::vec3 d = direction / len;
  // Yaw 0 faces +z and yaw 90 faces +x: direction (1, 0, 0) gives atan2(1, 0) = 90 degrees.
  yaw = glm::degrees(std::atan2(d.x, d.z));
  pitch = std::clamp(glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f))), minPitch, maxPitch);
}

void KitMouseLook::start() {
  const glm::vec3 f = transform().forward();
  lookAlong(f);
  if (!input) {
    if (KitPlayer* player = world().findObjectOfType<KitPlayer>()) input = player->input();
  }
}

void KitMouseLook::update() {
  const engine::Time& time = world().time();
  const float dt = time.deltaTime();
  horizontalDelta = 0.0f;
  verticalDelta = 0.0f;
  if (!time.running()) return;  // paused or dead: the view holds still
  if (KitInput* in = input.get()) {
    in->refresh();
    horizontalDelta = in->lookX * sensitivity;
    verticalDelta = in->lookY * sensitivity;
  }
  if (horizontalDelta != 0.0f || verticalDelta != 0.0f) lastMovedTime = time.time();
  yaw += horizontalDelta;
  // Keep the yaw small so float precision never degrades over a long match.
  if (yaw > 360.0f || yaw < -360.0f) yaw = std::fmod(yaw, 360.0f);
  // Only the aimed pitch is limited. Recoil is added afterwards, so at 85 a kick of 3 shows as 88.
  pitch = std::clamp(pitch + verticalDelta, minPitch, maxPitch);
  // Exponential decay gives the same result at any frame rate: at speed 8, 0.1 s keeps about 0.45
  // of the kick in one step or in ten.
  const float keep = std::exp(-recoilReturnSpeed * dt);
  recoilY *= keep;
  recoilX *= keep;
  yawRotation = engine::math::angleAxis(yaw + recoilX, engine::math::kUp);
  pitchRotation = engine::math::angleAxis(-(pitch + recoilY), engine::math::kRight);
  if (!thirdPerson) transform().setRotation(baseRotation * yawRotation * pitchRotation);
}

}  // namespace kit
