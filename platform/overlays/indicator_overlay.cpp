// Edge arrows toward off-screen targets. Arrows are drawn from a small set of pictures, one per 1/64
// of a turn, made once and shared by every indicator, so placing an arrow never allocates.
#include "platform/overlays/indicator_overlay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/ui/ui_system.h"

namespace overlays {
namespace {

// Tracks targets as entries, each owning a small widget, and recomputes all their placements once
// per frame. place() first works out every position as plain data, then slides edge arrows off the
// widgets to avoid, then lets nearer arrows win over farther ones, and only at the end touches the
// UI through show and hide. That order matters, because the overlap test needs final positions and
// extent needs the label side already chosen. Pictures and label text are replaced only when the
// rounded direction or the whole metre changes.
constexpr int kDirections = 64;
constexpr int kArrowPixels = 48;
constexpr float kPi = 3.14159265358979f;

// A white arrow pointing along `angle` (radians, canvas orientation: y down), antialiased by 4x4
// samples; the style's colour tints it.
std::shared_ptr<const engine::ImagePixels> arrowPicture(float angle) {
  // Every byte starts at 255, so the colour is already white and the loops below write only the
  // alpha.
  std::vector<uint8_t> rgba(static_cast<size_t>(kArrowPixels * kArrowPixels * 4), 255);
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float r = kArrowPixels * 0.5f;
  for (int y = 0; y < kArrowPixels; ++y) {
    for (int x = 0; x < kArrowPixels; ++x) {
      int inside = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          // Maps the sample's centre to the range -1 to 1 across the picture: the first sample of
          // column 0 gives (0.125 - 24) / 24, about -0.995.
          const float px = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f - r) / r;
          const float py = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f - r) / r;
          // Into the arrow's own frame: u along the arrow, v across it.
          const float u = px * c + py * s;
          const float v = -px * s + py * c;
          // A head (triangle from u = 0.9 back to u = 0.05) on a short shaft.
          const bool head = u <= 0.9f && u >= 0.05f && std::abs(v) <= (0.9f - u) * 0.85f;
          // The shaft ends exactly where the head begins, at u = 0.05, so the two join without a
          // gap.
          const bool shaft = u < 0.05f && u >= -0.75f && std::abs(v) <= 0.22f;
          inside += head || shaft ? 1 : 0;
        }
      }
      // Alpha is the covered share of the 16 samples: 8 inside gives 8 * 255 / 16 = 127.
      rgba[static_cast<size_t>((y * kArrowPixels + x) * 4 + 3)] = static_cast<uint8_t>(inside * 255 / 16);
    }
  }
  return engine::Image::makePixels(kArrowPixels, kArrowPixels, std::move(rgba));
}

// Paints a direction on first request and keeps it for the rest of the run. The index is not
// checked, so it must lie in 0 to 63, as directionOf guarantees. The returned reference stays
// valid because the array is static.
const std::shared_ptr<const engine::ImagePixels>& arrowFor(int direction) {
  static std::array<std::shared_ptr<const engine::ImagePixels>, kDirections> pictures;
  auto& p = pictures[static_cast<size_t>(direction)];
  if (!p) p = arrowPicture(static_cast<float>(direction) * 2.0f * kPi / kDirections);
  return p;
}

// The distance under an arrow, or over it.
engine::UiLayout labelLayout(bool above) {
  engine::UiLayout l =
      engine::UiLayout::at(above ? engine::Anchor::Top : engine::Anchor::Bottom, {0, above ? -2.0f : 2.0f}, {90, 22});
  // The pivot is the label's edge facing the arrow, so the 2 unit offset is the gap between them
  // on either side.
  l.pivot = {0.5f, above ? 1.0f : 0.0f};
  return l;
}

int directionOf(float degrees) {
  // Rounds to the nearest step: 90 degrees gives 16, and 359 degrees gives 63.8, which rounds to
  // 64 and wraps to 0 below.
  const int d = static_cast<int>(std::lround(degrees / 360.0f * kDirections));
  // The second modulo brings negative angles into range: -90 degrees gives -16, which becomes 48.
  return ((d % kDirections) + kDirections) % kDirections;
}

}  // namespace

