// On-screen touch controls on a UI canvas, turning fingers into the engine's keys and axes: a
// stick for "Horizontal"/"Vertical", a look pad for "Mouse X"/"Mouse Y", a zoom strip for "Mouse
// Scroll Wheel" and buttons that hold the keys the shooter kit reads.
//
// Feeding: the window layer calls touchDown / touchMove / touchUp with a touch id (any 64-bit value;
// SDL's finger ids fit as they are) and a position in canvas units (UiSystem::windowToCanvas
// converts pixels), between frames. Every finger is tracked by its id, so the stick, a button and
// the look pad can be held at once. A button's key goes down for the next frame (a tap inside one
// frame still gives one press edge); the axes are written at the start of the next frame's physics
// phase, before any per-frame call reads them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/overlays/touch_input_def.h"

namespace engine {
class Canvas;
class GameObject;
class Image;
class Scene;
class UiRect;
class UiSystem;
class World;
}  // namespace engine

namespace overlays {

class TouchInput final : public engine::Component {
  QV_COMPONENT(TouchInput)
 public:
  // --- Feeding (canvas units; between frames) ---
  // True when a control took the finger. False when the controls are hidden or switched off, the
  // world has no UiSystem, the point is on no free control, or other UI takes it first (an
  // interactable button or slider of another canvas, or a canvas drawn above the controls): the
  // window layer then hands the finger to the UI pointer. A down for an id already held ends that
  // touch first (its release was lost).
  bool touchDown(int64_t id, glm::vec2 position);
  // Unknown ids (fingers no control took) are ignored. A finger keeps its control until it lifts,
  // wherever it slides.
  void touchMove(int64_t id, glm::vec2 position);
  void touchUp(int64_t id);
  // Lets go of every finger: keys up, stick centred (the window lost focus, touches cancelled).
  void releaseAll();

  // --- Showing ---
  bool visible() const;
  // Hiding lets go of every finger first. Method table: "setVisible" (bool), "showControls",
  // "hideControls".
  void setVisible(bool visible);
  void showControls() { setVisible(true); }
  void hideControls() { setVisible(false); }
  // While `object` is not active in the hierarchy the controls are hidden whatever setVisible said (a match's
  // play controls: none over a pause or end panel); they come back with it. nullptr ends the rule.
  void showOnlyWhile(engine::GameObject* object);

  // --- Reading ---
  // The stick now: -1..1 on each axis, up and right positive, 0 inside the dead zone or when free.
  glm::vec2 stickValue() const;
  // Whether a finger holds the control named `name` ("Stick", "LookPad", "Zoom" or a button's name).
  bool isHeld(std::string_view name) const;
  // The control's object (its face), or nullptr for an unknown name.
  engine::GameObject* control(std::string_view name) const;
  size_t touchCount() const { return touches_.size(); }
  const TouchInputDef& def() const { return def_; }

  // An axis as every source fed it this frame: keyboard, mouse wheel and these controls together.
  // The third-person camera reads "Mouse Scroll Wheel" through this.
  static float getAxis(engine::World& world, std::string_view name);

  // Once per frame, from TouchInputSystem: the mouse as a touch (when asked), then the axes and the
  // controls' looks.
  void frame();

 protected:
  void onEnable() override;
  void update() override;
  void onDisable() override;

 private:
  void applyVisibility();
  friend TouchInput& createTouchInput(engine::Scene& scene, const TouchInputDef& def);

  enum class Kind { Stick, LookPad, Zoom, Button };
  struct Control {
    Kind kind = Kind::Button;
    std::string name;
    engine::Ref<engine::GameObject> object;  // the hit zone
    engine::Ref<engine::Image> face;         // tinted while held
    bool round = false;                      // hit inside the inscribed circle only
    int button = -1;                         // index into def_.buttons
    int holders = 0;                         // fingers on it
  };
  struct Touch {
    int64_t id = 0;
    size_t control = 0;
    glm::vec2 last{0.0f};
  };
  struct KeyHold {
    int holders = 0;
    uint64_t pressFrame = 0;  // frame count when it went down
  };
  // An axis this layer writes, and what it wrote last, so a value another feeder wrote since can be
  // told from ours.
  struct AxisSlot {
    std::string name;
    float lastWritten = 0.0f;
    bool dirty = false;  // our value may still be in the axis
  };

  engine::UiSystem* ui() const;
  bool accepting() const;
  bool ownsObject(const engine::GameObject& go) const;
  bool blockedByOtherUi(glm::vec2 p) const;
  int controlAt(glm::vec2 p) const;
  void endTouch(size_t index);
  void holdKey(const std::string& key);
  void letGoKey(const std::string& key);
  void addDrag(TouchDrag drag, glm::vec2 delta);
  void writeAxis(AxisSlot& slot, bool produced, float value, bool replaces);
  void clearAxes();
  void feedMouse();
  void refreshLooks();
  glm::vec2 stickRestCentre() const;

  TouchInputDef def_;
  engine::Ref<engine::Canvas> canvas_;
  bool wanted_ = false;  // what setVisible (or the definition) asked for
  bool follows_ = false;
  engine::Ref<engine::GameObject> shownWith_;
  std::vector<Control> controls_;  // in drawing order: later ones lie on top
  engine::Ref<engine::UiRect> stickBase_;
  engine::Ref<engine::UiRect> stickKnob_;
  std::vector<Touch> touches_;
  std::unordered_map<std::string, KeyHold> keys_;

  int stickIndex_ = -1;          // the stick's entry in controls_; -1 without a stick
  glm::vec2 stickCentre_{0.0f};  // canvas units
  glm::vec2 stickFinger_{0.0f};
  glm::vec2 lookDelta_{0.0f};  // canvas units slid since the last frame
  float zoomDelta_ = 0.0f;     // canvas units slid up since the last frame

  AxisSlot stickX_, stickY_, lookX_, lookY_, zoom_;

  bool mouseHeld_ = false;
  glm::vec2 mouseLast_{0.0f};
  bool registered_ = false;
  mutable bool warnedNoUi_ = false;
};

// Builds the controls as a screen canvas (def.name) at the root of `scene` with the TouchInput on
// it, and makes sure the world has a TouchInputSystem. Call it from a scene builder or at set-up.
TouchInput& createTouchInput(engine::Scene& scene, const TouchInputDef& def = {});

}  // namespace overlays
