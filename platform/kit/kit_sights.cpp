// Bob amounts by stance and aim, and sway from looking.
#include "platform/kit/kit_sights.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/kit/kit_mouse_look.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_motor.h"

namespace kit {

// Each frame picks a bob factor from the motor's stance and eases the bob amounts toward it, then
// adds the latest look movement to a sway that keeps sinking back to zero. A missing motor, player
// or mouse look leaves neutral values.
const engine::MethodTable& KitSights::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

void KitSights::update() {
  const float dt = world().time().deltaTime();
  if (dt <= 0.0f) return;
  const KitPlayerMotor* motor = gameObject().getComponent<KitPlayerMotor>();
  const KitPlayer* player = gameObject().getComponent<KitPlayer>();
  float factor = 1.0f;
  if (motor != nullptr) {
    // The first match wins, so a sprinting swimmer gets the swim factor. Aiming then multiplies
    // it: crouched and zoomed is 0.6 * 0.2 = 0.12.
    if (motor->swimming)
      factor = swimBobFactor;
    else if (motor->prone)
      factor = proneBobFactor;
    else if (motor->crouched)
      factor = crouchBobFactor;
    else if (motor->sprinting)
      factor = sprintBobFactor;
  }
  if (player != nullptr && player->zoomed) factor *= zoomBobFactor;
  // The exponential form eases at the same rate whatever the frame rate.
  const float ease = 1.0f - std::exp(-bobEaseSpeed * dt);
  cameraPositionBobAmt += (walkPositionBob * factor - cameraPositionBobAmt) * ease;
  cameraAngleBobAmt += (walkAngleBob * factor - cameraAngleBobAmt) * ease;

  const KitMouseLook* look = player != nullptr ? player->mouseLook() : nullptr;
  const float dx = look != nullptr ? look->horizontalDelta : 0.0f;
  const float dy = look != nullptr ? look->verticalDelta : 0.0f;
  const float back = std::exp(-swayReturnSpeed * dt);
  // A 5 degree turn adds 5 * 0.08 = 0.4.
  swaySide = std::clamp(swaySide * back + dx * swayPerLook, -1.0f, 1.0f);
  swayRaise = std::clamp(swayRaise * back + dy * swayPerLook, -1.0f, 1.0f);
}

}  // namespace kit
