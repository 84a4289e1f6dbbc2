// Touch controls: fingers by id onto controls, controls onto engine keys and axes.
#include "platform/overlays/touch_input.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/overlays/touch_input_system.h"
#include "platform/overlays/touch_shapes.h"

namespace overlays {
namespace {

// Tracks each finger by id from down to up and turns what it holds into engine keys and axes. A
// down claims a control by hit test and sets a button's key at once; moves update the stick's
// finger point or add to the look and zoom sums. The per-frame step writes stick and sums to the
// named axes, clears the sums and tints the held faces. Holder counts on controls and keys are
// shared by all of this, and lifting, hiding and disabling all lower them through the same
// routine. The builder at the end creates the canvas and fills the control list that the rest
// indexes into.
constexpr int kFacePixels = 96;

bool finite(glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

engine::UiLayout centred(glm::vec2 size) { return engine::UiLayout::at(engine::Anchor::Center, {0.0f, 0.0f}, size); }

}  // namespace

const engine::MethodTable& TouchInput::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("setVisible", &TouchInput::setVisible)
                                           .method("showControls", &TouchInput::showControls)
                                           .method("hideControls", &TouchInput::hideControls)
                                           .method("releaseAll", &TouchInput::releaseAll);
  return t;
}

// ---------------------------------------------------------------- lifecycle

void TouchInput::onEnable() {
  if (TouchInputSystem* s = world().system<TouchInputSystem>()) {
    s->add(*this);
    registered_ = true;
  } else {
    registered_ = false;
    engine::logWarning("TouchInput on '" + gameObject().path() +
                       "': the world has no TouchInputSystem; the controls step in their own update, so "
                       "components updated before them read the last frame's axes");
  }
}

void TouchInput::update() {
  // Either the system or this update runs frame(), not both. A second run in the same frame would
  // find the drag sums already cleared and take the look and zoom values back out of the axes.
  if (!registered_) frame();
}

void TouchInput::onDisable() {
  // Keys go up and the drag sums are dropped first, then the axes are cleared. Once the system has
  // let go of this component no later frame() would take the last stick or look value out again.
  releaseAll();
  clearAxes();
  if (registered_)
    if (TouchInputSystem* s = world().system<TouchInputSystem>()) s->remove(*this);
  registered_ = false;
}

// ---------------------------------------------------------------- feeding

bool TouchInput::touchDown(int64_t id, glm::vec2 position) {
  if (!finite(position)) {
    engine::logError("TouchInput: touch " + std::to_string(id) +
                     " went down at a position that is not finite; ignored");
    return false;
  }
  // The old touch ends before the new press is tested, so the control it held is free and the same
  // finger can claim it again. It stays ended even if the new press is then refused.
  for (size_t i = 0; i < touches_.size(); ++i)
    if (touches_[i].id == id) {
      endTouch(i);
      break;
    }
  // accepting() has to come first: the two hit tests after it use the UiSystem without a null
  // check.
  if (!accepting() || blockedByOtherUi(position)) return false;
  const int index = controlAt(position);
  // A refused finger is not recorded, so its later moves and its release find no entry and do
  // nothing.
  if (index < 0) return false;
  Control& c = controls_[static_cast<size_t>(index)];
  if (c.kind != Kind::Button && c.holders > 0) return false;  // the stick, pad and strip take one finger each
  switch (c.kind) {
    case Kind::Stick:
      // A floating stick takes the touch point as its centre, so the press itself reads as zero. A
      // fixed stick measures from the middle of its zone: with radius 60, a press 30 units to the
      // right gives 0.5 at once, if that is outside the dead zone.
      stickCentre_ = def_.stick.floating ? position : stickRestCentre();
      stickFinger_ = position;
      break;
    case Kind::Button:
      holdKey(def_.buttons[static_cast<size_t>(c.button)].key);
      break;
    case Kind::LookPad:
    case Kind::Zoom:
      break;
  }
  // The count and the touch entry are made together, and endTouch undoes both. One without the
  // other would leave a control held for good or let it go too early.
  ++c.holders;
  touches_.push_back({id, static_cast<size_t>(index), position});
  return true;
}

void TouchInput::touchMove(int64_t id, glm::vec2 position) {
  const auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
  if (it == touches_.end()) return;
  // Checked before `last` changes, so the next good position still yields the full slide since the
  // last good one.
  if (!finite(position)) {
    engine::logError("TouchInput: touch " + std::to_string(id) + " moved to a position that is not finite; ignored");
    return;
  }
  const glm::vec2 delta = position - it->last;
  it->last = position;
  const Control& c = controls_[it->control];
  switch (c.kind) {
    case Kind::Stick:
      stickFinger_ = position;
      break;
    case Kind::LookPad:
      addDrag(TouchDrag::Look, delta);
      break;
    case Kind::Zoom:
      addDrag(TouchDrag::Zoom, delta);
      break;
    case Kind::Button:
      // A held button can also turn the view or zoom, depending on its drag setting; addDrag
      // ignores any setting other than Look and Zoom.
      addDrag(def_.buttons[static_cast<size_t>(c.button)].drag, delta);
      break;
  }
}

void TouchInput::touchUp(int64_t id) {
  for (size_t i = 0; i < touches_.size(); ++i)
    if (touches_[i].id == id) {
      endTouch(i);
      return;
    }
}

void TouchInput::releaseAll() {
  while (!touches_.empty()) endTouch(touches_.size() - 1);
  // Slides not yet written to an axis are dropped, so the view does not jump after the release.
  lookDelta_ = glm::vec2(0.0f);
  zoomDelta_ = 0.0f;
}

// Erasing shifts the later entries down, so an index is stale after this call. Callers stop their
// loop at once or end the last entry.
void TouchInput::endTouch(size_t index) {
  Control& c = controls_[touches_[index].control];
  c.holders = std::max(0, c.holders - 1);
  if (c.kind == Kind::Button) letGoKey(def_.buttons[static_cast<size_t>(c.button)].key);
  touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TouchInput::addDrag(TouchDrag drag, glm::vec2 delta) {
  if (drag == TouchDrag::Look) lookDelta_ += delta;
  if (drag == TouchDrag::Zoom) zoomDelta_ -= delta.y;  // canvas y grows downwards; sliding up zooms in
}

// Several fingers (or two buttons with one key) may hold a key: it goes up with the last of them.
void TouchInput::holdKey(const std::string& key) {
  // The first use of a key creates its entry with no holders, so that press goes on to set the
  // key.
  KeyHold& k = keys_[key];
  if (k.holders++ > 0) return;
  // letGoKey compares this with the frame count at release to tell a tap within one frame from a
  // longer hold.
  k.pressFrame = world().time().frameCount();
  world().input().setKey(key, true);
}

void TouchInput::letGoKey(const std::string& key) {
  const auto it = keys_.find(key);
  // A release without a matching hold is ignored, which keeps the count from going below zero.
  if (it == keys_.end() || it->second.holders == 0) return;
  if (--it->second.holders > 0) return;
  engine::Input& in = world().input();
  in.setKey(key, false);
  // Down and up again before any frame start saw it: a tap, shown down for one frame. A key the
  // frame already sees down needs nothing more.
  if (it->second.pressFrame == world().time().frameCount() && !in.getKey(key)) in.tapKey(key);
}

// ---------------------------------------------------------------- hit tests

engine::UiSystem* TouchInput::ui() const { return world().system<engine::UiSystem>(); }

bool TouchInput::accepting() const {
  if (!visible()) return false;
  if (ui() != nullptr) return true;
  // The error is logged once per component, as this runs for each new touch.
  if (!warnedNoUi_) {
    warnedNoUi_ = true;
    engine::logError("TouchInput on '" + gameObject().path() + "': the world has no UiSystem; touches are ignored");
  }
  return false;
}

// Walks up the parents from the object itself, so the canvas root, the faces and the labels and
// knob below them all count as ours.
bool TouchInput::ownsObject(const engine::GameObject& go) const {
  for (const engine::Transform* t = &go.transform(); t != nullptr; t = t->parent())
    if (&t->gameObject() == &gameObject()) return true;
  return false;
}

bool TouchInput::blockedByOtherUi(glm::vec2 p) const {
  engine::GameObject* hit = ui()->hitTest(p);
  if (hit == nullptr || ownsObject(*hit)) return false;
  // The button or slider the hit belongs to keeps its press (a pause button over the look pad).
  for (const engine::Transform* t = &hit->transform(); t != nullptr; t = t->parent()) {
    const engine::GameObject& go = t->gameObject();
    const auto* b = go.getComponent<engine::Button>();
    const auto* s = go.getComponent<engine::Slider>();
    // The nearest enabled button or slider above the hit decides. If it cannot be used right now
    // the walk ends there, parents further up are not asked, and the canvas order below settles
    // the matter.
    if (b != nullptr && b->enabled()) {
      if (b->canClick()) return true;
      break;
    }
    if (s != nullptr && s->enabled()) {
      if (s->canEdit()) return true;
      break;
    }
  }
  // So does anything on a canvas drawn above the controls (an ad over the game).
  const engine::Canvas* top = nullptr;
  // Each canvas found on the way up replaces the one before, so the outermost one is compared. On
  // equal sort orders the touch stays with these controls.
  for (const engine::Transform* t = &hit->transform(); t != nullptr; t = t->parent())
    if (const auto* c = t->gameObject().getComponent<engine::Canvas>()) top = c;
  return top != nullptr && canvas_ && top->sortOrder > canvas_->sortOrder;
}

int TouchInput::controlAt(glm::vec2 p) const {
  const engine::UiSystem* u = ui();
  // Runs from the last control to the first, so the one drawn on top wins and the look pad, built
  // first, gets only what the others leave. The test happens before the decrement, which ends the
  // unsigned loop after index 0.
  for (size_t i = controls_.size(); i-- > 0;) {
    const Control& c = controls_[i];
    const engine::GameObject* go = c.object.get();
    if (go == nullptr) continue;
    const std::optional<engine::Rect> r = u->rectOf(*go);
    if (!r) continue;
    if (c.round) {
      // In an 80 by 60 rectangle the radius is 30. A point 35 units right of the centre is inside
      // the rectangle but misses, and the search goes on to the controls beneath.
      const float radius = std::min(r->size.x, r->size.y) * 0.5f;
      if (glm::length(p - r->center()) <= radius) return static_cast<int>(i);
    } else if (r->contains(p)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// ---------------------------------------------------------------- frame

void TouchInput::frame() {
  // The order matters. Visibility comes first because hiding releases the fingers, and the axes
  // must not carry their input any more. The mouse comes before the axes so that its press and
  // slide count in this same frame. The looks come last and show the final holders.
  if (follows_) applyVisibility();
  if (def_.mouseAsTouch) feedMouse();
  const glm::vec2 stick = stickValue();
  const bool pushed = stick != glm::vec2(0.0f);
  // A pushed stick replaces the keys' move axes; look and zoom add to the mouse's.
  writeAxis(stickX_, pushed, stick.x, true);
  writeAxis(stickY_, pushed, stick.y, true);
  const float k = def_.lookPad.sensitivity;
  writeAxis(lookX_, lookDelta_.x != 0.0f, lookDelta_.x * k, false);
  // Canvas y grows downwards, so a slide up is negative and is negated to look up. With
  // sensitivity 0.1, sliding up 20 units gives +2, or -2 when inverted.
  writeAxis(lookY_, lookDelta_.y != 0.0f, (def_.lookPad.invertY ? lookDelta_.y : -lookDelta_.y) * k, false);
  writeAxis(zoom_, zoomDelta_ != 0.0f, zoomDelta_ * def_.zoom.unitsPerCanvasUnit, false);
  // Cleared after writing, so each slide counts in one frame only and a resting finger stops
  // turning the view.
  lookDelta_ = glm::vec2(0.0f);
  zoomDelta_ = 0.0f;
  refreshLooks();
}

void TouchInput::writeAxis(AxisSlot& slot, bool produced, float value, bool replaces) {
  // An empty axis name switches this output off.
  if (slot.name.empty()) return;
  engine::Input& in = world().input();
  const float current = in.getAxis(slot.name);
  // Still holding what we wrote: no other feeder wrote since, so the others say 0. (A feeder that
  // wrote exactly our value is taken for ours; that costs one frame of its input at most.)
  const float others = slot.dirty && current == slot.lastWritten ? 0.0f : current;
  // Suppose the mouse fed 3 and a slide adds 2: the axis and lastWritten become 5. If the axis
  // still reads 5 next frame, the others count as 0, and without a new slide it goes back to 0. If
  // another feeder has written 4 meanwhile, that 4 is kept.
  if (produced) {
    const float v = replaces ? value : others + value;
    in.setAxis(slot.name, v);
    slot.lastWritten = v;
    slot.dirty = true;
  } else if (slot.dirty) {
    // Our share is taken out once. After that the slot is no longer dirty, and idle frames leave
    // the axis to its other feeders.
    in.setAxis(slot.name, others);
    slot.dirty = false;
  }
}

void TouchInput::clearAxes() {
  engine::Input& in = world().input();
  for (AxisSlot* s : {&stickX_, &stickY_, &lookX_, &lookY_, &zoom_}) {
    // Only an axis that still holds our own value is zeroed; what another feeder wrote since
    // stays.
    if (s->dirty && !s->name.empty() && in.getAxis(s->name) == s->lastWritten) in.setAxis(s->name, 0.0f);
    s->dirty = false;
  }
}

void TouchInput::feedMouse() {
  const engine::UiSystem* u = ui();
  if (u == nullptr) return;
  const engine::Input& in = world().input();
  // The engine's mouse position counts pixels up from the bottom-left; the canvas runs down.
  const glm::vec2 m = in.mousePosition();
  // In a window 720 pixels high, a mouse y of 700 from the bottom becomes 20 from the top before
  // the conversion to canvas units.
  const glm::vec2 p = u->windowToCanvas({m.x, u->windowSize().y - m.y});
  // The raw pointer, not "Mouse0": the front end keeps "Mouse0" up for a press on the UI, and
  // our own fire button holds "Mouse0" too.
  const bool down = in.getKey(engine::keys::kPointer);
  // mouseHeld_ follows the mouse button, not whether a control took the press. After a refused
  // press, or after releaseAll with the button still down, moves and release go to an unknown id
  // and are ignored, and a new press is needed to take a control.
  if (down && !mouseHeld_) {
    mouseHeld_ = true;
    touchDown(kMouseTouchId, p);
  } else if (down && p != mouseLast_) {
    touchMove(kMouseTouchId, p);
  } else if (!down && mouseHeld_) {
    mouseHeld_ = false;
    touchUp(kMouseTouchId);
  }
  mouseLast_ = p;
}

// The stick rests at the middle of its hit zone, where its base is laid out. Without a stick, a
// zone rectangle or a UiSystem the result is (0, 0).
glm::vec2 TouchInput::stickRestCentre() const {
  if (stickIndex_ < 0) return glm::vec2(0.0f);
  const engine::GameObject* zone = controls_[static_cast<size_t>(stickIndex_)].object.get();
  const engine::UiSystem* u = ui();
  if (zone == nullptr || u == nullptr) return glm::vec2(0.0f);
  const std::optional<engine::Rect> r = u->rectOf(*zone);
  return r ? r->center() : glm::vec2(0.0f);
}

void TouchInput::refreshLooks() {
  for (Control& c : controls_)
    if (engine::Image* face = c.face.get()) face->color = c.holders > 0 ? def_.heldColor : def_.color;
  engine::UiRect* base = stickBase_.get();
  engine::UiRect* knob = stickKnob_.get();
  if (base == nullptr || knob == nullptr) return;
  glm::vec2 baseOffset(0.0f);
  glm::vec2 knobOffset(0.0f);
  // The base is a child of the zone and the knob a child of the base, so each offset is measured
  // from its own parent's centre. Once the stick is free both stay zero and the parts return to
  // rest.
  if (isHeld("Stick")) {
    baseOffset = stickCentre_ - stickRestCentre();
    knobOffset = stickFinger_ - stickCentre_;
    const float radius = def_.stick.radius > 0.0f ? def_.stick.radius : 1.0f;
    // Only the drawn knob is kept within the radius. With radius 60, an offset of (90, 120) has
    // length 150 and is scaled by 0.4 to (36, 48), while stickFinger_ keeps the real point.
    if (const float len = glm::length(knobOffset); len > radius) knobOffset *= radius / len;
  }
  base->layout.edit()->position = baseOffset;
  knob->layout.edit()->position = knobOffset;
}

// ---------------------------------------------------------------- reading

bool TouchInput::visible() const { return canvas_ && canvas_->enabled() && isActiveAndEnabled(); }

void TouchInput::setVisible(bool visible) {
  // This records the wish only; applyVisibility combines it with the followed object, so showing
  // has no effect while that object is inactive.
  wanted_ = visible;
  applyVisibility();
}

void TouchInput::showOnlyWhile(engine::GameObject* object) {
  shownWith_ = object;
  // Kept apart from the reference, since a followed object that has been destroyed also reads as
  // null and would otherwise look like no rule at all. While it is set, frame() checks the object
  // again each time, as its active state can change without a call here.
  follows_ = object != nullptr;
  applyVisibility();
}

void TouchInput::applyVisibility() {
  // A followed object that is gone counts as hidden.
  const engine::GameObject* with = shownWith_.get();
  const bool show = wanted_ && (!follows_ || (with != nullptr && with->activeInHierarchy()));
  engine::Canvas* c = canvas_.get();
  if (c == nullptr || c->enabled() == show) return;
  // Without this, a key or stick held at the moment of hiding would stay on behind controls that
  // are no longer drawn.
  if (!show) releaseAll();
  c->setEnabled(show);
}

glm::vec2 TouchInput::stickValue() const {
  if (stickIndex_ < 0 || controls_[static_cast<size_t>(stickIndex_)].holders == 0) return glm::vec2(0.0f);
  const float radius = def_.stick.radius > 0.0f ? def_.stick.radius : 1.0f;
  glm::vec2 v = (stickFinger_ - stickCentre_) / radius;
  v.y = -v.y;  // up is positive
  const float len = glm::length(v);
  // The dead zone cuts off but does not rescale: at 0.2, a push of 0.19 gives 0 and one of 0.21
  // gives 0.21. The upper limit of 0.95 leaves a full push working whatever the definition says.
  if (len < std::clamp(def_.stick.deadZone, 0.0f, 0.95f)) return glm::vec2(0.0f);
  // The length is capped, not each axis. A finger one radius right and one radius up gives about
  // (0.71, 0.71), so diagonals are no faster than straight pushes.
  return len > 1.0f ? v / len : v;
}

bool TouchInput::isHeld(std::string_view name) const {
  for (const Control& c : controls_)
    if (c.name == name) return c.holders > 0;
  return false;
}

engine::GameObject* TouchInput::control(std::string_view name) const {
  for (const Control& c : controls_)
    if (c.name == name) return c.object.get();
  return nullptr;
}

float TouchInput::getAxis(engine::World& world, std::string_view name) { return world.input().getAxis(name); }

// ---------------------------------------------------------------- building

TouchInput& createTouchInput(engine::Scene& scene, const TouchInputDef& def) {
  // The system has to be in the world when onEnable looks for it, or the controls fall back to
  // stepping in their own update.
  addTouchInputSystem(scene.world());
  engine::UiBuilder b(scene);
  engine::GameObject& root = b.canvas({.name = def.name, .sortOrder = def.sortOrder});
  TouchInput& t = root.addComponent<TouchInput>();
  // The component keeps its own copy. The button indexes stored in the controls refer to this
  // list, so its order must not change afterwards.
  t.def_ = def;
  t.canvas_ = root.getComponent<engine::Canvas>();
  // A mouse working the controls needs its cursor, even in play.
  t.canvas_->freesPointer = def.mouseAsTouch;
  t.stickX_.name = def.stick.horizontalAxis;
  t.stickY_.name = def.stick.verticalAxis;
  t.lookX_.name = def.lookPad.axisX;
  t.lookY_.name = def.lookPad.axisY;
  t.zoom_.name = def.zoom.axis;

  // Faces are painted when first drawn (never in a headless run), each shape once for every control.
  const engine::Image::PixelMaker disc = [] {
    static const auto pixels = engine::Image::makePixels(kFacePixels, kFacePixels, discPixels(kFacePixels, 1.0f, 1.0f));
    return pixels;
  };
  auto label = [&](engine::GameObject& parent, const std::string& text) {
    if (text.empty()) return;
    b.text(parent, {.name = "Label",
                    .layout = engine::UiLayout::fill(),
                    .text = text,
                    .fontSize = def.labelSize,
                    .color = def.labelColor});
  };
  auto add = [&](TouchInput::Kind kind, std::string name, engine::GameObject& go, engine::Image* face, bool round,
                 int button) {
    TouchInput::Control c;
    c.kind = kind;
    c.name = std::move(name);
    c.object = &go;
    c.face = face;
    c.round = round;
    c.button = button;
    t.controls_.push_back(std::move(c));
  };

  // Drawn first, so every other control lies on top of it; it has no face of its own.
  if (def.lookPad.enabled) {
    engine::GameObject& pad = scene.createObject("LookPad", &root);
    pad.addComponent<engine::UiRect>(def.lookPad.layout);
    add(TouchInput::Kind::LookPad, "LookPad", pad, nullptr, false, -1);
  }
  if (def.stick.enabled) {
    engine::GameObject& zone = scene.createObject("Stick", &root);
    zone.addComponent<engine::UiRect>(def.stick.layout);
    // The lower limit of 1 keeps the base from having no size when the radius is zero or negative.
    const float diameter = 2.0f * std::max(def.stick.radius, 1.0f);
    engine::Image& base = b.image(zone, {.name = "Base", .layout = centred({diameter, diameter}), .color = def.color});
    if (engine::Status s = base.setPixelsWhenDrawn(kFacePixels, kFacePixels,
                                                   [] {
                                                     static const auto pixels = engine::Image::makePixels(
                                                         kFacePixels, kFacePixels,
                                                         discPixels(kFacePixels, 0.08f, 0.25f));
                                                     return pixels;
                                                   });
        !s)
      engine::logError("TouchInput stick base: " + s.message);
    // The knob lies on its base, which it moves over: one control, not two covering each other.
    engine::Image& knob =
        b.image(base.gameObject(),
                {.name = "Knob", .layout = centred({def.stick.knobSize, def.stick.knobSize}), .color = def.color});
    if (engine::Status s = knob.setPixelsWhenDrawn(kFacePixels, kFacePixels, disc); !s)
      engine::logError("TouchInput stick knob: " + s.message);
    t.stickBase_ = base.gameObject().getComponent<engine::UiRect>();
    t.stickKnob_ = knob.gameObject().getComponent<engine::UiRect>();
    // Taken before add() appends the entry, so the size is the index the stick is about to get.
    t.stickIndex_ = static_cast<int>(t.controls_.size());
    // The whole zone takes the finger, but the knob is the face, so only the knob is tinted while
    // held.
    add(TouchInput::Kind::Stick, "Stick", zone, &knob, false, -1);
  }
  if (def.zoom.enabled) {
    engine::Image& strip = b.image(root, {.name = "Zoom", .layout = def.zoom.layout, .color = def.color});
    label(strip.gameObject(), def.zoom.label);
    add(TouchInput::Kind::Zoom, "Zoom", strip.gameObject(), &strip, false, -1);
  }
  for (size_t i = 0; i < def.buttons.size(); ++i) {
    const TouchButtonDef& bd = def.buttons[i];
    if (bd.name.empty() || bd.key.empty()) {
      engine::logError("TouchInput: button " + std::to_string(i) + " ('" + bd.name +
                       "') needs a name and a key; left out");
      continue;
    }
    // The fixed controls are already in the list, so a button named like an enabled one, such as
    // "Stick", is refused too. Lookups by name return the first match and need names to be unique.
    if (t.control(bd.name) != nullptr) {
      engine::logError("TouchInput: a second control named '" + bd.name + "'; left out");
      continue;
    }
    engine::Image& face = b.image(root, {.name = bd.name, .layout = bd.layout, .color = def.color});
    if (engine::Status s = face.setPixelsWhenDrawn(kFacePixels, kFacePixels, disc); !s)
      engine::logError("TouchInput button '" + bd.name + "': " + s.message);
    label(face.gameObject(), bd.label);
    // The index is the place in the definition, not in the control list. If button 0 was left out,
    // button 1 still stores 1 and finds its own key.
    add(TouchInput::Kind::Button, bd.name, face.gameObject(), &face, true, static_cast<int>(i));
  }
  // wanted_ starts out false, so without this a later showOnlyWhile would hide the controls even
  // while its object is active.
  t.wanted_ = def.visible;
  if (!def.visible) t.canvas_->setEnabled(false);
  return t;
}

}  // namespace overlays