// addIndicator picks a style by its index in this list, so reordering it changes what existing
// callers get.
std::vector<IndicatorStyle> defaultIndicatorStyles() {
  return {
      {"Objective", {0.98f, 0.78f, 0.16f, 1.0f}, 48.0f, true, true},
      {"Enemy", {0.92f, 0.22f, 0.18f, 1.0f}, 40.0f, true, false},
      {"Ally", {0.30f, 0.85f, 0.35f, 1.0f}, 40.0f, true, false},
      {"Item", {0.30f, 0.80f, 0.95f, 1.0f}, 36.0f, false, false},
  };
}

const engine::MethodTable& IndicatorOverlay::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

void IndicatorOverlay::awake() {
  // A canvas already on the object is kept with its own settings; sortOrder applies only to one
  // added here.
  if (gameObject().getComponent<engine::Canvas>() == nullptr) {
    auto& canvas = gameObject().addComponent<engine::Canvas>();
    canvas.sortOrder = sortOrder;
    canvas.capturesPointer = false;
  }
}

void IndicatorOverlay::onDestroy() { entries_.clear(); }

// Compares live transforms one by one. The pointer it returns points into entries_, so adding or
// removing an indicator can invalidate it.
IndicatorOverlay::Entry* IndicatorOverlay::find(const engine::Transform& target) {
  for (Entry& e : entries_)
    if (e.target.get() == &target) return &e;
  return nullptr;
}

const IndicatorOverlay::Entry* IndicatorOverlay::find(const engine::Transform& target) const {
  for (const Entry& e : entries_)
    if (e.target.get() == &target) return &e;
  return nullptr;
}

bool IndicatorOverlay::addIndicator(engine::Transform& target, int styleIndex) {
  // Later steps index indicatorStyles with the stored value unchecked, so the list must not shrink
  // below a style still in use.
  if (styleIndex < 0 || static_cast<size_t>(styleIndex) >= indicatorStyles.size()) {
    engine::logError("IndicatorOverlay: style " + std::to_string(styleIndex) + " for '" + target.gameObject().name +
                     "' is not one of the " + std::to_string(indicatorStyles.size()) + " styles");
    return false;
  }
  // A target has at most one entry; restyling keeps its widget and last placement.
  if (Entry* e = find(target)) {
    e->style = styleIndex;
    applyStyle(*e);
    return true;
  }
  Entry e;
  e.target = target;
  e.style = styleIndex;
  engine::GameObject& widget = world().createObject("Indicator " + target.gameObject().name, &gameObject());
  auto& rect = widget.addComponent<engine::UiRect>();
  // Anchored at the top left with a centred pivot, so the canvas position computed in place() can
  // be written here directly as the arrow's centre.
  rect.layout = engine::UiLayout::at(engine::Anchor::TopLeft, {0, 0}, {40, 40});
  rect.layout.edit()->pivot = {0.5f, 0.5f};
  auto& arrow = widget.addComponent<engine::Image>();
  arrow.raycastTarget = false;
  engine::GameObject& labelObject = world().createObject("Distance", &widget);
  auto& labelRect = labelObject.addComponent<engine::UiRect>();
  labelRect.layout = labelLayout(false);
  auto& label = labelObject.addComponent<engine::Text>();
  label.fontSize = 16.0f;
  label.wrap = false;
  e.widget = widget;
  e.rect = rect;
  e.arrow = arrow;
  e.label = label;
  e.labelRect = labelRect;
  // Stays hidden until place() has a position for it; otherwise it could show at the canvas corner
  // first.
  widget.setActive(false);
  entries_.push_back(std::move(e));
  // Applied to the stored entry, since `e` has been moved from by now.
  applyStyle(entries_.back());
  return true;
}

void IndicatorOverlay::applyStyle(Entry& e) {
  const IndicatorStyle& s = indicatorStyles[static_cast<size_t>(e.style)];
  if (engine::UiRect* rect = e.rect.get()) rect->layout.edit()->size = {s.arrowSize, s.arrowSize};
  if (engine::Image* arrow = e.arrow.get()) arrow->color = s.color;
  if (engine::Text* label = e.label.get()) {
    label->color = s.color;
    // The label's whole object is switched, so a style without a distance leaves no old text
    // showing after a restyle.
    label->gameObject().setActive(s.showDistance);
  }
}

bool IndicatorOverlay::removeIndicator(const engine::Transform& target) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->target.get() != &target) continue;
    if (engine::GameObject* w = it->widget.get()) world().destroy(*w);
    // Erasing invalidates the iterator, so the loop must end here.
    entries_.erase(it);
    return true;
  }
  return false;
}

