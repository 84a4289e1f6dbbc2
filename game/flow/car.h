// The survival arena's vehicle: it drives round its route at a steady speed and carries the player.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"

namespace game {

// The route is a closed loop: the points in order, the last leading back to the first. The car keeps to the
// route's points on the ground and turns to face the way it goes, easing round the corners. It moves on game
// time, so it stands still while the time scale is 0 (pause, the revive offer). Its object should carry a
// kinematic Rigidbody under its colliders, so what it meets sees it move.
class Car : public engine::Component {
  QV_COMPONENT(Car)

 public:
  // --- set on the scene object ---
  std::vector<glm::vec3> route;  // world positions, m; fewer than two leave the car where it stands
  float speed = 3.0f;            // m/s along the route, >= 0
  float turnSpeed = 120.0f;      // degrees per second it turns towards the way it goes

  // --- state ---
  int segment = 0;                // the route leg being driven: from route[segment] to the next point
  float along = 0.0f;             // m driven along that leg
  float distanceDriven = 0.0f;    // m since the start
  int laps = 0;                   // times it passed the first point again

  // Where the car would be after `distance` m from the route's first point (laps wrap round).
  glm::vec3 pointAt(float distance) const;
  // The length of one lap, m.
  float lapLength() const;

 protected:
  void start() override;
  void update() override;

 private:
  float headingYaw_ = 0.0f;  // degrees, about +y; 0 faces +z
};

}  // namespace game
