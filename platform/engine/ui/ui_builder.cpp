// Menu-building helpers.
#include "platform/engine/ui/ui_builder.h"

#include "platform/engine/ui/pointer_down_trigger.h"

#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/panel.h"
#include "platform/engine/ui/slider.h"

namespace engine {
namespace {

// Builds menu objects from plain definitions and binds their events to methods by name. Widgets
// other than canvases start here, as a child with a rectangle in the parent's scene, and then get
// their own components. Binding results go through record, which logs and keeps the failures, so
// building carries on after a bad binding and status() reports them together at the end.
GameObject& widgetObject(GameObject& parent, const std::string& name, const UiLayout& layout) {
  GameObject& go = parent.scene().createObject(name, &parent);
  go.addComponent<UiRect>(layout);
  return go;
}

}  // namespace

GameObject& UiBuilder::canvas(const CanvasDef& def) {
  GameObject& go = scene_->createObject(def.name);
  auto& canvas = go.addComponent<Canvas>();
  canvas.sortOrder = def.sortOrder;
  canvas.capturesPointer = def.capturesPointer;
  return go;
}

GameObject& UiBuilder::panel(GameObject& parent, const PanelDef& def) {
  GameObject& go = widgetObject(parent, def.name, def.layout);
  go.addComponent<Panel>().freesPointer = def.freesPointer;
  // A backdrop is an Image, which stops pointers by default, so a fully transparent one is left
  // out.
  if (def.background.w > 0.0f) go.addComponent<Image>().color = def.background;
  if (!def.active) go.setActive(false);
  return go;
}

Text& UiBuilder::text(GameObject& parent, const TextDef& def) {
  GameObject& go = widgetObject(parent, def.name, def.layout);
  Text& t = go.addComponent<Text>(def.text);
  t.fontSize = def.fontSize;
  t.color = def.color;
  t.hAlign = def.hAlign;
  t.vAlign = def.vAlign;
  return t;
}

Image& UiBuilder::image(GameObject& parent, const ImageDef& def) {
  GameObject& go = widgetObject(parent, def.name, def.layout);
  Image& i = go.addComponent<Image>();
  i.color = def.color;
  i.texture = def.texture;
  i.setFillAmount(def.fillAmount);
  i.preserveAspect = def.preserveAspect;
  i.raycastTarget = def.raycastTarget;
  return i;
}

Button& UiBuilder::button(GameObject& parent, const ButtonDef& def) {
  GameObject& go = widgetObject(parent, def.name, def.layout);
  Image& face = go.addComponent<Image>();
  face.color = def.color;
  face.texture = def.texture;
  Button& b = go.addComponent<Button>();
  b.interactable = def.interactable;
  // The label covers the whole face, but a Text lets pointers through by default, so presses still
  // reach the button's image.
  if (!def.label.empty()) {
    TextDef label;
    label.name = "Label";
    label.layout = UiLayout::fill();
    label.text = def.label;
    label.fontSize = def.fontSize;
    label.color = def.labelColor;
    text(go, label);
  }
  return b;
}

Button& UiBuilder::button(GameObject& parent, const ButtonDef& def, Component& target, std::string_view method,
                          MethodArg arg) {
  // The button is returned even when the binding fails; the caller learns of that from status() or
  // errors().
  Button& b = button(parent, def);
  bindClick(b, target, method, std::move(arg));
  return b;
}

Slider& UiBuilder::slider(GameObject& parent, const SliderDef& def) {
  GameObject& go = widgetObject(parent, def.name, def.layout);
  Slider& s = go.addComponent<Slider>();
  // The range comes before the value, because a new slider spans 0..1 and would cut a value of 5
  // down to 1. These setters can move the value and fire the event, but nothing is bound to it
  // yet.
  s.setRange(def.minValue, def.maxValue);
  s.setWholeNumbers(def.wholeNumbers);
  s.setStep(def.step);
  s.setValueWithoutNotify(def.value);
  s.interactable = def.interactable;
  return s;
}

Slider& UiBuilder::slider(GameObject& parent, const SliderDef& def, Component& target, std::string_view method) {
  Slider& s = slider(parent, def);
  // Bound after the starting value is in place, so building the slider does not call the method.
  bindValueChanged(s, target, method);
  return s;
}

Status UiBuilder::bindClick(Button& button, Component& target, std::string_view method, MethodArg arg) {
  Status s = button.onClick.bind(target, method, std::move(arg));
  // Puts the widget's path in front, so a line in the log or in status() shows which button is at
  // fault.
  if (!s) s.message = "button '" + button.gameObject().path() + "': " + s.message;
  return record(std::move(s));
}

Status UiBuilder::bindValueChanged(Slider& slider, Component& target, std::string_view method) {
  const std::string where = "slider '" + slider.gameObject().path() + "': ";
  // The value is a number: a text or bool method would receive nothing useful from it.
  if (const MethodEntry* e = target.methods().find(method);
      e != nullptr && e->arg != ArgKind::None && e->arg != ArgKind::Int && e->arg != ArgKind::Float)
    return record(Status::failure(where + "cannot bind " + std::string(target.typeName()) + "." + std::string(method) +
                                  ": it takes " + std::string(argKindName(e->arg)) + ", not a number"));
  // An unknown method skips the kind check above and is left for bind to refuse. The last argument
  // makes the binding pass the slider's value.
  Status s = slider.onValueChanged.bind(target, method, {}, true);
  if (!s) s.message = where + s.message;
  return record(std::move(s));
}

Status UiBuilder::bindPointerDown(GameObject& widget, Component& target, std::string_view method) {
  const std::string where = "pointer-down on '" + widget.path() + "': ";
  // The event carries an object, so a method must take an object or nothing. This is checked
  // before a trigger is added, so a refusal here leaves the widget as it was.
  if (const MethodEntry* e = target.methods().find(method);
      e != nullptr && e->arg != ArgKind::None && e->arg != ArgKind::Object)
    return record(Status::failure(where + "cannot bind " + std::string(target.typeName()) + "." + std::string(method) +
                                  ": it takes " + std::string(argKindName(e->arg)) + ", not an object"));
  PointerDownTrigger* trigger = widget.getComponent<PointerDownTrigger>();
  // An existing trigger is reused, so several methods bound to one widget share one event.
  if (trigger == nullptr) trigger = &widget.addComponent<PointerDownTrigger>();
  Status s = trigger->pointerDown.bind(target, method, {}, true);
  if (!s) s.message = where + s.message;
  return record(std::move(s));
}

// Hands the status back unchanged, so a binding function can record its result and return it in
// one step.
Status UiBuilder::record(Status s) {
  if (!s) {
    logError(s.message);
    errors_.push_back(s.message);
  }
  return s;
}

Status UiBuilder::status() const {
  if (errors_.empty()) return Status::success();
  std::string all;
  // The line break goes before each message but the first, so the text neither starts nor ends
  // with an empty line.
  for (const std::string& e : errors_) all += (all.empty() ? "" : "\n") + e;
  return Status::failure(all);
}

}  // namespace engine
