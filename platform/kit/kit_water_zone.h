// A body of water: a box volume the player swims in, with its surface at the top of the box.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"

namespace kit {

// Adds a trigger BoxCollider of `size` when its object has no collider, so other systems see the volume too.
// The motor asks the enabled zones whether a point is in water.
class KitWaterZone : public engine::Component {
  QV_COMPONENT(KitWaterZone)

 public:
  glm::vec3 size{10.0f, 2.0f, 10.0f};  // full extents in the object's local frame, m
  glm::vec3 center{0.0f};              // offset of the box in the object's local frame, m

  // Whether `point` is inside the box; `surfaceY` is the world height of the top of the box above it.
  bool contains(const glm::vec3& point, float& surfaceY) const;
  // Any enabled zone in the current world.
  static bool anyContains(const glm::vec3& point, float& surfaceY);

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace kit
