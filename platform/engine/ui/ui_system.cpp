// The UI system: canvas scaling, pointer routing, presses by path, widget lists and draw lists.
#include "platform/engine/ui/ui_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/panel.h"
#include "platform/engine/ui/pointer_event.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"

namespace engine {
namespace {

// The widget classes are final, so comparing the per-class integer id finds them exactly; it is far
// cheaper than a dynamic_cast or a type_info comparison (a name compare).
template <class T>
T* componentOf(const GameObject& go) {
  static_assert(std::is_final_v<T>);
  for (const auto& c : go.components())
    if (componentIs<T>(*c)) return static_cast<T*>(c.get());
  return nullptr;
}

// The first enabled component of type T.
template <class T>
T* enabledComponent(const GameObject& go) {
  // Looks at the component's own switch only. Callers that need the object to be active too rely
  // on walk, which has already skipped inactive branches, or check it themselves.
  static_assert(std::is_final_v<T>);
  for (const auto& c : go.components())
    if (componentIs<T>(*c) && c->enabled()) return static_cast<T*>(c.get());
  return nullptr;
}

// Starts at the parent, so an object's own canvas does not count. A disabled canvas above does
// count, so switching off an outer canvas does not promote the ones nested in it to roots.
bool hasCanvasAbove(const GameObject& go) {
  for (const Transform* t = go.transform().parent(); t != nullptr; t = t->parent())
    if (componentOf<Canvas>(t->gameObject()) != nullptr) return true;
  return false;
}

// The outermost object with a Canvas at or above `go`; nested canvases are plain containers.
GameObject* topCanvasOf(const GameObject& go) {
  // The loop runs up to the root and overwrites `top` at each canvas found, so the last one
  // written is the outermost.
  GameObject* top = nullptr;
  for (const Transform* t = &go.transform(); t != nullptr; t = t->parent())
    if (componentOf<Canvas>(t->gameObject()) != nullptr) top = &t->gameObject();
  return top;
}

struct CanvasRoot {
  GameObject* go;
  Canvas* canvas;
};

// Drawable canvases in drawing order.
std::vector<CanvasRoot> canvasRoots(World& world) {
  std::vector<Canvas*> found;
  Canvas::collectEnabled(world, found);
  const Scene* active = world.scenes().active();
  std::vector<CanvasRoot> out;
  for (Canvas* c : found)
    if (!c->gameObject().destroyPending() && !hasCanvasAbove(c->gameObject())) out.push_back({&c->gameObject(), c});
  // Lower sortOrder is drawn first and so lies underneath. On a tie the active scene's canvases go
  // beneath those of other scenes, and creation order settles the rest, so the order does not
  // depend on how collectEnabled listed them.
  std::sort(out.begin(), out.end(), [active](const CanvasRoot& a, const CanvasRoot& b) {
    if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
    const bool aActive = &a.go->scene() == active;
    const bool bActive = &b.go->scene() == active;
    if (aActive != bActive) return aActive;
    return a.canvas->creationOrder() < b.canvas->creationOrder();
  });
  return out;
}

// Visits the active objects under a canvas in drawing order with their rectangles.
template <class F>
void walk(const GameObject& go, const Rect& parent, bool isRoot, F& f) {
  // Returning here drops the whole subtree, so children of an inactive or dying object are neither
  // drawn nor hit.
  if (!go.activeInHierarchy() || go.destroyPending()) return;
  // An object without a UiRect hands its parent's rectangle on to its children unchanged. A root
  // keeps the canvas rectangle even if it has a UiRect; rectOf follows the same two rules and must
  // stay in step.
  Rect rect = parent;
  if (!isRoot)
    if (const UiRect* r = componentOf<UiRect>(go)) rect = r->layout->resolve(parent);
  f(go, rect);
  for (const Transform* child : go.transform().children()) walk(child->gameObject(), rect, false, f);
}

// Being enabled is enough: a button that is not interactable still stops the pointer, so a press
// on it does not fall through to whatever lies below.
bool stopsPointer(const GameObject& go) {
  if (enabledComponent<Button>(go) || enabledComponent<Slider>(go)) return true;
  if (const Image* i = enabledComponent<Image>(go); i != nullptr && i->raycastTarget) return true;
  if (const Text* t = enabledComponent<Text>(go); t != nullptr && t->raycastTarget) return true;
  return false;
}

// The button or slider a hit belongs to: the widget itself or its nearest ancestor with one.
GameObject* selectableOf(GameObject& hit) {
  // Begins at the hit itself and climbs, so a press on a button's label finds the button. A
  // selectable that cannot take input is still returned; the callers turn it down, and the search
  // does not go on to one further up.
  for (Transform* t = &hit.transform(); t != nullptr; t = t->parent()) {
    GameObject& go = t->gameObject();
    if (enabledComponent<Button>(go) || enabledComponent<Slider>(go)) return &go;
  }
  return nullptr;
}

bool selectableCanTakeInput(const GameObject& go) {
  if (const Button* b = enabledComponent<Button>(go)) return b->canClick();
  if (const Slider* s = enabledComponent<Slider>(go)) return s->canEdit();
  return false;
}

// Whether `a` is `b` or lies under it in the hierarchy.
bool within(const GameObject& a, const GameObject& b) {
  for (const Transform* t = &a.transform(); t != nullptr; t = t->parent())
    if (&t->gameObject() == &b) return true;
  return false;
}

// The rectangles share more than a sliver (half a canvas unit each way, so touching edges do not count).
bool overlaps(const Rect& a, const Rect& b) {
  constexpr float kSliver = 0.5f;
  // The intersection runs from `lo` to `hi`; where the rectangles are apart, the difference is
  // negative and fails the test as well. Both axes must pass, so widgets side by side with 0.4
  // units in common do not overlap.
  const glm::vec2 lo = glm::max(a.min, b.min);
  const glm::vec2 hi = glm::min(a.min + a.size, b.min + b.size);
  return hi.x - lo.x > kSliver && hi.y - lo.y > kSliver;
}

// `covers` runs parallel to `out`, and both are in drawing order, so only later entries can lie
// over entry i. The search stops at the first one that does, which makes occludedBy the lowest
// covering widget rather than the topmost.
template <class Cover>
void markOccluded(std::vector<WidgetInfo>& out, const std::vector<Cover>& covers) {
  for (size_t i = 0; i < out.size(); ++i) {
    // Widgets on world canvases are left out on both sides, since their rectangles are in their
    // own canvas's units and cannot be compared with screen ones.
    if (!covers[i].informs || !covers[i].screen) continue;
    for (size_t j = i + 1; j < out.size(); ++j) {
      const Cover& c = covers[j];
      if (!c.paints || !c.screen || !overlaps(out[i].rect, out[j].rect)) continue;
      // A widget's own children lie on it by design, and its parents lie under it.
      if (within(*c.go, *covers[i].go) || within(*covers[i].go, *c.go)) continue;
      out[i].occluded = true;
      out[i].occludedBy = out[j].path;
      break;
    }
  }
}

// %g drops trailing zeros, so 3.0 becomes "3" and 0.25 stays "0.25"; six significant digits are
// kept.
std::string formatNumber(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(v));
  return buf;
}

// A world canvas brings its own size and does not depend on the window; a screen canvas takes the
// size the caller passes in.
Rect rootRect(const Canvas& c, glm::vec2 screenSize) {
  return c.mode == CanvasMode::World ? Rect{{0.0f, 0.0f}, c.worldSize} : Rect{{0.0f, 0.0f}, screenSize};
}

// The pieces are views into `path`, which must outlive them. "HUD/Menu/Play" gives three; a
// doubled or trailing slash gives an empty piece, and an empty path gives one empty piece.
std::vector<std::string_view> splitPath(std::string_view path) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    out.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return out;
}

