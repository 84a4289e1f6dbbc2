// Helpers for code that assembles menus: canvases, panels, texts, images, buttons and sliders,
// with click and change events bound to methods by name. A binding to an unknown method is an
// error naming the widget, the class and the method.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/method_table.h"
#include "platform/engine/core/status.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_rect.h"

namespace engine {

class Button;
class Component;
class GameObject;
class Image;
class Scene;
class Slider;

struct CanvasDef {
  std::string name = "Canvas";
  int sortOrder = 0;
  bool capturesPointer = false;  // see Canvas::capturesPointer
};

struct PanelDef {
  std::string name = "Panel";
  UiLayout layout = UiLayout::fill();
  glm::vec4 background{0.0f};  // alpha 0: no backdrop image (and nothing stops the pointer)
  bool active = true;
  bool freesPointer = false;  // see Panel::freesPointer
};

struct TextDef {
  std::string name = "Text";
  UiLayout layout{};
  std::string text{};
  float fontSize = 24.0f;  // canvas units
  glm::vec4 color{1.0f};
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
};

struct ImageDef {
  std::string name = "Image";
  UiLayout layout{};
  glm::vec4 color{1.0f};
  std::string texture{};    // named texture; empty for a plain colour
  float fillAmount = 1.0f;  // 0..1
  bool preserveAspect = false;
  bool raycastTarget = true;
};

struct ButtonDef {
  std::string name = "Button";
  UiLayout layout{};
  std::string label{};  // shown by a Text child named "Label"; empty for none
  glm::vec4 color{0.2f, 0.4f, 0.8f, 1.0f};
  std::string texture{};
  glm::vec4 labelColor{1.0f};
  float fontSize = 24.0f;
  bool interactable = true;
};

struct SliderDef {
  std::string name = "Slider";
  UiLayout layout{};
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value = 0.0f;  // set without firing the event
  bool wholeNumbers = false;
  bool interactable = true;
  float step = 0.0f;  // see Slider::setStep
};

class UiBuilder {
 public:
  explicit UiBuilder(Scene& scene) : scene_(&scene) {}

  // A screen canvas at the root of the scene.
  GameObject& canvas(const CanvasDef& def = {});
  GameObject& panel(GameObject& parent, const PanelDef& def);
  Text& text(GameObject& parent, const TextDef& def);
  Image& image(GameObject& parent, const ImageDef& def);
  Button& button(GameObject& parent, const ButtonDef& def);
  // A button whose click calls `method` of `target`'s class (with `arg` for a method taking one).
  Button& button(GameObject& parent, const ButtonDef& def, Component& target, std::string_view method,
                 MethodArg arg = {});
  Slider& slider(GameObject& parent, const SliderDef& def);
  // A slider whose change calls `method` of `target`'s class, passing the value to a method that
  // takes an int or a float.
  Slider& slider(GameObject& parent, const SliderDef& def, Component& target, std::string_view method);

  // Bindings on existing widgets. Failures are returned, logged as errors and kept in status().
  Status bindClick(Button& button, Component& target, std::string_view method, MethodArg arg = {});
  Status bindValueChanged(Slider& slider, Component& target, std::string_view method);
  // Presses on `widget` or inside it (a canvas: every press on it) call `method` of `target`'s class with the
  // object the press selected (a method taking an object, or none). Adds the widget's PointerDownTrigger.
  Status bindPointerDown(GameObject& widget, Component& target, std::string_view method);

  // Every binding failure so far, one per line; ok when there was none. Scene builders return it
  // so a menu with a broken binding fails to load.
  Status status() const;
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  Status record(Status s);
  Scene* scene_;
  std::vector<std::string> errors_;
};

}  // namespace engine
