// Physics queries for components: rays, all hits, sphere casts, line casts, overlap spheres and ignore pairs, in the
// current world, returning the collider components and objects hit.
#pragma once

#include <limits>
#include <vector>

#include "platform/engine/physics/physics_types.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// Valid during the frame it was returned in.
struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;

  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

using QueryTriggers = physics::TriggerQuery;

// Queries run against the current world's physics system and see the poses of the last sync (the physics phase, or
// a collider's creation); a world without colliders answers nothing. Layer masks hold one bit per layer (0..31).
class Physics {
 public:
  static constexpr uint32_t kDefaultRaycastLayers = physics::kDefaultRaycastLayers;  // all but layer 2
  static constexpr uint32_t kAllLayers = physics::kAllLayers;
  static constexpr int kIgnoreRaycastLayer = physics::kIgnoreRaycastLayer;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggers triggers = QueryTriggers::Collide);
  // Every collider on the ray once, in the order the query returned them (not sorted by distance).
  static std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                                            QueryTriggers triggers = QueryTriggers::Collide);
  static bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::Collide);
  static bool linecast(const glm::vec3& from, const glm::vec3& to, RaycastHit& hit,
                       uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
  static bool linecast(const glm::vec3& from, const glm::vec3& to, uint32_t layerMask = kDefaultRaycastLayers);
  // Colliders whose shapes overlap the sphere, once each, in the order the query returned them.
  static std::vector<Collider*> overlapSphere(const glm::vec3& centre, float radius, uint32_t layerMask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide);
  // Stops (or restarts) collisions and trigger entries between the two; kept while both exist, also across
  // deactivation.
  static void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
};

}  // namespace engine
