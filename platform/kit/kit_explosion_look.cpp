// The explosion's pieces and their motion.
#include "platform/kit/kit_explosion_look.h"

#include <algorithm>
#include <cmath>

#include "platform/art/props.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/physics_system.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/kit/collision_layers.h"

namespace kit {

// Builds a short burst of child objects and animates them by age. start() creates the pieces,
// storing a velocity, life, scales and colour for each in pieces_, and lays a separate scorch mark
// where it finds ground. lateUpdate() then moves, scales and fades each piece until its life runs
// out. Ages count from born_, which start() sets, so the pieces share one clock.
const engine::MethodTable& KitExplosionLook::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

void KitExplosionLook::start() {
  born_ = world().time().time();
  engine::Random& rng = engine::random();
  engine::Scene& scene = gameObject().scene();
  const auto piece = [&](const char* name, std::shared_ptr<const engine::Mesh> mesh, const glm::vec4& color,
                         bool unlit) -> engine::GameObject& {
    engine::GameObject& go = scene.createObject(name, &gameObject());
    auto& r = go.addComponent<engine::MeshRenderer>(std::move(mesh), color);
    r.unlit = unlit;
    r.castShadows = false;
    return go;
  };
  // The flash and the fireball at the centre.
  {
    engine::GameObject& f = piece("Flash", art::flashMesh(), {1.0f, 0.95f, 0.7f, 0.9f}, true);
    f.transform().setLocalRotation(engine::math::euler(rng.range(0.0f, 90.0f), rng.range(0.0f, 360.0f), 0.0f));
    pieces_.push_back({f, glm::vec3(0.0f), 0.12f, size * 0.8f, size * 1.4f, {1.0f, 0.95f, 0.7f, 0.9f}, false});
    engine::GameObject& b = piece("Fireball", art::puffMesh(), {1.0f, 0.55f, 0.12f, 0.9f}, true);
    pieces_.push_back({b, {0.0f, 1.0f, 0.0f}, fireTime, size * 0.3f, size, {1.0f, 0.55f, 0.12f, 0.9f}, false});
  }
  for (int i = 0; i < 5; ++i) {
    engine::GameObject& s = piece("Smoke", art::puffMesh(), {0.25f, 0.24f, 0.23f, 0.7f}, false);
    const glm::vec3 drift{rng.range(-0.8f, 0.8f), rng.range(1.2f, 2.4f), rng.range(-0.8f, 0.8f)};
    // Starts each puff a fifth of a second along its own drift, so the five do not begin at one
    // point.
    s.transform().setLocalPosition(drift * 0.2f);
    pieces_.push_back({s, drift, smokeTime * rng.range(0.7f, 1.0f), size * 0.25f, size * 0.8f,
                       {0.25f, 0.24f, 0.23f, 0.7f}, false});
  }
  for (int i = 0; i < embers; ++i) {
    engine::GameObject& e = piece("Ember", art::sparkMesh(), {1.0f, 0.7f, 0.25f, 1.0f}, true);
    // The upward part is at least 0.3, so the vector has a length to normalize and every ember
    // leaves upwards, at 5 to 11 m/s.
    const glm::vec3 v =
        glm::normalize(glm::vec3(rng.range(-1.0f, 1.0f), rng.range(0.3f, 1.2f), rng.range(-1.0f, 1.0f))) *
        rng.range(5.0f, 11.0f);
    pieces_.push_back({e, v, rng.range(0.5f, 0.9f), 0.06f, 0.03f, {1.0f, 0.7f, 0.25f, 1.0f}, true});
  }
  for (Piece& p : pieces_) p.go->transform().setLocalScale(glm::vec3(p.startScale));

  // A scorch mark where the blast meets the ground below it.
  engine::physics::QueryFilter filter;
  filter.layerMask = kit::layerBit(kit::kPropsLayer);  // the ground and level geometry
  filter.triggers = engine::physics::TriggerQuery::Ignore;
  engine::physics::RaycastHit hit;
  // The ray starts 0.5 m above the centre, so a blast at ground level still finds the ground, and
  // it reaches 3.5 m below the centre; a higher burst leaves no mark.
  if (auto* physics = world().system<engine::PhysicsSystem>();
      physics != nullptr &&
      physics->physicsWorld().raycast(transform().position() + glm::vec3(0, 0.5f, 0), {0, -1, 0}, 4.0f, hit, filter)) {
    engine::GameObject& mark = scene.createObject("Scorch");
    mark.transform().setPosition(hit.point + hit.normal * 0.01f);
    // Turns the mark's facing axis into the ground, then rolls it about that axis by a random
    // angle so that repeated marks differ.
    mark.transform().setRotation(engine::math::lookRotation(-hit.normal, engine::math::kForward) *
                                 engine::math::euler(0.0f, 0.0f, rng.range(0.0f, 360.0f)));
    mark.transform().setLocalScale({size * 0.9f, size * 0.9f, size * 0.9f});
    auto& r = mark.addComponent<engine::MeshRenderer>(art::flashMesh(), glm::vec4(0.03f, 0.03f, 0.03f, 0.75f));
    r.castShadows = false;
    world().destroy(mark, scorchLifetime);
  }
}

void KitExplosionLook::lateUpdate() {
  const float age = world().time().time() - born_;
  const float dt = world().time().deltaTime();
  for (Piece& p : pieces_) {
    engine::GameObject* go = p.go.get();
    if (go == nullptr) continue;
    // Share of the piece's life used up, from 0 to 1; the floor on life keeps a zero from being
    // divided by.
    const float u = std::clamp(age / std::max(p.life, 1e-3f), 0.0f, 1.0f);
    if (u >= 1.0f) {
      if (go->activeSelf()) go->setActive(false);
      continue;
    }
    if (p.gravity) p.velocity.y -= 9.81f * dt;
    // The factor depends on elapsed time, so two frames of 0.01 s slow a piece as much as one of
    // 0.02 s.
    p.velocity *= std::exp(-1.5f * dt);  // air slows everything
    go->transform().setPosition(go->transform().position() + p.velocity * dt);
    // Swells quickly, then slowly.
    go->transform().setLocalScale(glm::vec3(p.startScale + (p.endScale - p.startScale) * std::sqrt(u)));
    if (auto* r = go->getComponent<engine::MeshRenderer>()) {
      r->color = p.color;
      // Squaring u holds the fade back: at half its life a piece still has 75% of its starting
      // alpha.
      r->color.w = p.color.w * (1.0f - u * u);
      // Fire darkens to embers as it burns out.
      if (r->unlit) r->color = glm::vec4(glm::mix(glm::vec3(p.color), glm::vec3(0.6f, 0.15f, 0.05f), u), r->color.w);
    }
  }
}

}  // namespace kit
