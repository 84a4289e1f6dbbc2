// The player's commands for one frame, from the keyboard and mouse, touch controls, or a script.
#pragma once

#include <string>

#include "platform/engine/core/component.h"

namespace kit {

// What the player asks for this frame. Front ends (keyboard, touch, bots, tests) fill one of these; the
// press edges are worked out by KitInput from one frame to the next.
struct InputCommands {
  float moveX = 0.0f;   // strafe, -1 left .. 1 right
  float moveY = 0.0f;   // walk, -1 back .. 1 forward
  float lookX = 0.0f;   // yaw delta this frame, mouse units (KitMouseLook's sensitivity turns them into degrees)
  float lookY = 0.0f;   // pitch delta this frame, positive looks up
  float scroll = 0.0f;  // the "Mouse Scroll Wheel" axis
  bool fire = false;
  bool zoom = false;
  bool reload = false;
  bool grenade = false;
  bool melee = false;
  bool use = false;
  bool toggleCamera = false;
  bool jump = false;
  bool crouch = false;
  bool prone = false;
  bool sprint = false;
  bool leanLeft = false;
  bool leanRight = false;
};

// Key and axis names read from the engine's Input when the source is the devices.
struct KeyBindings {
  std::string forward = "W", back = "S", left = "A", right = "D";
  std::string jump = "Space", sprint = "LeftShift", crouch = "LeftControl", prone = "Z";
  std::string leanLeft = "Q", leanRight = "E", reload = "R", grenade = "G", use = "F";
  std::string toggleCamera = "V", melee = "C", fire = "Mouse0", zoom = "Mouse1";
  std::string lookX = "Mouse X", lookY = "Mouse Y", scroll = "Mouse Scroll Wheel";
  // Analogue move axes (the touch controls' stick); when pushed they win over the keys.
  std::string moveAxisX = "Horizontal", moveAxisY = "Vertical";
};

enum class InputSource {
  Devices,  // the engine's Input (keyboard and mouse; touch controls feed the same names)
  Script,   // `script`, set by a test or a bot each frame
};

// On the player body. Readers call refresh() first (cheap; the state is worked out once per frame), so the
// order in which components update does not matter.
class KitInput : public engine::Component {
  QV_COMPONENT(KitInput)

 public:
  InputSource source = InputSource::Devices;
  KeyBindings bindings;
  InputCommands script;      // read when source is Script
  bool inputEnabled = true;  // false: everything reads as released and zero (menus, death)
  bool invertY = false;      // devices only: moving the look axis up looks down

  // --- this frame's state (held flags, press edges, axes) ---
  float moveX = 0.0f, moveY = 0.0f, lookX = 0.0f, lookY = 0.0f, scrollWheel = 0.0f;
  bool fireHold = false, firePress = false, fireRelease = false;
  bool zoomHold = false, zoomPress = false;
  bool reloadPress = false;
  bool grenadeHold = false, grenadePress = false;
  bool meleePress = false;
  bool useHold = false, usePress = false;
  bool toggleCameraHold = false, toggleCameraPress = false;
  bool jumpHold = false, jumpPress = false;
  bool crouchHold = false, crouchPress = false;
  bool proneHold = false, pronePress = false;
  bool sprintHold = false;
  bool leanLeftHold = false, leanRightHold = false;

  // Reads the source once per frame; later calls in the same frame do nothing.
  void refresh();
  // The commands this frame as read (before edges).
  const InputCommands& current() {
    refresh();
    return now_;
  }

  void useScript() { source = InputSource::Script; }
  void useDevices() { source = InputSource::Devices; }

 protected:
  void update() override { refresh(); }

 private:
  InputCommands readDevices() const;
  InputCommands now_;
  InputCommands previous_;
  uint64_t refreshedFrame_ = ~uint64_t{0};
};

}  // namespace kit