void IndicatorOverlay::removeAll() {
  for (Entry& e : entries_)
    if (engine::GameObject* w = e.widget.get()) world().destroy(*w);
  entries_.clear();
}

bool IndicatorOverlay::hasIndicator(const engine::Transform& target) const { return find(target) != nullptr; }

// Points into entries_: copy the result if it must outlive the next added or removed indicator.
const IndicatorPlacement* IndicatorOverlay::placement(const engine::Transform& target) const {
  const Entry* e = find(target);
  return e != nullptr ? &e->placed : nullptr;
}

// Leaves the other placement fields as they are, so `covered` still tells why an edge arrow is
// missing.
void IndicatorOverlay::hide(Entry& e) {
  e.placed.shown = false;
  if (engine::GameObject* w = e.widget.get(); w != nullptr && w->activeSelf()) w->setActive(false);
}

namespace {

constexpr float kLabelHeight = 24.0f;     // the distance's line and its gap to the arrow
constexpr float kLabelHalfWidth = 28.0f;  // of "123 m" at the label's size
constexpr float kClearance = 4.0f;        // between an arrow and a widget it keeps clear of

// Strict comparisons, so areas that only touch do not overlap; keepClear relies on this to settle
// after one move.
bool overlaps(glm::vec2 lo, glm::vec2 hi, const engine::Rect& r) {
  return lo.x < r.max().x && hi.x > r.min.x && lo.y < r.max().y && hi.y > r.min.y;
}

}  // namespace

// With a 40 unit arrow and its label underneath, the result is (-28, -20) to (28, 44): the label
// is wider than the arrow and adds 24 below.
void IndicatorOverlay::extent(const Entry& e, glm::vec2& lo, glm::vec2& hi) const {
  const IndicatorStyle& style = indicatorStyles[static_cast<size_t>(e.style)];
  const float half = style.arrowSize * 0.5f;
  lo = {-half, -half};
  hi = {half, half};
  if (!style.showDistance) return;
  lo.x = std::min(lo.x, -kLabelHalfWidth);
  hi.x = std::max(hi.x, kLabelHalfWidth);
  if (e.labelSide < 0) {
    lo.y -= kLabelHeight;
  } else {
    hi.y += kLabelHeight;
  }
}

// Slides an edge arrow along its edge out of the widgets it must keep clear of, to the nearer side that
// still lies on the edge; where no such place is left, it steps inward past the widget instead.
void IndicatorOverlay::keepClear(Entry& e, glm::vec2 centre, glm::vec2 half) {
  if (clear_.empty()) return;
  glm::vec2 lo;
  glm::vec2 hi;
  extent(e, lo, hi);
  glm::vec2& at = e.placed.position;
  // The half unit absorbs rounding from the edge projection. A corner counts as the top or bottom
  // edge, so an arrow there slides sideways.
  const bool alongX = std::abs(at.y - centre.y) >= half.y - 0.5f;  // on the top or bottom edge
  const int axis = alongX ? 0 : 1;
  const int across = 1 - axis;
  // Leaving one widget can land the arrow on another, so the search repeats. Four rounds bound it
  // where widgets would push the arrow back and forth.
  for (int round = 0; round < 4; ++round) {
    const engine::Rect* hit = nullptr;
    for (const engine::Rect& r : clear_) {
      if (overlaps(at + lo - kClearance, at + hi + kClearance, r)) {
        hit = &r;
        break;
      }
    }
    if (hit == nullptr) return;
    // The two centres that just clear the widget. For one spanning x 600 to 700 and an arrow
    // reaching 28 each way, they are 600 - 4 - 28 = 568 and 700 + 4 + 28 = 732; an arrow at 640
    // takes 568, the shorter move.
    const float before = hit->min[axis] - kClearance - hi[axis];
    const float after = hit->max()[axis] + kClearance - lo[axis];
    const float first = centre[axis] - half[axis];
    const float last = centre[axis] + half[axis];
    const bool beforeFits = before >= first;
    const bool afterFits = after <= last;
    if (beforeFits && (!afterFits || at[axis] - before <= after - at[axis])) {
      at[axis] = before;
    } else if (afterFits) {
      // Reached when this side is nearer or is the only one that fits.
      at[axis] = after;
    } else if (at[across] < centre[across]) {
      // Neither side fits, so the arrow leaves its edge toward the screen's centre: down from the
      // top or right from the left, and the opposite way in the branch below.
      at[across] = hit->max()[across] + kClearance - lo[across];
    } else {
      at[across] = hit->min[across] - kClearance - hi[across];
    }
  }
}