struct PathSearch {
  std::vector<GameObject*> matches;
  size_t deepest = 0;  // segments matched by the best partial match
  GameObject* deepestObject = nullptr;
};

// `matched` counts the segments used up so far, including the one that named `go`, so
// segs[matched] is the name to look for among its children. Siblings may share a name, and each
// branch is followed, so one path can yield several matches.
void searchPath(GameObject& go, const std::vector<std::string_view>& segs, size_t matched, PathSearch& s) {
  // The strict comparison keeps the first object that reached a given depth; resolveForInput names
  // it when the whole path fails.
  if (matched > s.deepest) {
    s.deepest = matched;
    s.deepestObject = &go;
  }
  if (matched == segs.size()) {
    s.matches.push_back(&go);
    return;
  }
  for (Transform* child : go.transform().children()) {
    GameObject& c = child->gameObject();
    if (!c.destroyPending() && c.name == segs[matched]) searchPath(c, segs, matched + 1, s);
  }
}

PathSearch resolvePath(const World& world, std::string_view path) {
  PathSearch s;
  const std::vector<std::string_view> segs = splitPath(path);
  if (path.empty()) return s;
  // Only parentless objects can match the first segment, so a path always starts at a scene root.
  // Matches come out in scene order, then object order.
  for (Scene* scene : world.loadedScenes())
    for (const auto& go : scene->objects())
      if (go->transform().parent() == nullptr && !go->destroyPending() && go->name == segs[0])
        searchPath(*go, segs, 1, s);
  return s;
}

// The object whose own switch keeps `go` out of the hierarchy: itself or its nearest such ancestor.
const GameObject* switchedOff(const GameObject& go) {
  for (const Transform* t = &go.transform(); t != nullptr; t = t->parent())
    if (!t->gameObject().activeSelf()) return &t->gameObject();
  return &go;
}

}  // namespace

