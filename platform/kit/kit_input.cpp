// The player's commands: read once per frame from the devices or a script, with press edges.
#include "platform/kit/kit_input.h"

#include <algorithm>

#include "platform/engine/core/world.h"

namespace kit {

// Turns held keys, axes or a script into one frame's commands and compares them with the previous
// frame's to find presses. The first refresh() in a frame does the work and later ones return at
// once, so callers in that frame see the same state. It moves now_ into previous_, reads the
// chosen source into now_, then copies the result to the public fields. Switching the source takes
// effect at the next refresh that does work.
const engine::MethodTable& KitInput::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("useScript", &KitInput::useScript)
                                           .method("useDevices", &KitInput::useDevices)
                                           .method("refresh", &KitInput::refresh);
  return t;
}

InputCommands KitInput::readDevices() const {
  const engine::Input& in = world().input();
  InputCommands c;
  // Opposite keys cancel out: right and left held together give 1 - 1 = 0.
  c.moveX = (in.getKey(bindings.right) ? 1.0f : 0.0f) - (in.getKey(bindings.left) ? 1.0f : 0.0f);
  c.moveY = (in.getKey(bindings.forward) ? 1.0f : 0.0f) - (in.getKey(bindings.back) ? 1.0f : 0.0f);
  // Touch controls feed the same names as axes; a stick wins over keys when it is pushed.
  const float axisX = in.getAxis(bindings.moveAxisX);
  const float axisY = in.getAxis(bindings.moveAxisY);
  // The test is against exact zero, so even a slight push of 0.01 replaces a full key value of 1.
  if (axisX != 0.0f) c.moveX = axisX;
  if (axisY != 0.0f) c.moveY = axisY;
  c.lookX = in.getAxis(bindings.lookX);
  c.lookY = in.getAxis(bindings.lookY) * (invertY ? -1.0f : 1.0f);
  c.scroll = in.getAxis(bindings.scroll);
  c.fire = in.getKey(bindings.fire);
  c.zoom = in.getKey(bindings.zoom);
  c.reload = in.getKey(bindings.reload);
  c.grenade = in.getKey(bindings.grenade);
  c.melee = in.getKey(bindings.melee);
  c.use = in.getKey(bindings.use);
  c.toggleCamera = in.getKey(bindings.toggleCamera);
  c.jump = in.getKey(bindings.jump);
  c.crouch = in.getKey(bindings.crouch);
  c.prone = in.getKey(bindings.prone);
  c.sprint = in.getKey(bindings.sprint);
  c.leanLeft = in.getKey(bindings.leanLeft);
  c.leanRight = in.getKey(bindings.leanRight);
  return c;
}

void KitInput::refresh() {
  const uint64_t frame = world().time().frameCount();
  // The stored frame starts at the largest uint64_t, so a first refresh in frame 0 is not skipped.
  if (frame == refreshedFrame_) return;
  refreshedFrame_ = frame;
  // Must happen before now_ is overwritten: the edges below need both frames, and in the other
  // order no press would ever show.
  previous_ = now_;
  // Under the engine's pause (a full-screen ad) a script is held back like the devices are.
  if (!inputEnabled || world().time().paused()) {
    // Blank commands still go through the edge step, so fire held on the way in gives one
    // fireRelease, and a key still held when input returns counts as a new press.
    now_ = InputCommands{};
  } else {
    now_ = source == InputSource::Script ? script : readDevices();
  }
  // Each axis is limited on its own, so a diagonal of (1, 1) passes through with a length of about
  // 1.41.
  now_.moveX = std::clamp(now_.moveX, -1.0f, 1.0f);
  now_.moveY = std::clamp(now_.moveY, -1.0f, 1.0f);

  moveX = now_.moveX;
  moveY = now_.moveY;
  lookX = now_.lookX;
  lookY = now_.lookY;
  scrollWheel = now_.scroll;
  auto edge = [](bool nowHeld, bool before) { return nowHeld && !before; };
  fireHold = now_.fire;
  firePress = edge(now_.fire, previous_.fire);
  fireRelease = !now_.fire && previous_.fire;
  zoomHold = now_.zoom;
  zoomPress = edge(now_.zoom, previous_.zoom);
  reloadPress = edge(now_.reload, previous_.reload);
  grenadeHold = now_.grenade;
  grenadePress = edge(now_.grenade, previous_.grenade);
  meleePress = edge(now_.melee, previous_.melee);
  useHold = now_.use;
  usePress = edge(now_.use, previous_.use);
  toggleCameraHold = now_.toggleCamera;
  toggleCameraPress = edge(now_.toggleCamera, previous_.toggleCamera);
  jumpHold = now_.jump;
  jumpPress = edge(now_.jump, previous_.jump);
  crouchHold = now_.crouch;
  crouchPress = edge(now_.crouch, previous_.crouch);
  proneHold = now_.prone;
  pronePress = edge(now_.prone, previous_.prone);
  sprintHold = now_.sprint;
  leanLeftHold = now_.leanLeft;
  leanRightHold = now_.leanRight;
}

}  // namespace kit
