// The UI's pictures: shapes drawn with soft (anti-aliased) edges by distance from each shape.
#include "app/ui_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/glm.hpp>

#include "platform/engine/ui/image.h"

namespace app::ui_art {
namespace {

// Coverage of a shape whose signed distance is `d` pixels (negative inside), over a one-pixel ramp.
float cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

struct Canvas {
  int n;
  std::vector<glm::vec4> px;
  explicit Canvas(int size) : n(size), px(static_cast<size_t>(size * size), glm::vec4(0.0f)) {}
  // Paints `color` over each pixel by the coverage `f` gives for its centre (in pixels).
  template <class F>
  void paint(const glm::vec4& color, F f) {
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const float a = f(glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) * color.a;
        if (a <= 0.0f) continue;
        glm::vec4& p = px[static_cast<size_t>(y * n + x)];
        const float out = a + p.a * (1.0f - a);
        const glm::vec3 rgb =
            out > 0.0f ? (glm::vec3(color) * a + glm::vec3(p) * p.a * (1.0f - a)) / out : glm::vec3(0.0f);
        p = glm::vec4(rgb, out);
      }
  }
  Picture done() const {
    Picture p;
    p.size = n;
    p.rgba.reserve(px.size() * 4);
    for (const glm::vec4& c : px)
      for (int i = 0; i < 4; ++i)
        p.rgba.push_back(static_cast<uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f)));
    return p;
  }
};

float circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }
float ring(glm::vec2 p, glm::vec2 c, float r, float half) { return std::abs(glm::length(p - c) - r) - half; }
float box(glm::vec2 p, glm::vec2 lo, glm::vec2 hi) {
  const glm::vec2 c = (lo + hi) * 0.5f;
  const glm::vec2 e = (hi - lo) * 0.5f;
  const glm::vec2 d = glm::abs(p - c) - e;
  return glm::length(glm::max(d, glm::vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f);
}
// Distance to the segment a..b, less `half` (a stroke `2 half` wide with round ends).
float stroke(glm::vec2 p, glm::vec2 a, glm::vec2 b, float half) {
  const glm::vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t)) - half;
}

Picture drawLogo(int n) {
  Canvas c(n);
  const float s = static_cast<float>(n);
  const glm::vec2 mid(s * 0.5f, s * 0.47f);
  const glm::vec4 amber{0.95f, 0.58f, 0.14f, 1.0f};
  const glm::vec4 steel{0.86f, 0.89f, 0.93f, 1.0f};
  c.paint({0.07f, 0.08f, 0.11f, 1.0f}, [&](glm::vec2 p) { return cover(circle(p, {s * 0.5f, s * 0.5f}, s * 0.48f)); });
  c.paint(amber, [&](glm::vec2 p) { return cover(ring(p, {s * 0.5f, s * 0.5f}, s * 0.455f, s * 0.018f)); });
  // The sight ring, open at the lower right where the Q's tail leaves it.
  c.paint(steel, [&](glm::vec2 p) {
    const glm::vec2 d = p - mid;
    const float angle = std::atan2(d.y, d.x);  // y runs down: the lower right is near +45 degrees
    const float gap = std::abs(angle - std::numbers::pi_v<float> / 4.0f);
    return gap < 0.32f ? 0.0f : cover(ring(p, mid, s * 0.27f, s * 0.045f));
  });
  c.paint(amber, [&](glm::vec2 p) {
    return cover(stroke(p, mid + glm::vec2(s * 0.12f, s * 0.12f), mid + glm::vec2(s * 0.31f, s * 0.31f), s * 0.05f));
  });
  // Cross hairs: four ticks pointing at the centre, and a dot.
  const float in = s * 0.11f;
  const float out = s * 0.2f;
  const float half = s * 0.016f;
  for (const glm::vec2 dir : {glm::vec2(0, -1), glm::vec2(0, 1), glm::vec2(-1, 0), glm::vec2(1, 0)})
    c.paint(steel, [&](glm::vec2 p) { return cover(stroke(p, mid + dir * in, mid + dir * out, half)); });
  c.paint(amber, [&](glm::vec2 p) { return cover(circle(p, mid, s * 0.035f)); });
  return c.done();
}

Picture drawLock(int n) {
  Canvas c(n);
  const float s = static_cast<float>(n);
  const glm::vec4 grey{0.78f, 0.80f, 0.85f, 1.0f};
  c.paint(grey, [&](glm::vec2 p) {
    // The shackle: the upper half of a ring.
    if (p.y > s * 0.46f) return 0.0f;
    return cover(ring(p, {s * 0.5f, s * 0.42f}, s * 0.2f, s * 0.06f));
  });
  c.paint(grey, [&](glm::vec2 p) { return cover(box(p, {s * 0.18f, s * 0.44f}, {s * 0.82f, s * 0.9f}) - s * 0.04f); });
  // The keyhole, cut out of the body.
  Canvas hole(n);
  hole.paint({1, 1, 1, 1}, [&](glm::vec2 p) {
    return std::max(cover(circle(p, {s * 0.5f, s * 0.62f}, s * 0.07f)),
                    cover(box(p, {s * 0.47f, s * 0.62f}, {s * 0.53f, s * 0.78f})));
  });
  for (size_t i = 0; i < c.px.size(); ++i) c.px[i].a *= 1.0f - hole.px[i].a;
  return c.done();
}

}  // namespace

const Picture& logo() {
  static const Picture p = drawLogo(kLogoSize);
  return p;
}

const Picture& lock() {
  static const Picture p = drawLock(kLockSize);
  return p;
}

namespace {

void showDeferred(engine::Image& image, int size, const Picture& (*paint)(),
                  std::shared_ptr<const engine::ImagePixels>& shared) {
  (void)image.setPixelsWhenDrawn(size, size, [size, paint, &shared] {
    if (shared == nullptr) shared = engine::Image::makePixels(size, size, paint().rgba);
    return shared;
  });
}

}  // namespace

void showLogo(engine::Image& image) {
  static std::shared_ptr<const engine::ImagePixels> shared;
  showDeferred(image, kLogoSize, logo, shared);
}

void showLock(engine::Image& image) {
  static std::shared_ptr<const engine::ImagePixels> shared;
  showDeferred(image, kLockSize, lock, shared);
}

}  // namespace app::ui_art