// Goes through setWindowSize so that window_ and scale_ are worked out from the definition in one
// place.
UiSystem::UiSystem(World& world, UiDef def) : world_(&world), def_(def) { setWindowSize(def.windowSize); }

void UiSystem::setWindowSize(glm::ivec2 pixels) {
  // Zero or negative sizes have no usable logarithm below. Rejecting them before anything is
  // assigned leaves the previous window and scale in force.
  if (pixels.x <= 0 || pixels.y <= 0 || def_.referenceSize.x <= 0.0f || def_.referenceSize.y <= 0.0f) {
    logError("UI: window size " + std::to_string(pixels.x) + "x" + std::to_string(pixels.y) +
             " is not usable; keeping " + std::to_string(int(window_.x)) + "x" + std::to_string(int(window_.y)));
    return;
  }
  window_ = glm::vec2(pixels);
  // Blending the logarithms keeps the scale halfway between the two ratios in the sense that
  // doubling one side and halving the other leaves it unchanged.
  const float match = std::clamp(def_.matchWidthOrHeight, 0.0f, 1.0f);
  // For a 2560x720 window and a 1280x720 reference, lw is ln 2 and lh is 0: a match of 0.5 gives a
  // scale of about 1.414, a match of 0 gives 2 and a match of 1 gives 1. Expand takes the smaller
  // logarithm, which belongs to the smaller ratio, and gives 1.
  const float lw = std::log(window_.x / def_.referenceSize.x);
  const float lh = std::log(window_.y / def_.referenceSize.y);
  scale_ = def_.scaleMode == UiScaleMode::Expand ? std::exp(std::min(lw, lh)) : std::exp(lw + (lh - lw) * match);
}

// ---------------------------------------------------------------- pointer

void UiSystem::pointerDown(glm::vec2 position, uint64_t seen) {
  // Input is only queued here. It takes effect in processPointer, which onPhysics runs, so click
  // and pointer-down handlers are called from that phase and not from the front end's input code.
  pending_.push_back({PointerInput::Kind::Down, position, seen});
}
void UiSystem::pointerMove(glm::vec2 position, uint64_t seen) {
  pending_.push_back({PointerInput::Kind::Move, position, seen});
}
void UiSystem::pointerUp(glm::vec2 position, uint64_t seen) {
  pending_.push_back({PointerInput::Kind::Up, position, seen});
}

void UiSystem::processPointer() {
  std::vector<PointerInput> events;
  // Taking the queue out first keeps the loop valid if a handler queues more input; such events
  // wait for the next call.
  events.swap(pending_);
  for (const PointerInput& e : events) {
    switch (e.kind) {
      case PointerInput::Kind::Down:
        handleDown(e.position, e.seen);
        break;
      case PointerInput::Kind::Move:
        handleMove(e.position, e.seen);
        break;
      case PointerInput::Kind::Up:
        handleUp(e.position);
        break;
    }
  }
}

// `position` is compared directly with widget rectangles, so it must be in canvas units, not
// window pixels. World canvases are not searched. A `seen` of 0 turns off the check against the
// drawn picture.
GameObject* UiSystem::hitTest(glm::vec2 position, uint64_t seen) const {
  const GameObject* best = nullptr;
  // Without a draw list there is no picture to judge by (headless runs draw none).
  const bool judge = seen != 0 && drawSerial_ != 0;
  auto visit = [&](const GameObject& go, const Rect& rect) {
    if (!rect.contains(position) || !stopsPointer(go)) return;
    if (judge) {
      // firstSeen_ holds the serial of the list in which a widget's current unbroken run began. A
      // widget that first appeared in list 7 is passed over for a press made on picture 5, and the
      // hit goes to what was visible beneath it.
      const auto it = firstSeen_.find(go.id());
      if (it == firstSeen_.end() || it->second > seen) return;  // not on the picture the player saw
    }
    best = &go;  // later in draw order is on top
  };
  for (const CanvasRoot& root : canvasRoots(*world_))
    if (root.canvas->mode == CanvasMode::Screen) walk(*root.go, rootRect(*root.canvas, canvasSize()), true, visit);
  return const_cast<GameObject*>(best);
}

GameObject* UiSystem::hovered() const { return hovered_.get(); }
GameObject* UiSystem::pressed() const { return pressedButton_.get(); }

