// The survival vehicle: round its route at a steady speed, turning into each leg.
#include "game/flow/car.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"

namespace game {

namespace {

constexpr float kShortestLeg = 1e-3f;  // m; legs shorter than this are passed over

// Height is ignored: +z gives 0 degrees and +x gives 90.
float yawOf(const glm::vec3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

// `from` turned towards `to` by at most `step` degrees, the short way round.
float turnTowards(float from, float to, float step) {
  // Wraps the difference into [-180, 180) as long as to - from is at least -540. From 170 to -170
  // it is -340 + 540 = 200, less 180, so 20 degrees forwards and not 340 back.
  float diff = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
  if (std::abs(diff) <= step) return to;
  return from + (diff > 0.0f ? step : -step);
}

}  // namespace

const engine::MethodTable& Car::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

// Includes the closing leg, so two points 10 m apart make a lap of 20 m.
float Car::lapLength() const {
  if (route.size() < 2) return 0.0f;
  float total = 0.0f;
  for (size_t i = 0; i < route.size(); ++i) total += glm::distance(route[i], route[(i + 1) % route.size()]);
  return total;
}

glm::vec3 Car::pointAt(float distance) const {
  if (route.empty()) return transform().position();
  const float lap = lapLength();
  if (lap < kShortestLeg) return route.front();
  // Negative distances count as 0 and longer ones wrap: 25 m on a 20 m lap is 5 m.
  float left = std::fmod(std::max(0.0f, distance), lap);
  for (size_t i = 0; i < route.size(); ++i) {
    const glm::vec3& a = route[i];
    const glm::vec3& b = route[(i + 1) % route.size()];
    const float leg = glm::distance(a, b);
    // Very short legs are passed over, which also keeps the division away from zero.
    if (left <= leg && leg >= kShortestLeg) return a + (b - a) * (left / leg);
    left -= leg;
  }
  // Reached only if rounding leaves a remainder after the last leg; the loop closes here anyway.
  return route.front();
}

void Car::start() {
  if (route.size() < 2) return;
  segment = 0;
  along = 0.0f;
  transform().setPosition(route[0]);
  // Faces the first leg at once, so the car doesn't begin with a turn.
  headingYaw_ = yawOf(route[1] - route[0]);
  transform().setRotation(engine::math::euler(0.0f, headingYaw_, 0.0f));
}

void Car::update() {
  const float dt = world().time().deltaTime();
  // The lap check also protects the loop below, which would never end on a route whose points all
  // coincide.
  if (route.size() < 2 || dt <= 0.0f || !(speed > 0.0f) || lapLength() < kShortestLeg) return;
  float travel = speed * dt;
  distanceDriven += travel;
  const size_t n = route.size();
  glm::vec3 a = route[static_cast<size_t>(segment) % n];
  glm::vec3 b = route[(static_cast<size_t>(segment) + 1) % n];
  // Carries over into the next legs when a frame's travel passes a corner.
  while (along + travel >= glm::distance(a, b)) {
    // With 10 m legs, 9.5 m along and 1.2 m to travel, 0.5 m finishes this leg and 0.7 m goes into
    // the next. On leaving the loop the leg is longer than the distance along it, so it can't be
    // zero in the division.
    travel -= glm::distance(a, b) - along;
    along = 0.0f;
    segment = static_cast<int>((static_cast<size_t>(segment) + 1) % n);
    if (segment == 0) ++laps;
    a = route[static_cast<size_t>(segment)];
    b = route[(static_cast<size_t>(segment) + 1) % n];
  }
  along += travel;
  const float leg = glm::distance(a, b);
  transform().setPosition(a + (b - a) * (along / leg));
  // Only the heading eases; the position follows the corner exactly. At 120 degrees per second a
  // right-angle turn takes 0.75 s, during which the car already drives along the new leg.
  headingYaw_ = turnTowards(headingYaw_, yawOf(b - a), turnSpeed * dt);
  transform().setRotation(engine::math::euler(0.0f, headingYaw_, 0.0f));
}

}  // namespace game