void IndicatorOverlay::show(Entry& e) {
  const IndicatorStyle& style = indicatorStyles[static_cast<size_t>(e.style)];
  engine::GameObject* w = e.widget.get();
  if (w == nullptr) return;
  if (!w->activeSelf()) w->setActive(true);
  if (engine::UiRect* rect = e.rect.get()) rect->layout.edit()->position = e.placed.position;
  const int direction = directionOf(e.placed.angleDegrees);
  // Turning within the same 1/64 step keeps the current picture. A new entry starts at -1, so its
  // first showing always sets one.
  if (direction != e.direction) {
    // Painted when drawn: a headless run turns the arrows without ever painting one.
    if (engine::Image* arrow = e.arrow.get())
      (void)arrow->setPixelsWhenDrawn(kArrowPixels, kArrowPixels, [direction] { return arrowFor(direction); });
    e.direction = direction;
  }
  if (!style.showDistance) return;
  engine::Text* label = e.label.get();
  if (label == nullptr) return;
  // Truncated, not rounded: 12.9 m reads "12 m".
  const int metres = static_cast<int>(e.placed.distance);
  if (metres != e.metres) {
    label->text = std::to_string(metres) + " m";
    e.metres = metres;
  }
  // Counted as a change only when the side moved.
  if (engine::UiRect* labelRect = e.labelRect.get()) labelRect->layout = labelLayout(e.labelSide < 0);
}