// Free outranks Capture: a single open panel or canvas that frees the pointer wins over canvases
// that capture it. Without either kind the answer is None, leaving the choice to the caller.
PointerCapture UiSystem::pointerCapture() const {
  std::vector<Panel*> panels;
  Panel::collectEnabled(*world_, panels);
  for (const Panel* p : panels) {
    if (!p->freesPointer || p->gameObject().destroyPending()) continue;
    // A panel has a say only while its outermost canvas is enabled and on the screen, so a panel
    // on a world canvas does not free the pointer.
    const GameObject* top = topCanvasOf(p->gameObject());
    const Canvas* c = top != nullptr ? componentOf<Canvas>(*top) : nullptr;
    if (c != nullptr && c->isActiveAndEnabled() && c->mode == CanvasMode::Screen) return PointerCapture::Free;
  }
  std::vector<Canvas*> canvases;
  Canvas::collectEnabled(*world_, canvases);
  bool capture = false;
  for (const Canvas* c : canvases) {
    // Nested canvases are plain containers, so their pointer flags are ignored.
    if (c->mode != CanvasMode::Screen || c->gameObject().destroyPending() || hasCanvasAbove(c->gameObject())) continue;
    if (c->freesPointer) return PointerCapture::Free;
    capture = capture || c->capturesPointer;
  }
  return capture ? PointerCapture::Capture : PointerCapture::None;
}

void UiSystem::handleDown(glm::vec2 p, uint64_t seen) {
  // Clearing the old press and drag first means a second Down without an Up between them cannot
  // leave two in progress.
  pressedButton_.reset();
  dragging_.reset();
  GameObject* hit = hitTest(p, seen);
  // A press on empty space also drops the selection and the hover.
  if (hit == nullptr) {
    selected_.reset();
    hovered_.reset();
    return;
  }
  GameObject* target = selectableOf(*hit);
  // The hit is kept even when its selectable refuses input: pointer-down handlers still hear of
  // the press, with a null selection.
  if (target != nullptr && !selectableCanTakeInput(*target)) target = nullptr;
  selected_ = target;
  notifyPointerDown(*hit, target, p);
  // A handler may have switched the target off; check again before taking the press.
  if (target == nullptr || !selectableCanTakeInput(*target)) return;
  hovered_ = target;
  if (enabledComponent<Button>(*target) != nullptr) {
    pressedButton_ = target;
    // Kept for the release, so handleUp judges it by the same picture as the press. A widget that
    // appeared in between then cannot take the release away from the button.
    pressSeen_ = seen;
  } else if (Slider* s = enabledComponent<Slider>(*target)) {
    dragging_ = s;
    dragSlider(*s, p);
  }
}

void UiSystem::handleMove(glm::vec2 p, uint64_t seen) {
  // The drag goes on wherever the pointer is, even outside the slider's rectangle, until the
  // release or the next press. A slider that loses its ability to edit is skipped but stays the
  // drag target.
  if (Slider* s = dragging_.get(); s != nullptr && s->canEdit()) dragSlider(*s, p);
  GameObject* target = nullptr;
  if (GameObject* hit = hitTest(p, seen)) target = selectableOf(*hit);
  if (target != nullptr && !selectableCanTakeInput(*target)) target = nullptr;
  // A miss or a selectable that refuses input clears the hover, so the highlight does not linger.
  hovered_ = target;
}

void UiSystem::handleUp(glm::vec2 p) {
  dragging_.reset();
  GameObject* pressed = pressedButton_.get();
  // Reset before the click, so a click handler that asks for pressed() gets null and the press is
  // over whatever the handler does.
  pressedButton_.reset();
  if (pressed == nullptr) return;
  // A click needs the release over the same button it went down on.
  GameObject* hit = hitTest(p, pressSeen_);
  // Comparing the selectable rather than the raw hit lets a press on the button's image end on its
  // label and still count.
  if (hit == nullptr || selectableOf(*hit) != pressed) return;
  if (Button* b = enabledComponent<Button>(*pressed)) b->click();
}

void UiSystem::dragSlider(Slider& slider, glm::vec2 p) {
  const std::optional<Rect> r = rectOf(slider.gameObject());
  // There is no rectangle for an inactive slider or one on a world canvas, and a zero width would
  // divide by zero; in both cases the value stays as it was.
  if (!r || r->size.x <= 0.0f) return;
  // With the left edge at 100 and a width of 200, a pointer at x = 150 gives 0.25. Beyond the ends
  // the fraction falls below 0 or rises above 1 and is passed on like that.
  slider.setNormalizedValue((p.x - r->min.x) / r->size.x);
}

