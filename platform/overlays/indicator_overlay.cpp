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

constexpr int kDirections = 64;
constexpr int kArrowPixels = 48;
constexpr float kPi = 3.14159265358979f;

// A white arrow pointing along `angle` (radians, canvas orientation: y down), antialiased by 4x4
// samples; the style's colour tints it.
std::shared_ptr<const engine::ImagePixels> arrowPicture(float angle) {
  std::vector<uint8_t> rgba(static_cast<size_t>(kArrowPixels * kArrowPixels * 4), 255);
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float r = kArrowPixels * 0.5f;
  for (int y = 0; y < kArrowPixels; ++y) {
    for (int x = 0; x < kArrowPixels; ++x) {
      int inside = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          const float px = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f - r) / r;
          const float py = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f - r) / r;
          // Into the arrow's own frame: u along the arrow, v across it.
          const float u = px * c + py * s;
          const float v = -px * s + py * c;
          // A head (triangle from u = 0.9 back to u = 0.05) on a short shaft.
          const bool head = u <= 0.9f && u >= 0.05f && std::abs(v) <= (0.9f - u) * 0.85f;
          const bool shaft = u < 0.05f && u >= -0.75f && std::abs(v) <= 0.22f;
          inside += head || shaft ? 1 : 0;
        }
      }
      rgba[static_cast<size_t>((y * kArrowPixels + x) * 4 + 3)] = static_cast<uint8_t>(inside * 255 / 16);
    }
  }
  return engine::Image::makePixels(kArrowPixels, kArrowPixels, std::move(rgba));
}

const std::shared_ptr<const engine::ImagePixels>& arrowFor(int direction) {
  static std::array<std::shared_ptr<const engine::ImagePixels>, kDirections> pictures;
  auto& p = pictures[static_cast<size_t>(direction)];
  if (!p) p = arrowPicture(static_cast<float>(direction) * 2.0f * kPi / kDirections);
  return p;
}

int directionOf(float degrees) {
  const int d = static_cast<int>(std::lround(degrees / 360.0f * kDirections));
  return ((d % kDirections) + kDirections) % kDirections;
}

}  // namespace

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
  if (gameObject().getComponent<engine::Canvas>() == nullptr) {
    auto& canvas = gameObject().addComponent<engine::Canvas>();
    canvas.sortOrder = sortOrder;
    canvas.capturesPointer = false;
  }
}

void IndicatorOverlay::onDestroy() { entries_.clear(); }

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
  if (styleIndex < 0 || static_cast<size_t>(styleIndex) >= indicatorStyles.size()) {
    engine::logError("IndicatorOverlay: style " + std::to_string(styleIndex) + " for '" + target.gameObject().name +
                     "' is not one of the " + std::to_string(indicatorStyles.size()) + " styles");
    return false;
  }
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
  rect.layout = engine::UiLayout::at(engine::Anchor::TopLeft, {0, 0}, {40, 40});
  rect.layout.pivot = {0.5f, 0.5f};
  auto& arrow = widget.addComponent<engine::Image>();
  arrow.raycastTarget = false;
  engine::GameObject& labelObject = world().createObject("Distance", &widget);
  auto& labelRect = labelObject.addComponent<engine::UiRect>();
  labelRect.layout = engine::UiLayout::at(engine::Anchor::Bottom, {0, 2}, {90, 22});
  labelRect.layout.pivot = {0.5f, 0.0f};
  auto& label = labelObject.addComponent<engine::Text>();
  label.fontSize = 16.0f;
  label.wrap = false;
  e.widget = widget;
  e.rect = rect;
  e.arrow = arrow;
  e.label = label;
  widget.setActive(false);
  entries_.push_back(std::move(e));
  applyStyle(entries_.back());
  return true;
}

void IndicatorOverlay::applyStyle(Entry& e) {
  const IndicatorStyle& s = indicatorStyles[static_cast<size_t>(e.style)];
  if (engine::UiRect* rect = e.rect.get()) rect->layout.size = {s.arrowSize, s.arrowSize};
  if (engine::Image* arrow = e.arrow.get()) arrow->color = s.color;
  if (engine::Text* label = e.label.get()) {
    label->color = s.color;
    label->gameObject().setActive(s.showDistance);
  }
}