void IndicatorOverlay::place() {
  // Targets destroyed since the last frame take their indicators with them.
  std::erase_if(entries_, [this](Entry& e) {
    // The reference tests empty once the target's object is gone; its widget is a separate object
    // and has to be destroyed here.
    if (e.target) return false;
    if (engine::GameObject* w = e.widget.get()) world().destroy(*w);
    return true;
  });
  engine::Camera* cam = camera ? camera.get() : engine::Camera::main(world());
  const engine::UiSystem* ui = world().system<engine::UiSystem>();
  // Without a UI system a 1280 by 720 canvas is assumed, so placements can still be computed.
  const glm::vec2 size = ui != nullptr ? ui->canvasSize() : glm::vec2(1280.0f, 720.0f);
  if (cam == nullptr) {
    for (Entry& e : entries_) hide(e);
    return;
  }
  const glm::mat4 view = cam->viewMatrix();
  const glm::mat4 viewProjection = cam->projectionMatrix(size.x / size.y) * view;
  const glm::vec3 eye = cam->transform().position();
  const glm::vec2 centre = size * 0.5f;
  // Half the box on which edge arrows lie: 600 by 320 for a 1280 by 720 canvas and a margin of 40.
  // The floor of 1 keeps a large margin from turning it negative.
  const glm::vec2 half = glm::max(centre - glm::vec2(edgeMargin), glm::vec2(1.0f));

  edgeOrder_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    const engine::Transform* t = e.target.get();
    // Cleared each frame, so an arrow that was crowded out returns as soon as there is room.
    e.placed.covered = false;
    if (t == nullptr || !t->gameObject().activeInHierarchy()) {
      hide(e);
      continue;
    }
    const IndicatorStyle& style = indicatorStyles[static_cast<size_t>(e.style)];
    const glm::vec3 p = t->position();
    const glm::vec4 v = view * glm::vec4(p, 1.0f);
    // View space looks along +z here. A point not beyond the near plane is not projected, because
    // dividing by a w near zero or negative would throw it far off or mirror it.
    const bool inFront = v.z > cam->nearClip;
    glm::vec2 screen{0.0f};
    bool inView = false;
    if (inFront) {
      const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
      const glm::vec2 ndc{clip.x / clip.w, clip.y / clip.w};
      // Flips y, which points up in normalized coordinates and down on the canvas: (0.5, 0.5) on
      // 1280 by 720 becomes (960, 180).
      screen = {(ndc.x + 1.0f) * 0.5f * size.x, (1.0f - ndc.y) * 0.5f * size.y};
      // A target past the far plane is not drawn, so it counts as out of view and gets an edge
      // arrow even when its direction is on screen.
      inView = std::abs(ndc.x) <= 1.0f && std::abs(ndc.y) <= 1.0f && v.z < cam->farClip;
    }
    IndicatorPlacement& out = e.placed;
    out.distance = glm::length(p - eye);
    glm::vec2 at;
    float angle;
    if (inView) {
      if (!style.markInView) {
        hide(e);
        continue;
      }
      // Above the target, pointing down at it.
      at = screen - glm::vec2(0.0f, style.arrowSize * 0.75f);
      angle = 90.0f;
      out.offScreen = false;
      e.labelSide = 1;
    } else {
      // From the screen's centre toward the target; behind the camera, toward the side it lies on.
      glm::vec2 d = inFront ? screen - centre : glm::vec2(v.x, -v.y);
      // A target straight behind the camera gives no direction, so the arrow points down instead
      // of dividing by zero.
      if (glm::dot(d, d) < 1e-8f) d = {0.0f, 1.0f};
      // Scales `d` until it meets the first side of the box. With a half box of (600, 320) and d =
      // (900, 100), k is min(0.667, 3.2), so the arrow lands at (600, 66.7) from the centre. The
      // huge value drops an axis with almost no movement out of the minimum.
      const float k = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f,
                               std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f);
      at = centre + d * k;
      angle = std::atan2(d.y, d.x) * 180.0f / kPi;
      // atan2 gives -180 to 180; straight up on the canvas is -90 and becomes 270.
      if (angle < 0.0f) angle += 360.0f;
      out.offScreen = true;
      // The distance goes over an arrow that its line under it would push off the bottom of the screen.
      e.labelSide = at.y + style.arrowSize * 0.5f + kLabelHeight > size.y ? -1 : 1;
      edgeOrder_.push_back(i);
    }
    // Provisional for edge arrows: the last loop hides those found covered.
    out.shown = true;
    out.position = at;
    out.angleDegrees = angle;
  }

  if (!edgeOrder_.empty()) {
    clear_.clear();
    if (ui != nullptr) {
      // Keeps one slot per path at the same index; new slots are empty and so get looked up.
      pathsFound_.resize(keepClearPaths.size());
      // The counter falls only in frames with edge arrows. Starting from 0, the first such frame
      // looks the paths up at once, then every twentieth does, which spares a search of the scene
      // each frame.
      if (--pathLookupWait_ <= 0) {
        pathLookupWait_ = 20;
        for (size_t i = 0; i < keepClearPaths.size(); ++i)
          if (!pathsFound_[i])
            if (engine::GameObject* go = world().find(keepClearPaths[i])) pathsFound_[i] = *go;
      }
      for (const auto* list : {&keepClearOf, &pathsFound_})
        for (const engine::Ref<engine::GameObject>& w : *list)
          if (const engine::GameObject* go = w.get())
            if (const std::optional<engine::Rect> r = ui->rectOf(*go)) clear_.push_back(*r);
    }
    // Runs before the overlap test below, since sliding past a widget can bring two arrows
    // together.
    for (size_t i : edgeOrder_) keepClear(entries_[i], centre, half);
    // Where edge arrows would overlap, the nearest target's stands and the others wait for room.
    std::sort(edgeOrder_.begin(), edgeOrder_.end(),
              [this](size_t a, size_t b) { return entries_[a].placed.distance < entries_[b].placed.distance; });
    // Going from nearest to farthest, each arrow is tested only against those already decided, so
    // the nearest always stands.
    for (size_t k = 0; k < edgeOrder_.size(); ++k) {
      Entry& e = entries_[edgeOrder_[k]];
      glm::vec2 lo;
      glm::vec2 hi;
      extent(e, lo, hi);
      for (size_t j = 0; j < k; ++j) {
        const Entry& nearer = entries_[edgeOrder_[j]];
        // A covered arrow takes no room: if A covers B, and C overlaps only B, C is still shown.
        if (nearer.placed.covered) continue;
        glm::vec2 nlo;
        glm::vec2 nhi;
        extent(nearer, nlo, nhi);
        if (overlaps(e.placed.position + lo, e.placed.position + hi,
                     engine::Rect{nearer.placed.position + nlo, nhi - nlo})) {
          e.placed.covered = true;
          break;
        }
      }
    }
  }

  // Widgets change only now that every position and covered flag is final, so an arrow is not
  // switched on and off within one frame.
  for (Entry& e : entries_) {
    if (!e.placed.shown) continue;
    if (e.placed.covered) {
      hide(e);
    } else {
      show(e);
    }
  }
}

}  // namespace overlays
