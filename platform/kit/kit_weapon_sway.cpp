// The held weapon's sway, bob and landing dip.
#include "platform/kit/kit_weapon_sway.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/world.h"
#include "platform/kit/kit_camera_anims.h"
#include "platform/kit/kit_mouse_look.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_sights.h"

namespace kit {

// Keeps a decaying side and raise offset, pushes it against each frame's look deltas, and adds
// step bob and landing dip. The result is placed relative to the rest position that start()
// captures, so start() must run before the first update().
const engine::MethodTable& KitWeaponSway::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

void KitWeaponSway::start() {
  basePosition = transform().localPosition();
  if (!mouseLook) mouseLook = world().findObjectOfType<KitMouseLook>();
  if (!cameraAnims) cameraAnims = world().findObjectOfType<KitCameraAnims>();
  if (!sights) sights = world().findObjectOfType<KitSights>();
  if (!player) player = world().findObjectOfType<KitPlayer>();
}

void KitWeaponSway::update() {
  const float dt = world().time().deltaTime();
  if (dt <= 0.0f) return;
  const KitMouseLook* look = mouseLook.get();
  // Exponential decay keeps the return independent of frame rate: at returnSpeed 7, 0.1 s leaves
  // about half the sway, in one frame or several.
  const float back = std::exp(-returnSpeed * dt);
  // The weapon trails the turn: turning right leaves it to the left.
  const float dx = look != nullptr ? look->horizontalDelta : 0.0f;
  const float dy = look != nullptr ? look->verticalDelta : 0.0f;
  // Clamping the stored value leaves no excess to unwind: from rest, a 20 degree turn gives -0.08,
  // held at -0.05.
  localSide = std::clamp(localSide * back - dx * swayPerDegree, -maxSway, maxSway);
  localRaise = std::clamp(localRaise * back - dy * swayPerDegree, -maxSway, maxSway);
  const KitPlayer* p = player.get();
  const float aim = p != nullptr && p->zoomed ? zoomFactor : 1.0f;
  glm::vec3 offset{localSide * aim, localRaise * aim, 0.0f};
  if (const KitCameraAnims* anims = cameraAnims.get()) {
    offset.x += anims->animPosition.x * bobAmount * aim;
    offset.y += anims->animPosition.y * bobAmount * aim;
  }
  // Not scaled by aim, so zooming leaves the dip at full size.
  if (const KitSights* s = sights.get()) offset.y += s->jumpAmt;
  transform().setLocalPosition(basePosition + offset);
}

}  // namespace kit
