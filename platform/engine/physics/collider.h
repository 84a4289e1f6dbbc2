// Collider components: the box, sphere, capsule or triangle-mesh shape a scene object has in physics.
//
// A collider enters the simulation when it is enabled on an active object and leaves it when disabled or when its
// object is deactivated (it comes back, at the object's current pose, when enabled and active again). Its layer is
// its object's layer; its pose and scale follow the object's transform. Without a Rigidbody on its object it is
// static (moving the object moves it, but it never raises trigger events with another static collider). With a
// Rigidbody, the first collider on the object is the body (kinematic or simulated); further colliders on that object
// follow the object as kinematic shapes.
#pragma once

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/physics/physics_types.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
  QV_COMPONENT(Collider)

 public:
  ~Collider() override;

  // A trigger lets bodies pass and calls onTriggerEnter on its object's components for each collider that enters.
  bool isTrigger() const { return trigger_; }
  void setTrigger(bool trigger);
  // Offset of the shape from the object's origin, in the object's local frame (scaled with it).
  const glm::vec3& center() const { return center_; }
  void setCenter(const glm::vec3& center);

  // The Rigidbody on this collider's object, if any.
  Rigidbody* attachedRigidbody() const;
  // The physics library's handle; null until the collider was first enabled on an active object.
  physics::ColliderHandle handle() const { return handle_; }

 protected:
  Collider() = default;
  // The shape in the object's local frame, before the object's scale is applied.
  virtual physics::ShapeDef localShape() const = 0;
  // Subclasses call this after a size change.
  void shapeChanged();

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsSystem;
  friend class Rigidbody;
  friend class Physics;

  physics::ShapeDef scaledShape(const glm::vec3& scale) const;
  physics::BodyKind wantedKind(float& mass) const;
  void createBody();
  // Body kind again after a Rigidbody appeared, changed or went.
  void refreshBody();
  // Pose, scale and layer from the object, when they changed since the last sync.
  void syncFromObject();
  // Simulated pose back into the transform (dynamic bodies only).
  bool writeBack();  // true when it moved the object
  void applyIgnores();

  PhysicsSystem* system_ = nullptr;
  physics::ColliderHandle handle_;
  bool trigger_ = false;
  glm::vec3 center_{0.0f};
  glm::vec3 scale_{1.0f};
  uint64_t syncedVersion_ = 0;
  int syncedLayer_ = 0;
  physics::BodyKind kind_ = physics::BodyKind::Static;
  float mass_ = 0.0f;
  size_t systemIndex_ = static_cast<size_t>(-1);  // place in the system's list while enabled
  std::vector<Ref<Collider>> ignored_;            // ignore pairs, re-applied whenever a body is created
};

class BoxCollider final : public Collider {
  QV_COMPONENT(BoxCollider)

 public:
  explicit BoxCollider(const glm::vec3& size = glm::vec3(1.0f)) : size_(size) {}
  // Full edge lengths in the object's local frame, m, each > 0.
  const glm::vec3& size() const { return size_; }
  void setSize(const glm::vec3& size);

 protected:
  physics::ShapeDef localShape() const override;

 private:
  glm::vec3 size_;
};

class SphereCollider final : public Collider {
  QV_COMPONENT(SphereCollider)

 public:
  explicit SphereCollider(float radius = 0.5f) : radius_(radius) {}
  // m, > 0; scaled by the largest axis of the object's scale.
  float radius() const { return radius_; }
  void setRadius(float radius);

 protected:
  physics::ShapeDef localShape() const override;

 private:
  float radius_;
};

// Upright along the object's local y axis.
class CapsuleCollider final : public Collider {
  QV_COMPONENT(CapsuleCollider)

 public:
  explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f) : radius_(radius), height_(height) {}
  // m, > 0; scaled by the larger of the object's x and z scale.
  float radius() const { return radius_; }
  // Total height, caps included, m; at least 2 × radius. Scaled by the object's y scale.
  float height() const { return height_; }
  void setRadius(float radius);
  void setHeight(float height);

 protected:
  physics::ShapeDef localShape() const override;

 private:
  float radius_;
  float height_;
};

// A triangle mesh in the object's local frame. On a simulated Rigidbody it collides as its convex hull.
// Rays hit its triangles from the front only (counter-clockwise when seen from the front).
class MeshCollider final : public Collider {
  QV_COMPONENT(MeshCollider)

 public:
  MeshCollider() = default;
  MeshCollider(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices)
      : vertices_(std::move(vertices)), indices_(std::move(indices)) {}
  void setMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices);
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }

 protected:
  physics::ShapeDef localShape() const override;

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace engine
