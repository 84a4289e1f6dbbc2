// Position, rotation and scale of a scene object in a parent-child hierarchy.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"

namespace engine {

class GameObject;

// Every GameObject owns exactly one Transform; it is never created or destroyed on its own.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }

  // Local values, relative to the parent (or to the world for a root).
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalPosition(const glm::vec3& p);
  void setLocalRotation(const glm::quat& q);
  void setLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const { return math::eulerAngles(localRotation_); }
  void setLocalEulerAngles(const glm::vec3& deg) { setLocalRotation(math::euler(deg)); }

  // World values, cached: a change marks the transform and its descendants dirty, and the next read
  // recomputes from the nearest clean ancestor, so reads cost the same at any depth.
  glm::vec3 position() const { return glm::vec3(cached().matrix[3]); }
  glm::quat rotation() const { return cached().rotation; }
  glm::vec3 lossyScale() const { return cached().scale; }
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& q);
  void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  glm::vec3 eulerAngles() const { return math::eulerAngles(rotation()); }
  void setEulerAngles(const glm::vec3& deg) { setRotation(math::euler(deg)); }

  glm::vec3 right() const { return rotation() * math::kRight; }
  glm::vec3 up() const { return rotation() * math::kUp; }
  glm::vec3 forward() const { return rotation() * math::kForward; }

  glm::mat4 localToWorld() const { return cached().matrix; }
  glm::mat4 worldToLocal() const;  // kept until the world pose changes
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 transformDirection(const glm::vec3& local) const { return rotation() * local; }
  glm::vec3 inverseTransformDirection(const glm::vec3& world) const { return glm::inverse(rotation()) * world; }

  void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }
  // Turns so that forward points at `target`, with up as close to `worldUp` as possible.
  void lookAt(const glm::vec3& target, const glm::vec3& worldUp = math::kUp);
  void rotate(const glm::vec3& eulerDeg, bool worldSpace = false);

  // Hierarchy. setParent keeps the world pose when `keepWorld` is true (the usual choice).
  Transform* parent() const { return parent_; }
  void setParent(Transform* parent, bool keepWorld = true);
  Transform& root();
  const std::vector<Transform*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Transform* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  // Finds a descendant by a '/'-separated path of names ("Panels/Home/Play").
  Transform* find(std::string_view path) const;
  bool isChildOf(const Transform& ancestor) const;

  // Moves every time the transform or one of its ancestors changes; lets caches skip work.
  uint64_t version() const { return cached().version; }

 private:
  friend class GameObject;
  friend class World;
  struct WorldPose {
    glm::mat4 matrix{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    uint64_t version = 0;
  };
  const WorldPose& cached() const {
    if (dirty_) refresh();
    return world_;
  }
  void refresh() const;
  void markDirty();
  void detachChild(Transform* child);
  void touch();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  uint64_t version_ = 0;
  // Dirty implies every descendant is dirty too, so marking stops at the first dirty child.
  mutable bool dirty_ = true;
  mutable WorldPose world_;
  // The inverse of world_.matrix, made when first asked after each refresh (placing a child by its world position
  // asks its parent for it).
  mutable bool inverseKept_ = false;
  mutable glm::mat4 inverse_{1.0f};
};

}  // namespace engine