void UiSystem::notifyPointerDown(GameObject& pressed, GameObject* selectable, glm::vec2 p) {
  PointerEvent event;
  event.position = p;
  event.pressed = &pressed;
  event.selected = selectable;
  for (Transform* t = &pressed.transform(); t != nullptr; t = t->parent()) {
    // Collected as Refs before the first call, because a handler may destroy or disable other
    // components on the object. Each one is looked up and checked again just before its turn.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : t->gameObject().components())
      if (dynamic_cast<PointerDownHandler*>(c.get()) != nullptr && c->isActiveAndEnabled())
        handlers.emplace_back(c.get());
    // The nearest object with an active handler takes the event: all its handlers run, and objects
    // further up are not told. Objects without one are passed over.
    if (handlers.empty()) continue;
    for (const Ref<Component>& h : handlers)
      if (Component* c = h.get(); c != nullptr && c->isActiveAndEnabled())
        guarded(*c, "onPointerDown", [&] { dynamic_cast<PointerDownHandler*>(c)->onPointerDown(event); });
    return;
  }
}

// ---------------------------------------------------------------- by path

GameObject* UiSystem::findPath(std::string_view path) const {
  // Several objects can share a path. An active one is preferred, and the first inactive one is
  // returned only if there is no other, so a caller may receive a switched-off object.
  const PathSearch s = resolvePath(*world_, path);
  for (GameObject* go : s.matches)
    if (go->activeInHierarchy()) return go;
  return s.matches.empty() ? nullptr : s.matches.front();
}

Status UiSystem::resolveForInput(std::string_view path, GameObject*& out) const {
  out = nullptr;
  const PathSearch s = resolvePath(*world_, path);
  if (s.matches.empty()) {
    std::string why = "no such object";
    // If "HUD/Menu/Quit" fails because Menu has no child Quit, the message says it was found up to
    // Menu. With no deepest object not even the root name matched, and the message names that root
    // instead.
    if (s.deepestObject != nullptr)
      why += " (found up to '" + s.deepestObject->path() + "')";
    else if (!path.empty())
      why += " (no root object named '" + std::string(path.substr(0, path.find('/'))) + "')";
    return Status::failure(why);
  }
  for (GameObject* go : s.matches)
    if (go->activeInHierarchy()) {
      out = go;
      return Status::success();
    }
  // Reached only when all matches are inactive. The first one stands for the rest, and the object
  // named is the one to switch on, which may be an ancestor of the match.
  return Status::failure("inactive ('" + switchedOff(*s.matches.front())->path() + "' is switched off)");
}

// Goes straight to the button without a hit test, so a widget lying on top does not block it. The
// handlers and the click then run in the order of a real press, but at once, without the queue.
Status UiSystem::press(std::string_view path) {
  const std::string what = "press '" + std::string(path) + "': ";
  GameObject* go = nullptr;
  if (Status st = resolveForInput(path, go); !st) return Status::failure(what + st.message);
  // componentOf also finds a disabled button, so the failure can say "disabled" instead of "not a
  // button".
  Button* b = componentOf<Button>(*go);
  if (b == nullptr) return Status::failure(what + "not a button");
  if (!b->enabled()) return Status::failure(what + "the button is disabled");
  if (!b->interactable) return Status::failure(what + "the button is not interactable");
  const std::optional<Rect> r = rectOf(*go);
  // A button on a world canvas has no screen rectangle, so its handlers receive (0, 0) as the
  // position.
  const glm::vec2 at = r ? r->center() : glm::vec2(0.0f);
  selected_ = go;
  notifyPointerDown(*go, go, at);
  // The checks above passed before the handlers ran; a handler may have switched the button off
  // since, and click() reports that by returning false.
  if (!b->click()) return Status::failure(what + "the button was switched off by its pointer-down handler");
  return Status::success();
}

Status UiSystem::setSlider(std::string_view path, float value) {
  const std::string what = "setSlider '" + std::string(path) + "': ";
  // Rejected before the path is resolved, so a NaN changes neither the selection nor the slider
  // and no handler runs.
  if (std::isnan(value)) return Status::failure(what + "value is NaN");
  GameObject* go = nullptr;
  if (Status st = resolveForInput(path, go); !st) return Status::failure(what + st.message);
  Slider* s = componentOf<Slider>(*go);
  if (s == nullptr) return Status::failure(what + "not a slider");
  if (!s->enabled()) return Status::failure(what + "the slider is disabled");
  if (!s->interactable) return Status::failure(what + "the slider is not interactable");
  const std::optional<Rect> r = rectOf(*go);
  selected_ = go;
  notifyPointerDown(*go, go, r ? r->center() : glm::vec2(0.0f));
  // The handlers have just run and may have disabled the slider, so the earlier checks no longer
  // vouch for it.
  if (!s->canEdit()) return Status::failure(what + "the slider was switched off by its pointer-down handler");
  // setValue takes the slider's own value, unlike dragSlider, which passes a fraction of the
  // width.
  s->setValue(value);
  return Status::success();
}

// ---------------------------------------------------------------- inspection

