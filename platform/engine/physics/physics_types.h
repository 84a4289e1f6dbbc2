// Plain types of the physics library: handles, definitions, query filters and hits (no Bullet types here).
#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::physics {

inline constexpr int kLayerCount = 32;
// Colliders on this layer are skipped by queries that use kDefaultRaycastLayers.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr uint32_t kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);
// Longer queries are clamped to this length (m); beyond it float hit fractions lose millimetre precision.
inline constexpr float kMaxQueryDistance = 10000.0f;

inline constexpr uint32_t layerBit(int layer) { return 1u << (static_cast<uint32_t>(layer) & 31u); }

// Generation-checked reference to a collider; a default-constructed handle is invalid.
struct ColliderHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 = never valid

  bool isNull() const { return generation == 0; }
  friend bool operator==(const ColliderHandle&, const ColliderHandle&) = default;
};

enum class ShapeType { Box, Sphere, Capsule, Mesh };

struct ShapeDef {
  ShapeType type = ShapeType::Box;
  glm::vec3 halfExtents{0.5f};  // Box, m, each > 0
  float radius = 0.5f;          // Sphere and Capsule, m, > 0
  float height = 2.0f;  // Capsule: total height along local y, caps included, m; raised to 2 × radius if smaller
  // Mesh: static triangle mesh in the collider's local frame; three indices per triangle, each < vertices.size().
  // Only static and kinematic colliders may use it.
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;
  glm::vec3 center{0.0f};  // offset of the shape from the collider's pose, in its local frame, m
};

enum class BodyKind {
  Static,     // never moves by itself; moved only by setPose (rare: every move refits the broadphase)
  Kinematic,  // moved by setPose every frame; pushes dynamic bodies, is not pushed
  Dynamic,    // simulated; reports the simulated pose
};

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct ColliderDef {
  ShapeDef shape;
  Pose pose;
  BodyKind kind = BodyKind::Static;
  float mass = 1.0f;  // kg, Dynamic only, > 0
  // A trigger has no contact response: bodies pass through it and it reports who entered.
  bool trigger = false;
  int layer = 0;             // 0..31, matched against query layer masks
  uint64_t userValue = 0;    // opaque to the library; the owner uses it to find itself from a hit
  float friction = 0.5f;     // ≥ 0
  float restitution = 0.0f;  // 0..1
  bool enabled = true;       // a disabled collider takes no part in the simulation or in queries
};

// Whether a query reports trigger colliders.
enum class TriggerQuery { Collide, Ignore };

struct QueryFilter {
  uint32_t layerMask = kDefaultRaycastLayers;  // a collider is considered when its layer's bit is set
  TriggerQuery triggers = TriggerQuery::Collide;
  // A query made on behalf of this collider skips it and (with excludeIgnored) every collider it ignores
  // collisions with.
  ColliderHandle exclude;
  // Movement sweeps keep this on: what a body may pass through is not in its way. Shots and use rays turn it off,
  // so an NPC the player walks through can still be shot and used.
  bool excludeIgnored = true;
};

struct RaycastHit {
  ColliderHandle collider;
  uint64_t userValue = 0;
  glm::vec3 point{0.0f};   // world, m
  glm::vec3 normal{0.0f};  // world, unit, facing the query
  float distance = 0.0f;   // from the query's origin along its direction, m
};

struct OverlapHit {
  ColliderHandle collider;
  uint64_t userValue = 0;
};

// A trigger and a collider (`other`) that began to overlap, stopped, or overlap (see the PhysicsWorld lists).
struct TriggerEvent {
  ColliderHandle trigger;
  ColliderHandle other;
  uint64_t triggerUserValue = 0;
  uint64_t otherUserValue = 0;
};

}  // namespace engine::physics
