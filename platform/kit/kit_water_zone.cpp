// Water volumes and the point-in-water test the motor uses.
#include "platform/kit/kit_water_zone.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/object.h"
#include "platform/engine/physics/collider.h"

namespace kit {
namespace {

// Keeps a list of the enabled water zones and answers whether a world point lies in one of them
// and how high the water stands there. Zones join the list in onEnable and leave it in onDisable,
// and anyContains() walks it, leaving the box test to contains(). The list is built on first use.
std::vector<engine::Ref<KitWaterZone>>& zones() {
  static std::vector<engine::Ref<KitWaterZone>> list;
  return list;
}

}  // namespace

const engine::MethodTable& KitWaterZone::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

// A collider already on the object is kept as it is; contains() tests against size and center
// either way.
void KitWaterZone::awake() {
  if (gameObject().getComponent<engine::Collider>() == nullptr) {
    auto& box = gameObject().addComponent<engine::BoxCollider>(size);
    box.setCenter(center);
    box.setTrigger(true);
  }
}

void KitWaterZone::onEnable() { zones().emplace_back(this); }

void KitWaterZone::onDisable() {
  auto& list = zones();
  // Entries whose zone no longer exists are dropped in the same pass.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const engine::Ref<KitWaterZone>& z) { return !z || z.get() == this; }),
             list.end());
}

bool KitWaterZone::contains(const glm::vec3& point, float& surfaceY) const {
  const engine::Transform& t = transform();
  // Working in the local frame lets the box follow the object's rotation and scale. Points exactly
  // on a face count as inside.
  const glm::vec3 local = t.inverseTransformPoint(point) - center;
  const glm::vec3 half = size * 0.5f;
  if (std::abs(local.x) > half.x || std::abs(local.y) > half.y || std::abs(local.z) > half.z) return false;
  // The point is lifted to the top face along the local y axis, so a tilted box gives a different
  // height at each spot. surfaceY is written only on success.
  surfaceY = t.transformPoint(glm::vec3(local.x, half.y, local.z) + center).y;
  return true;
}

// Where zones overlap, the one enabled first supplies surfaceY.
bool KitWaterZone::anyContains(const glm::vec3& point, float& surfaceY) {
  for (const auto& ref : zones()) {
    const KitWaterZone* z = ref.get();
    if (z != nullptr && z->isActiveAndEnabled() && z->contains(point, surfaceY)) return true;
  }
  return false;
}

}  // namespace kit
