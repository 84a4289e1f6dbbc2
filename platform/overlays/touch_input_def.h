// What the on-screen touch controls are and where they sit: the stick, the look pad, the zoom strip
// and the buttons, with the engine key and axis names each one feeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/ui/ui_rect.h"

namespace overlays {

// The touch id the desktop mouse uses (its left button); phone fingers use any other ids.
inline constexpr int64_t kMouseTouchId = 0;

// What a finger that slides while holding a button does besides holding its key.
enum class TouchDrag {
  None,
  Look,  // turns the view as the look pad does (fire: shoot and aim with one thumb)
  Zoom,  // writes the zoom axis (the camera button: hold to orbit, slide up and down to zoom)
};

// The left-thumb stick, writing two axes in -1..1 (up and right positive).
struct TouchStickDef {
  bool enabled = true;
  // The zone where a finger takes the stick (canvas units); at rest the stick sits at its centre.
  engine::UiLayout layout = engine::UiLayout::at(engine::Anchor::BottomLeft, {60.0f, -60.0f}, {280.0f, 280.0f});
  // Canvas units of travel for full deflection; values <= 0 fall back to 1.
  float radius = 100.0f;
  // Fraction of the radius, 0..0.95 (clamped): closer to the centre both axes read 0. Past it the
  // axes are the plain offset over the radius, so 70% of the radius up reads 0.7.
  float deadZone = 0.15f;
  float knobSize = 90.0f;  // canvas units
  // The stick's centre jumps to where the finger lands in the zone, and returns on release.
  bool floating = false;
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
};

// The area that turns the view from drag deltas; it lies under the buttons.
struct TouchLookPadDef {
  bool enabled = true;
  engine::UiLayout layout{{0.45f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
  // Axis units per canvas unit dragged (the desktop mouse gives 0.1 per pixel). Up is positive.
  float sensitivity = 0.1f;
  bool invertY = false;
  std::string axisX = "Mouse X";
  std::string axisY = "Mouse Y";
};

// A vertical strip: sliding up writes positive scroll (zoom in), down negative.
struct TouchZoomDef {
  bool enabled = true;
  engine::UiLayout layout{{1.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.5f}, {-33.0f, 200.0f}, {60.0f, 130.0f}};
  // Scroll units per canvas unit slid; 100 units make one wheel unit. Negative values reverse it.
  float unitsPerCanvasUnit = 0.01f;
  std::string axis = "Mouse Scroll Wheel";
  std::string label = "ZOOM";
};

// A round button that holds an engine key while any finger is on it.
struct TouchButtonDef {
  std::string name;   // object name under the canvas ("Fire"); unique among the controls
  std::string key;    // engine::Input key name ("Mouse0")
  std::string label;  // shown on the button; empty for none
  engine::UiLayout layout{};
  TouchDrag drag = TouchDrag::None;
};

// The buttons the shooter kit reads, by its default key names: fire "Mouse0", aim "Mouse1", jump
// "Space", crouch "LeftControl", reload "R", grenade "G", melee "C", use "F", camera "V", sprint
// "LeftShift", lean "Q" and "E". Laid out for a 1280x720 reference canvas, anchored to its corners.
std::vector<TouchButtonDef> defaultTouchButtons();

struct TouchInputDef {
  std::string name = "TouchControls";  // the canvas object
  int sortOrder = 100;                 // above the game's canvases (0), below ad overlays (10000)
  // Hidden controls draw nothing and take no touch. The desktop keeps them hidden unless asked.
  bool visible = false;
  // Reads the engine's pointer button (engine::keys::kPointer) and mouse position as touch kMouseTouchId, so
  // the controls can be tried with a mouse on the desktop.
  bool mouseAsTouch = false;
  TouchStickDef stick;
  TouchLookPadDef lookPad;
  TouchZoomDef zoom;
  std::vector<TouchButtonDef> buttons = defaultTouchButtons();
  glm::vec4 color{1.0f, 1.0f, 1.0f, 0.3f};       // faces at rest (RGBA 0..1)
  glm::vec4 heldColor{1.0f, 1.0f, 1.0f, 0.65f};  // faces while a finger is on them
  glm::vec4 labelColor{1.0f, 1.0f, 1.0f, 0.9f};
  float labelSize = 18.0f;  // canvas units
};

}  // namespace overlays
