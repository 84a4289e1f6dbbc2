// An ordered list of waypoint transforms that agents patrol along.
#include "platform/kit/npc/kit_waypoint_group.h"

namespace kit {

// Holds a patrol route as an ordered list of transforms, filled from the children on waking if
// empty, and converts between index and transform.
const engine::MethodTable& KitWaypointGroup::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("CollectChildren", &KitWaypointGroup::CollectChildren);
  return t;
}

void KitWaypointGroup::awake() {
  if (waypoints.empty()) CollectChildren();
}

void KitWaypointGroup::CollectChildren() {
  waypoints.clear();
  for (engine::Transform* child : transform().children()) waypoints.emplace_back(child);
}

// Check for null even with a valid index: entries whose object is gone stay in the list.
engine::Transform* KitWaypointGroup::waypoint(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return waypoints[static_cast<size_t>(index)].get();
}

int KitWaypointGroup::indexOf(const engine::Transform* wp) const {
  // Without this, null would match an entry whose object is gone.
  if (wp == nullptr) return -1;
  for (size_t i = 0; i < waypoints.size(); ++i)
    if (waypoints[i].get() == wp) return static_cast<int>(i);
  return -1;
}

}  // namespace kit