std::optional<Rect> UiSystem::rectOf(const GameObject& widget) const {
  if (!widget.activeInHierarchy() || widget.destroyPending()) return std::nullopt;
  const GameObject* top = topCanvasOf(widget);
  if (top == nullptr) return std::nullopt;
  const Canvas* canvas = componentOf<Canvas>(*top);
  // Only the outermost canvas decides. A world canvas gives nothing, since its units do not relate
  // to the window.
  if (!canvas->enabled() || canvas->mode != CanvasMode::Screen) return std::nullopt;
  // Asked per widget per frame by overlays: a usual chain fits on the stack instead of the heap.
  std::array<const GameObject*, 32> shallow{};
  std::vector<const GameObject*> deep;
  size_t depth = 0;
  // Gathers the chain from the widget upwards and stops short of the canvas object, whose
  // rectangle is the starting point below. For a widget that is itself the top canvas the chain is
  // empty and the canvas rectangle is returned.
  for (const GameObject* go = &widget; go != top; go = &go->transform().parent()->gameObject()) {
    if (depth < shallow.size()) {
      shallow[depth] = go;
    } else {
      // The 33rd object moves the first 32 to the heap once. From then on `deep` is not empty, so
      // later objects are just appended and the chain stays in one piece.
      if (deep.empty()) deep.assign(shallow.begin(), shallow.end());
      deep.push_back(go);
    }
    ++depth;
  }
  const GameObject* const* chain = deep.empty() ? shallow.data() : deep.data();
  Rect rect = rootRect(*canvas, canvasSize());
  // The chain was stored child first, so it is read backwards: each rectangle needs its parent's
  // to be resolved already.
  for (size_t i = depth; i-- > 0;)
    if (const UiRect* r = componentOf<UiRect>(*chain[i])) rect = r->layout->resolve(rect);
  return rect;
}

std::vector<WidgetInfo> UiSystem::widgets() const {
  std::vector<WidgetInfo> out;
  struct Cover {
    const GameObject* go;
    bool screen;
    bool paints;   // covers what lies under it
    bool informs;  // carries information, so being covered matters
  };
  std::vector<Cover> covers;
  // The lambda captures this by reference, and the loop below sets it before walking each canvas;
  // the initial value is never used.
  bool screen = true;
  constexpr float kOpaqueEnough = 0.25f;
  auto visit = [&](const GameObject& go, const Rect& rect) {
    WidgetInfo w;
    w.rect = rect;
    Cover cover{&go, screen, false, false};
    if (const Image* img = enabledComponent<Image>(go)) {
      const bool textured = img->hasPixels() || !img->texture->empty();
      // An image hides what is under it only if it is fairly opaque and not emptied by its fill. A
      // plain coloured image covers others but does not inform, so it is not itself reported as
      // occluded.
      cover.paints = img->color->w >= kOpaqueEnough && img->fillAmount() > 0.0f;
      cover.informs = textured && img->color->w > 0.0f;
    }
    // The first kind that fits wins, so an object with both Button and Image is listed once, as a
    // button. Its image has already set `paints` above.
    if (const Button* b = enabledComponent<Button>(go)) {
      w.kind = "button";
      cover.informs = true;
      w.interactable = b->canClick();
      if (const Text* label = go.getComponentInChildren<Text>(); label != nullptr && label->enabled())
        w.text = label->text;
    } else if (const Slider* s = enabledComponent<Slider>(go)) {
      w.kind = "slider";
      cover.paints = cover.paints || s->backgroundColor->w >= kOpaqueEnough;
      cover.informs = true;
      w.interactable = s->canEdit();
      w.text = formatNumber(s->value());
    } else if (enabledComponent<Panel>(go) != nullptr) {
      w.kind = "panel";
      // A panel is a backdrop: even with a textured image, being covered is not worth reporting.
      cover.informs = false;
    } else if (const Text* t = enabledComponent<Text>(go)) {
      w.kind = "text";
      w.text = t->text;
      cover.informs = !t->text->empty();
    } else if (const Image* i = enabledComponent<Image>(go)) {
      w.kind = "image";
      // Never makes deferred pixels: a report or a bot reading the widgets must not paint pictures.
      if (i->hasPixels())
        w.text = "pixels " + std::to_string(int(i->knownTextureSize().x)) + "x" +
                 std::to_string(int(i->knownTextureSize().y));
      else
        w.text = i->texture;
      // A partly filled image adds its fraction, as in "pixels 64x64 fill 0.4".
      if (i->fillAmount() < 1.0f)
        w.text += (w.text.empty() ? "" : " ") + std::string("fill ") + formatNumber(i->fillAmount());
    } else {
      return;
    }
    w.path = go.path();
    // Both lists grow together, and objects of no known kind have returned before this point;
    // markOccluded relies on equal indices.
    out.push_back(std::move(w));
    covers.push_back(cover);
  };
  for (const CanvasRoot& root : canvasRoots(*world_)) {
    screen = root.canvas->mode == CanvasMode::Screen;
    walk(*root.go, rootRect(*root.canvas, canvasSize()), true, visit);
  }
  // Runs after all canvases are in, because a widget of a later canvas can cover one of an earlier
  // canvas.
  markOccluded(out, covers);
  return out;
}

