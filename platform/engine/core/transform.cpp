// Transform hierarchy.
#include "platform/engine/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

namespace engine {
namespace {
uint64_t& versionCounter() {
  static uint64_t v = 0;
  return v;
}
}  // namespace

void Transform::touch() { version_ = ++versionCounter(); }

uint64_t Transform::version() const {
  uint64_t v = version_;
  for (const Transform* p = parent_; p != nullptr; p = p->parent_) v = std::max(v, p->version_);
  return v;
}

void Transform::setLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  touch();
}
void Transform::setLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  touch();
}
void Transform::setLocalScale(const glm::vec3& s) {
  localScale_ = s;
  touch();
}

glm::mat4 Transform::localToWorld() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                glm::scale(glm::mat4(1.0f), localScale_);
  return parent_ != nullptr ? parent_->localToWorld() * m : m;
}

glm::vec3 Transform::position() const {
  return parent_ != nullptr ? parent_->transformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
  return parent_ != nullptr ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

glm::vec3 Transform::lossyScale() const {
  return parent_ != nullptr ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

void Transform::setPosition(const glm::vec3& p) {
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
  if (glm::dot(dir, dir) < 1e-12f) return;
  setRotation(math::lookRotation(dir, worldUp));
}

void Transform::rotate(const glm::vec3& eulerDeg, bool worldSpace) {
  const glm::quat r = math::euler(eulerDeg);
  if (worldSpace) {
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
  if (parent != nullptr && parent->isChildOf(*this)) {
    logError("setParent: '" + owner_->name + "' cannot become a child of its own descendant '" + parent->owner_->name +
             "'");
    return;
  }
  const glm::vec3 wp = position();
  const glm::quat wr = rotation();
  const glm::vec3 ws = lossyScale();
  if (parent_ != nullptr) parent_->detachChild(this);
  parent_ = parent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    const glm::vec3 ps = parent_ != nullptr ? parent_->lossyScale() : glm::vec3(1.0f);
    setLocalScale(
        {ps.x != 0.0f ? ws.x / ps.x : ws.x, ps.y != 0.0f ? ws.y / ps.y : ws.y, ps.z != 0.0f ? ws.z / ps.z : ws.z});
  } else {
    touch();
  }
  owner_->parentChanged();
}

}  // namespace engine