bool IndicatorOverlay::removeIndicator(const engine::Transform& target) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->target.get() != &target) continue;
    if (engine::GameObject* w = it->widget.get()) world().destroy(*w);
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

const IndicatorPlacement* IndicatorOverlay::placement(const engine::Transform& target) const {
  const Entry* e = find(target);
  return e != nullptr ? &e->placed : nullptr;
}

void IndicatorOverlay::hide(Entry& e) {
  e.placed.shown = false;
  if (engine::GameObject* w = e.widget.get(); w != nullptr && w->activeSelf()) w->setActive(false);
}

void IndicatorOverlay::place() {
  // Targets destroyed since the last frame take their indicators with them.
  std::erase_if(entries_, [this](Entry& e) {
    if (e.target) return false;
    if (engine::GameObject* w = e.widget.get()) world().destroy(*w);
    return true;
  });
  engine::Camera* cam = camera ? camera.get() : engine::Camera::main(world());
  const engine::UiSystem* ui = world().system<engine::UiSystem>();
  const glm::vec2 size = ui != nullptr ? ui->canvasSize() : glm::vec2(1280.0f, 720.0f);
  if (cam == nullptr) {
    for (Entry& e : entries_) hide(e);
    return;
  }
  const glm::mat4 view = cam->viewMatrix();
  const glm::mat4 viewProjection = cam->projectionMatrix(size.x / size.y) * view;
  const glm::vec3 eye = cam->transform().position();
  const glm::vec2 centre = size * 0.5f;
  const glm::vec2 half = glm::max(centre - glm::vec2(edgeMargin), glm::vec2(1.0f));

  for (Entry& e : entries_) {
    const engine::Transform* t = e.target.get();
    if (t == nullptr || !t->gameObject().activeInHierarchy()) {
      hide(e);
      continue;
    }
    const IndicatorStyle& style = indicatorStyles[static_cast<size_t>(e.style)];
    const glm::vec3 p = t->position();
    const glm::vec4 v = view * glm::vec4(p, 1.0f);
    const bool inFront = v.z > cam->nearClip;
    glm::vec2 screen{0.0f};
    bool inView = false;
    if (inFront) {
      const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
      const glm::vec2 ndc{clip.x / clip.w, clip.y / clip.w};
      screen = {(ndc.x + 1.0f) * 0.5f * size.x, (1.0f - ndc.y) * 0.5f * size.y};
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
    } else {
      // From the screen's centre toward the target; behind the camera, toward the side it lies on.
      glm::vec2 d = inFront ? screen - centre : glm::vec2(v.x, -v.y);
      if (glm::dot(d, d) < 1e-8f) d = {0.0f, 1.0f};
      const float k = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f,
                               std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f);
      at = centre + d * k;
      angle = std::atan2(d.y, d.x) * 180.0f / kPi;
      if (angle < 0.0f) angle += 360.0f;
      out.offScreen = true;
    }
    out.shown = true;
    out.position = at;
    out.angleDegrees = angle;

    engine::GameObject* w = e.widget.get();
    if (w == nullptr) continue;
    if (!w->activeSelf()) w->setActive(true);
    if (engine::UiRect* rect = e.rect.get()) rect->layout.position = at;
    const int direction = directionOf(angle);
    if (direction != e.direction) {
      // Painted when drawn: a headless run turns the arrows without ever painting one.
      if (engine::Image* arrow = e.arrow.get())
        (void)arrow->setPixelsWhenDrawn(kArrowPixels, kArrowPixels, [direction] { return arrowFor(direction); });
      e.direction = direction;
    }
    if (style.showDistance) {
      const int metres = static_cast<int>(out.distance);
      if (metres != e.metres) {
        if (engine::Text* label = e.label.get()) label->text = std::to_string(metres) + " m";
        e.metres = metres;
      }
    }
  }
}

}  // namespace overlays