std::string UiSystem::dump() const {
  std::string out;
  for (const WidgetInfo& w : widgets()) {
    out += w.path + "  " + w.kind + "  \"" + w.text + "\"";
    if (w.kind == "button" || w.kind == "slider") out += w.interactable ? "  interactable" : "  not interactable";
    out += "\n";
  }
  return out;
}

// ---------------------------------------------------------------- drawing

void UiSystem::buildDrawList(DrawList& out) const { build(out, nullptr); }

// With a null `seen` this only fills `out`. With a map, which refreshDrawList passes, it also
// records the drawn objects and the world canvases' transform versions that drawInputsMoved later
// compares.
void UiSystem::build(DrawList& out, std::unordered_map<uint64_t, uint64_t>* seen) const {
  out.clear();
  out.windowSize = window_;
  out.scale = scale_;
  if (seen != nullptr) drawnFrom_.worldCanvases.clear();
  for (const CanvasRoot& root : canvasRoots(*world_)) {
    const bool world = root.canvas->mode == CanvasMode::World;
    // Commands refer to their canvas by this index, so the entry is added even when the canvas
    // turns out to draw nothing.
    const int index = static_cast<int>(out.canvases.size());
    DrawCanvas dc;
    dc.worldSpace = world;
    if (world) {
      if (seen != nullptr) drawnFrom_.worldCanvases.emplace_back(&root.go->transform(), root.go->transform().version());
      // Canvas units run right and down from the top-left; the canvas is centred on its object.
      const float m = root.canvas->metresPerUnit;
      // Read from right to left: centre the canvas, scale to metres while turning y upwards, then
      // place it by the object. For a 200x100 canvas at 0.01 metres per unit, the top-left corner
      // (0, 0) becomes (-100, -50) and then (-1, 0.5) metres.
      dc.canvasToWorld = root.go->transform().localToWorld() * glm::scale(glm::mat4(1.0f), glm::vec3(m, -m, m)) *
                         glm::translate(glm::mat4(1.0f), glm::vec3(-root.canvas->worldSize.get() * 0.5f, 0.0f));
    }
    out.canvases.push_back(dc);
    // Screen rectangles leave here in window pixels: at scale 1.5, x = 100 becomes 150. World ones
    // stay in canvas units because canvasToWorld already does the scaling.
    const float k = world ? 1.0f : scale_;
    auto toOut = [k](const Rect& r) { return Rect{r.min * k, r.size * k}; };
    auto visit = [&](const GameObject& go, const Rect& rect) {
      const uint64_t id = go.id();
      // Done for each visited object, painted or not. One that was in the previous list keeps its
      // serial; a newcomer gets drawSerial_ + 1, the number this list receives once
      // refreshDrawList has counted it.
      if (seen != nullptr) {
        const auto before = firstSeen_.find(id);
        (*seen)[id] = before != firstSeen_.end() ? before->second : drawSerial_ + 1;
      }
      if (const Image* img = enabledComponent<Image>(go)) {
        glm::vec4 color = img->color;
        if (const Button* b = enabledComponent<Button>(go)) {
          // Not interactable outranks pressed, and pressed outranks hovered, so only one tint
          // applies. The pressed and highlighted tints may brighten, so their result is capped at
          // 1.
          if (!b->interactable) {
            color *= b->disabledTint.get();
          } else if (&go == pressedButton_.get()) {
            color = glm::min(color * b->pressedTint.get(), glm::vec4(1.0f));
          } else if (&go == hovered_.get()) {
            color = glm::min(color * b->highlightedTint.get(), glm::vec4(1.0f));
          }
        }
        // Unlike widgets(), drawing does ask for the pixels, so deferred ones may be made here.
        const bool textured = img->pixels() != nullptr || !img->texture->empty();
        // A plain image with zero alpha is skipped, while a textured one is listed even when fully
        // transparent.
        if (color.w > 0.0f || textured) {
          DrawCommand c;
          c.kind = DrawKind::Image;
          c.canvas = index;
          c.rect = toOut(rect);
          c.color = color;
          c.objectId = id;
          c.pixels = img->pixels();
          // Pixels take precedence; the texture name is filled in only when there are none.
          if (!c.pixels) c.texture = img->texture;
          c.fillAmount = img->fillAmount();
          c.fillOrigin = img->fillOrigin;
          c.preserveAspect = img->preserveAspect;
          out.commands.push_back(std::move(c));
        }
      }
      if (const Slider* s = enabledComponent<Slider>(go)) {
        auto solid = [&](const Rect& r, glm::vec4 color) {
          DrawCommand c;
          c.kind = DrawKind::Rect;
          c.canvas = index;
          c.rect = toOut(r);
          c.color = color;
          c.objectId = id;
          out.commands.push_back(std::move(c));
        };
        const float t = s->normalizedValue();
        // Background, fill and handle go out in this order because later commands lie on top. At t
        // = 0.25 on a 200 wide slider the fill is 50 wide, and a 10 wide handle spans 45 to 55; at
        // either end the handle sticks out by half its width.
        solid(rect, s->backgroundColor);
        solid(Rect{rect.min, {rect.size.x * t, rect.size.y}}, s->fillColor);
        if (s->showHandle)
          solid(Rect{{rect.min.x + rect.size.x * t - s->handleWidth * 0.5f, rect.min.y}, {s->handleWidth, rect.size.y}},
                s->handleColor);
      }
      // Emitted after the object's image and slider, so its text lies over both.
      if (const Text* txt = enabledComponent<Text>(go); txt != nullptr && !txt->text->empty()) {
        DrawCommand c;
        c.kind = DrawKind::Text;
        c.canvas = index;
        c.rect = toOut(rect);
        c.color = txt->color;
        c.objectId = id;
        c.text = txt->text;
        // Scaled by the same factor as the rectangle, so text keeps its proportion to its box at
        // each window size.
        c.fontSize = txt->fontSize * k;
        c.hAlign = txt->hAlign;
        c.vAlign = txt->vAlign;
        c.wrap = txt->wrap;
        out.commands.push_back(std::move(c));
      }
    };
    walk(*root.go, rootRect(*root.canvas, canvasSize()), true, visit);
  }
}

