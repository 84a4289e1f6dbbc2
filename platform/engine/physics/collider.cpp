// Collider components: keep one physics-library collider in step with the object's transform, layer and body.
#include "platform/engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/physics/physics_system.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"

namespace engine {

// Each component owns at most one handle in the physics world, kept through disabling until it is
// destroyed. Subclasses supply an unscaled local shape; the base class scales it, picks static,
// kinematic or dynamic from the Rigidbody, and remembers the last transform version, layer, scale,
// kind and mass it handed over, so unchanged ones are not sent again. Poses go to the library in
// syncFromObject and come back in writeBack, for dynamic bodies alone. Until the first onEnable
// sets system_, setters merely store their values, and createBody picks them up later.
const MethodTable& Collider::staticMethods() {
  static const MethodTable t(&Component::staticMethods());
  return t;
}
// Asking for the parent's table as the argument makes sure it is built first, whichever class is
// used first.
const MethodTable& BoxCollider::staticMethods() {
  static const MethodTable t(&Collider::staticMethods());
  return t;
}
const MethodTable& SphereCollider::staticMethods() {
  static const MethodTable t(&Collider::staticMethods());
  return t;
}
const MethodTable& CapsuleCollider::staticMethods() {
  static const MethodTable t(&Collider::staticMethods());
  return t;
}
const MethodTable& MeshCollider::staticMethods() {
  static const MethodTable t(&Collider::staticMethods());
  return t;
}

// The library collider is released in onDestroy, which the world runs for every component that woke.
Collider::~Collider() = default;

void Collider::setTrigger(bool trigger) {
  trigger_ = trigger;
  if (system_ && !handle_.isNull()) system_->physicsWorld().setTrigger(handle_, trigger);
}

void Collider::setCenter(const glm::vec3& center) {
  center_ = center;
  shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  for (Rigidbody* rb : gameObject().getComponents<Rigidbody>()) {
    // Skipping these makes wantedKind treat an object whose only Rigidbody is gone_ as static.
    if (!rb->gone_) return rb;
  }
  return nullptr;
}

void Collider::shapeChanged() {
  if (!system_) return;
  // An enabled collider can lack a body, for instance a mesh collider without vertices; giving it
  // a mesh creates the body here. A disabled one waits for onEnable.
  if (handle_.isNull()) {
    if (isActiveAndEnabled()) createBody();
    return;
  }
  // Uses the last synced scale; a newer one on the transform is picked up by syncFromObject.
  system_->physicsWorld().setShape(handle_, scaledShape(scale_));
}

physics::ShapeDef Collider::scaledShape(const glm::vec3& scale) const {
  physics::ShapeDef s = localShape();
  const glm::vec3 a = glm::abs(scale);
  // The offset keeps the sign of the scale while the sizes use its absolute value. With scale (-2,
  // 1, 1), a centre of (1, 0, 0) moves to (-2, 0, 0) and a half extent of 0.5 on x becomes 1.
  s.center = center_ * scale;
  s.halfExtents *= a;
  // Round shapes cannot stretch unevenly, so one factor is chosen for the radius. With scale (1,
  // 3, 2), a sphere of radius 0.5 grows to 1.5; a capsule of radius 0.5 and height 2 gets radius 1
  // and height 6.
  switch (s.type) {
    case physics::ShapeType::Sphere:
      s.radius *= std::max({a.x, a.y, a.z});
      break;
    case physics::ShapeType::Capsule:
      s.radius *= std::max(a.x, a.z);
      s.height *= a.y;
      break;
    case physics::ShapeType::Mesh:
      for (glm::vec3& v : s.vertices) v *= scale;
      break;
    // Nothing left to do, as the half extents were scaled above.
    case physics::ShapeType::Box:
      break;
  }
  return s;
}

physics::BodyKind Collider::wantedKind(float& mass) const {
  // Stays 0 for static and kinematic bodies, matching what mass_ holds for them, so refreshBody
  // sees no change where there is none.
  mass = 0.0f;
  const Rigidbody* rb = attachedRigidbody();
  if (!rb) return physics::BodyKind::Static;
  // Only the first collider of the object carries the simulated body; the others ride along.
  if (rb->isKinematic() || gameObject().getComponent<Collider>() != this) return physics::BodyKind::Kinematic;
  mass = rb->mass();
  return physics::BodyKind::Dynamic;
}

void Collider::createBody() {
  physics::ShapeDef local = localShape();
  // A mesh collider waits for its mesh.
  if (local.type == physics::ShapeType::Mesh && local.vertices.empty()) return;
  const Transform& t = transform();
  scale_ = t.lossyScale();
  physics::ColliderDef def;
  def.shape = scaledShape(scale_);
  def.pose = {t.position(), t.rotation()};
  def.kind = wantedKind(def.mass);
  // The library is given a mass of 1 for bodies that are not simulated, while mass_ below records
  // 0.
  if (def.kind != physics::BodyKind::Dynamic) def.mass = 1.0f;
  def.trigger = trigger_;
  def.layer = gameObject().layer();
  // This component's address as a number, meaningful only until onDestroy removes the library
  // collider.
  def.userValue = reinterpret_cast<uintptr_t>(this);
  handle_ = system_->physicsWorld().createCollider(def);
  // The handle stays null after a failure, so the next shape change while enabled, or the next
  // onEnable, tries again.
  if (handle_.isNull()) {
    logError("physics: no collider for '" + gameObject().path() + "' (see the line above)");
    return;
  }
  kind_ = def.kind;
  mass_ = def.kind == physics::BodyKind::Dynamic ? def.mass : 0.0f;
  // Records the version just used, so the next sync does not send the same pose again.
  syncedVersion_ = t.version();
  syncedLayer_ = def.layer;
  applyIgnores();
}

void Collider::applyIgnores() {
  // Dead references are dropped first because the loop dereferences the rest. A partner without a
  // body is skipped: the pair is in its list as well and is applied when its own body is created.
  std::erase_if(ignored_, [](const Ref<Collider>& r) { return !r; });
  for (const Ref<Collider>& r : ignored_) {
    if (!r->handle_.isNull()) system_->physicsWorld().ignoreCollision(handle_, r->handle_, true);
  }
}

void Collider::refreshBody() {
  if (!system_ || handle_.isNull()) return;
  float mass = 0.0f;
  const physics::BodyKind kind = wantedKind(mass);
  if (kind == kind_ && mass == mass_) return;
  system_->physicsWorld().setBodyKind(handle_, kind, kind == physics::BodyKind::Dynamic ? mass : 1.0f);
  kind_ = kind;
  mass_ = mass;
}

void Collider::syncFromObject() {
  if (handle_.isNull()) return;
  physics::PhysicsWorld& w = system_->physicsWorld();
  const int layer = gameObject().layer();
  // Tested apart from the transform version, so a layer change also gets through on an object that
  // has not moved.
  if (layer != syncedLayer_) {
    w.setLayer(handle_, layer);
    syncedLayer_ = layer;
  }
  const Transform& t = transform();
  const uint64_t version = t.version();
  if (version == syncedVersion_) return;
  syncedVersion_ = version;
  const glm::vec3 scale = t.lossyScale();
  // Rebuilding the shape is kept for real scale changes; moving or turning sends just the pose.
  // Since scale_ is left alone below the threshold, small steps add up and are caught once their
  // sum exceeds 1e-6.
  if (glm::any(glm::greaterThan(glm::abs(scale - scale_), glm::vec3(1e-6f)))) {
    scale_ = scale;
    w.setShape(handle_, scaledShape(scale));
  }
  w.setPose(handle_, {t.position(), t.rotation()});
}

bool Collider::writeBack() {
  if (handle_.isNull() || kind_ != physics::BodyKind::Dynamic) return false;
  const physics::Pose p = system_->physicsWorld().pose(handle_);
  Transform& t = transform();
  const uint64_t before = t.version();
  t.setPositionAndRotation(p.position, p.rotation);
  // Takes over the version the write produced; otherwise syncFromObject would send the simulated
  // pose straight back to the library.
  syncedVersion_ = t.version();
  return syncedVersion_ != before;
}

void Collider::onEnable() {
  system_ = &PhysicsSystem::of(world());
  if (handle_.isNull()) {
    createBody();
  } else {
    // It may have moved while it was out of the simulation.
    syncedVersion_ = 0;
    // Runs before enabling, so the collider does not re-enter the simulation at its old pose.
    syncFromObject();
    system_->physicsWorld().setEnabled(handle_, true);
  }
  // Done even when no body could be made, as with a mesh collider still waiting for its mesh.
  system_->add(*this);
}

void Collider::onDisable() {
  if (!system_) return;
  system_->remove(*this);
  // The body is only switched off, so enabling again reuses it.
  if (!handle_.isNull()) system_->physicsWorld().setEnabled(handle_, false);
}

void Collider::onDestroy() {
  // A component that was never enabled has no system and so nothing to release.
  if (!system_) return;
  system_->remove(*this);
  system_->physicsWorld().destroyCollider(handle_);
  handle_ = {};
}

void BoxCollider::setSize(const glm::vec3& size) {
  size_ = size;
  shapeChanged();
}

physics::ShapeDef BoxCollider::localShape() const {
  physics::ShapeDef s;
  s.type = physics::ShapeType::Box;
  // Size is a full edge length and the library takes half: an edge of 1 gives 0.5.
  s.halfExtents = size_ * 0.5f;
  return s;
}

void SphereCollider::setRadius(float radius) {
  radius_ = radius;
  shapeChanged();
}

physics::ShapeDef SphereCollider::localShape() const {
  physics::ShapeDef s;
  s.type = physics::ShapeType::Sphere;
  s.radius = radius_;
  return s;
}

void CapsuleCollider::setRadius(float radius) {
  radius_ = radius;
  shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  height_ = height;
  shapeChanged();
}

physics::ShapeDef CapsuleCollider::localShape() const {
  physics::ShapeDef s;
  s.type = physics::ShapeType::Capsule;
  s.radius = radius_;
  s.height = height_;
  return s;
}

void MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  shapeChanged();
}

physics::ShapeDef MeshCollider::localShape() const {
  physics::ShapeDef s;
  s.type = physics::ShapeType::Mesh;
  // Copied because scaledShape multiplies the vertices in place; the originals stay unscaled, so
  // repeated scale changes do not compound.
  s.vertices = vertices_;
  s.indices = indices_;
  return s;
}

}  // namespace engine
