// Recording and expiry of debug shapes.
#include "platform/engine/render/debug_draw.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"

namespace engine {
namespace {
// Records debug shapes in a world's system and prunes them once per frame. The static draw calls
// go through current() and do nothing without a system, while of() adds one; both paths end in
// add(), which stamps a shape with its expiry time and frame number. onDraw() later reads both
// stamps to decide what stays.
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

DebugDraw& DebugDraw::of(World& world) {
  if (DebugDraw* d = world.system<DebugDraw>()) return *d;
  return world.addSystem<DebugDraw>(world);
}

DebugDraw* DebugDraw::current() {
  World* w = World::current();
  return w != nullptr ? w->system<DebugDraw>() : nullptr;
}

void DebugDraw::add(DebugShape s, float duration) {
  if (!enabled) return;
  if (!finite(s.from) || !finite(s.to) || !std::isfinite(s.radius)) return;  // nothing sensible to draw
  // An infinite duration also becomes 0, so it gives a shape for one frame and not a permanent
  // one.
  if (!std::isfinite(duration) || duration < 0.0f) duration = 0.0f;
  s.expiresAt = world_->time().timeAsDouble() + duration;
  s.frame = world_->time().frameCount();
  if (shapes_.size() >= kMaxShapes) {
    if (!overflowLogged_) {
      logWarning("DebugDraw: more than 100000 shapes at once; dropping the oldest");
      overflowLogged_ = true;
    }
    // Shapes are appended in order, so the oldest are at the front. Dropping a tenth at once
    // spares shifting the whole list on every add: 100000 shapes lose 10001, and the new one makes
    // 90000.
    shapes_.erase(shapes_.begin(), shapes_.begin() + static_cast<std::ptrdiff_t>(shapes_.size() / 10 + 1));
  }
  shapes_.push_back(s);
}

void DebugDraw::line(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color, float duration) {
  DebugShape s;
  s.kind = DebugShapeKind::Line;
  s.from = from;
  s.to = to;
  s.color = color;
  add(s, duration);
}

void DebugDraw::sphere(const glm::vec3& centre, float radius, const glm::vec4& color, float duration) {
  DebugShape s;
  s.kind = DebugShapeKind::Sphere;
  s.from = s.to = centre;
  s.radius = std::abs(radius);
  s.color = color;
  add(s, duration);
}

void DebugDraw::drawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color, float duration) {
  if (DebugDraw* d = current()) d->line(from, to, color, duration);
}

void DebugDraw::drawRay(const glm::vec3& origin, const glm::vec3& direction, const glm::vec4& color, float duration) {
  if (DebugDraw* d = current()) d->ray(origin, direction, color, duration);
}

void DebugDraw::drawSphere(const glm::vec3& centre, float radius, const glm::vec4& color, float duration) {
  if (DebugDraw* d = current()) d->sphere(centre, radius, color, duration);
}

void DebugDraw::onDraw(World& world) {
  // Shapes are pruned at the end of a frame, after everything in it has recorded its shapes; the
  // front end draws what is left once the frame returns.
  const double now = world.time().timeAsDouble();
  const uint64_t frame = world.time().frameCount();
  // A shape of duration 0 has already expired in its own frame; the frame test keeps it until the
  // next frame's pruning.
  std::erase_if(shapes_, [&](const DebugShape& s) { return s.frame != frame && s.expiresAt <= now; });
}

}  // namespace engine