void UiSystem::onPhysics(World& /*world*/) { processPointer(); }

// Nothing is built in the draw phase itself: a run that never asks for the list (headless) never pays
// for it, and a front end that draws asks once per frame.
void UiSystem::onDraw(World& /*world*/) { drawStale_ = true; }

// A snapshot of what a list is built from, cheap enough to compare at each refresh. World canvas
// transforms are not in it; build adds them to the stored copy as it meets them.
UiSystem::DrawInputs UiSystem::drawInputs() const {
  DrawInputs in;
  in.widgets = uiChanges();
  in.structure = world_->structureRevision();
  in.hierarchy = world_->hierarchyRevision();
  in.activeScene = world_->scenes().active();
  in.window = window_;
  in.hovered = hovered_.get();
  in.pressed = pressedButton_.get();
  // drawInputsMoved treats a stored snapshot without this mark as changed, which forces a build.
  in.valid = true;
  return in;
}

bool UiSystem::drawInputsMoved() const {
  // World canvas versions are compared last, and only when nothing else has moved, because those
  // stored transform pointers may be followed only while the structure is unchanged.
  const DrawInputs& was = drawnFrom_;
  const DrawInputs now = drawInputs();
  if (!was.valid || now.widgets != was.widgets || now.structure != was.structure || now.hierarchy != was.hierarchy ||
      now.activeScene != was.activeScene || now.window != was.window || now.hovered != was.hovered ||
      now.pressed != was.pressed)
    return true;
  // The structure did not move, so every canvas the last list drew is still alive.
  for (const auto& [transform, version] : was.worldCanvases)
    if (transform->version() != version) return true;
  return false;
}

void UiSystem::refreshDrawList() const {
  // onDraw raises the flag once per draw phase, so asking for the list several times in a frame
  // costs one refresh at most.
  if (!drawStale_) return;
  drawStale_ = false;
  if (!drawInputsMoved()) {
    // The same picture again: every widget of it has been drawn without a break, so firstSeen_ holds.
    ++drawSerial_;
    return;
  }
  // Read before building: a change made while building (deferred pixels) belongs to this list.
  drawnFrom_ = drawInputs();
  ++drawListBuilds_;
  // build reads firstSeen_ while it writes the new map, so the two must be separate until the swap
  // below.
  seenBuild_.clear();
  build(scratch_, &seenBuild_);
  // Counted only after the build, which handed out drawSerial_ + 1 to new widgets; moving this up
  // would put their serials one ahead of the list that shows them.
  ++drawSerial_;
  // Objects the walk did not reach are missing from the new map, so a widget that was hidden and
  // returns counts as newly seen.
  firstSeen_.swap(seenBuild_);
  // Inputs can move without changing the picture. Then drawList_ and its revision stay as they
  // are, and a front end that compares revisions can keep what it has. Swapping instead of copying
  // lets the next build reuse the old list's storage.
  if (scratch_ != drawList_) {
    std::swap(scratch_, drawList_);
    ++drawRevision_;
  }
}

}  // namespace engine
