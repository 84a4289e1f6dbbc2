// Debug lines and spheres recorded by game code during a frame, kept until they expire, for the
// front end to draw and tests to read.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/system.h"

namespace engine {

class World;

enum class DebugShapeKind { Line, Sphere };

struct DebugShape {
  DebugShapeKind kind = DebugShapeKind::Line;
  glm::vec3 from{0.0f};  // a line's start, a sphere's centre
  glm::vec3 to{0.0f};    // a line's end
  float radius = 0.0f;   // a sphere's radius
  glm::vec4 color{1.0f};
  double expiresAt = 0.0;  // game time
  uint64_t frame = 0;      // the frame it was recorded in
};

namespace colors {
inline constexpr glm::vec4 kRed{1, 0, 0, 1};
inline constexpr glm::vec4 kGreen{0, 1, 0, 1};
inline constexpr glm::vec4 kBlue{0, 0, 1, 1};
inline constexpr glm::vec4 kYellow{1, 0.92f, 0.016f, 1};
inline constexpr glm::vec4 kWhite{1, 1, 1, 1};
}  // namespace colors

// A world system. A shape lives for `duration` seconds of game time after it is recorded, and in
// any case through the end of the frame it was recorded in, so a shape with duration 0 is drawn
// once, after that frame. Expired shapes are removed in the world's draw phase.
class DebugDraw : public System {
 public:
  // The world's debug-draw system, added on first use.
  static DebugDraw& of(World& world);
  // The current world's system when one is installed; null otherwise (then nothing is recorded).
  static DebugDraw* current();

  // Use of(); public only so the world can make one.
  explicit DebugDraw(World& world) : world_(&world) {}

  // Recorded only while enabled (on by default).
  bool enabled = true;

  void line(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color = colors::kWhite, float duration = 0.0f);
  void ray(const glm::vec3& origin, const glm::vec3& direction, const glm::vec4& color = colors::kWhite,
           float duration = 0.0f) {
    line(origin, origin + direction, color, duration);
  }
  void sphere(const glm::vec3& centre, float radius, const glm::vec4& color = colors::kWhite, float duration = 0.0f);

  // Convenience forms on the current world; no-ops when it has no DebugDraw.
  static void drawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color = colors::kWhite,
                       float duration = 0.0f);
  static void drawRay(const glm::vec3& origin, const glm::vec3& direction, const glm::vec4& color = colors::kWhite,
                      float duration = 0.0f);
  static void drawSphere(const glm::vec3& centre, float radius, const glm::vec4& color = colors::kWhite,
                         float duration = 0.0f);

  const std::vector<DebugShape>& shapes() const { return shapes_; }
  void clear() { shapes_.clear(); }

  // Most shapes kept at once; past it the oldest are dropped (a runaway loop must not eat memory).
  static constexpr size_t kMaxShapes = 100000;

  void onDraw(World& world) override;
  void onSceneUnloading(Scene& /*scene*/) override { clear(); }

 private:
  void add(DebugShape s, float duration);
  World* world_;
  std::vector<DebugShape> shapes_;
  bool overflowLogged_ = false;
};

}  // namespace engine
