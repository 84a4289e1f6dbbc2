// Transform hierarchy.
#include "platform/engine/core/transform.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

namespace engine {
namespace {
// Keeps local position, rotation and scale in a parent-child tree and leaves world poses to be
// rebuilt later by refresh(). A setter that changes a local value stores it and calls touch(),
// which takes the next number from this counter, shared by all transforms, and marks the subtree
// dirty. World-space setters convert into the parent's space and go through the local ones.
// Children are plain pointers, so setParent() has to keep both ends of a link in step.
uint64_t& versionCounter() {
  static uint64_t v = 0;
  return v;
}
}  // namespace

void Transform::touch() {
  version_ = ++versionCounter();
  markDirty();
}

void Transform::markDirty() {
  // Stopping here relies on everything below a dirty transform being dirty already, which spares
  // repeated writes another walk of the subtree.
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->markDirty();
}

void Transform::refresh() const {
  // translate * rotate * scale, written out: the rotation's columns scaled, the position last.
  glm::mat4 local = glm::mat4_cast(localRotation_);
  local[0] *= localScale_.x;
  local[1] *= localScale_.y;
  local[2] *= localScale_.z;
  local[3] = glm::vec4(localPosition_, 1.0f);
  if (parent_ == nullptr) {
    world_.matrix = local;
    world_.rotation = localRotation_;
    world_.scale = localScale_;
    world_.version = version_;
  } else {
    const WorldPose& p = parent_->cached();
    world_.matrix = p.matrix * local;
    world_.rotation = glm::normalize(p.rotation * localRotation_);
    world_.scale = p.scale * localScale_;
    // The counter only grows, so the larger number marks the latest change to either: a child at 5
    // under a parent moved at 9 reports 9.
    world_.version = std::max(version_, p.version);
  }
  dirty_ = false;
  inverseKept_ = false;
}

glm::mat4 Transform::worldToLocal() const {
  // Must come before the test below, since a refresh clears inverseKept_.
  const WorldPose& w = cached();
  if (!inverseKept_) {
    inverse_ = glm::inverse(w.matrix);
    inverseKept_ = true;
  }
  return inverse_;
}

// Writing back the value already held (a body at rest is placed every frame) is no change: the version stays, so
// colliders, the world cache and the children are not refreshed for nothing. Compared bit for bit, so -0 replaces 0.
template <class V>
bool sameBits(const V& a, const V& b) {
  return std::memcmp(&a, &b, sizeof(V)) == 0;
}

void Transform::setLocalPosition(const glm::vec3& p) {
  // At version 0 the write goes through even if the value is the same, so the first write always
  // gives a version.
  if (version_ != 0 && sameBits(localPosition_, p)) return;
  localPosition_ = p;
  touch();
}
void Transform::setLocalRotation(const glm::quat& q) {
  const glm::quat n = glm::normalize(q);
  if (version_ != 0 && sameBits(localRotation_, n)) return;
  localRotation_ = n;
  touch();
}
void Transform::setLocalScale(const glm::vec3& s) {
  if (version_ != 0 && sameBits(localScale_, s)) return;
  localScale_ = s;
  touch();
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

void Transform::setPosition(const glm::vec3& p) {
  // Under an unrotated, unscaled parent at x = 10, a world x of 12 is stored as 2.
  setLocalPosition(parent_ != nullptr ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const glm::quat& q) {
  setLocalRotation(parent_ != nullptr ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  setPosition(p);
  setRotation(q);
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 dir = target - position();
  // A target within about a millionth of a unit gives no usable direction, so the rotation stays.
  if (glm::dot(dir, dir) < 1e-12f) return;
  setRotation(math::lookRotation(dir, worldUp));
}

void Transform::rotate(const glm::vec3& eulerDeg, bool worldSpace) {
  const glm::quat r = math::euler(eulerDeg);
  if (worldSpace) {
    // Multiplying on the left turns about the world axes; on the right, as below, about the
    // transform's own.
    setRotation(r * rotation());
  } else {
    setLocalRotation(localRotation_ * r);
  }
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return *t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    // The first child with the name is followed, with no return to a later sibling of the same
    // name if the rest of the path fails.
    for (const Transform* c : cur->children_)
      if (c->owner_->name == part) {
        next = c;
        break;
      }
    if (next == nullptr) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

void Transform::detachChild(Transform* child) { std::erase(children_, child); }

void Transform::setParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  // isChildOf() counts the transform itself, so this also refuses self-parenting; a cycle would
  // keep root() looping forever.
  if (parent != nullptr && parent->isChildOf(*this)) {
    logError("setParent: '" + owner_->name + "' cannot become a child of its own descendant '" + parent->owner_->name +
             "'");
    return;
  }
  // Read the world pose before the links change; afterwards it would be worked out from the new
  // parent.
  const glm::vec3 wp = position();
  const glm::quat wr = rotation();
  const glm::vec3 ws = lossyScale();
  if (parent_ != nullptr) parent_->detachChild(this);
  parent_ = parent;
  markDirty();
  if (parent_ != nullptr) parent_->children_.push_back(this);
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    const glm::vec3 ps = parent_ != nullptr ? parent_->lossyScale() : glm::vec3(1.0f);
    // A world scale of 6 under a parent scale of 2 becomes 3 locally; an axis where the parent is
    // 0 keeps the world value, avoiding a division by zero.
    setLocalScale(
        {ps.x != 0.0f ? ws.x / ps.x : ws.x, ps.y != 0.0f ? ws.y / ps.y : ws.y, ps.z != 0.0f ? ws.z / ps.z : ws.z});
  } else {
    // The local values stay, but the world pose may differ under the new parent, so it needs a new
    // version.
    touch();
  }
  owner_->parentChanged();
}

}  // namespace engine
