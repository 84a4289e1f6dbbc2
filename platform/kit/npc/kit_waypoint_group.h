// An ordered list of waypoint transforms that agents patrol along.
#pragma once

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/transform_ref.h"

namespace kit {

class KitWaypointGroup : public engine::Component {
  QV_COMPONENT(KitWaypointGroup)
 public:
  // Patrol order, index 0 first. Left empty in the scene, it is filled from this object's direct
  // children in their order when the component wakes.
  std::vector<engine::TransformRef> waypoints;

  int count() const { return static_cast<int>(waypoints.size()); }
  // The waypoint at zero-based `index`; null when out of range or its object is gone.
  engine::Transform* waypoint(int index) const;
  // Zero-based index of `waypoint` in the list, or -1.
  int indexOf(const engine::Transform* waypoint) const;
  // Rebuilds the list from the direct children (content that adds waypoints after waking calls it).
  void CollectChildren();

 protected:
  void awake() override;
};

}  // namespace kit
