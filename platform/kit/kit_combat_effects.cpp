// Shot effects and the combat HUD markers.
#include "platform/kit/kit_combat_effects.h"

#include <algorithm>
#include <cmath>

#include "platform/art/props.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/render_registry.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_view_model.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/kit_weapon_holder.h"

namespace kit {
namespace {

// Watches the current weapon's shot counter and turns each change into tracers, sparks, bullet
// holes and a hit marker. lateUpdate drives it all: showShot reads the weapon's lastTraces and
// spawns objects, updateParticles then moves, fades and destroys the tracers and sparks, and
// updateIndicator points the HUD at the last damage source. Bullet holes live apart from the
// particles, in a ring of slots with a timed removal. Without a RenderRegistry no effect objects
// are made, but shots and hits are still counted and the HUD objects still switch.
engine::MeshRenderer& effectRenderer(engine::GameObject& go, std::shared_ptr<const engine::Mesh> mesh,
                                     const glm::vec4& color, bool unlit) {
  auto& r = go.addComponent<engine::MeshRenderer>(std::move(mesh), color);
  r.unlit = unlit;
  r.castShadows = false;
  return r;
}

}  // namespace

const engine::MethodTable& KitCombatEffects::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

// Slots whose hole has already been destroyed, by its lifetime or along with its surface, read as
// null and are not counted.
int KitCombatEffects::decalCount() const {
  int n = 0;
  for (const auto& d : decals_) n += d ? 1 : 0;
  return n;
}

void KitCombatEffects::start() {
  if (!player) player = gameObject().getComponentInParent<KitPlayer>();
  if (!player) player = world().findObjectOfType<KitPlayer>();
  for (auto* o : {hitMarker.get(), damageIndicator.get(), scopeOverlay.get()})
    if (o != nullptr) o->setActive(false);
  // Damage taken before this point counts as already seen, so it does not raise the indicator.
  if (const KitPlayer* p = player.get()) lastDamageSeen_ = p->lastDamageTime;
}

glm::vec3 KitCombatEffects::muzzleOf(const KitWeapon& weapon) const {
  // The flash marks the barrel's end of the gun in view; without one, a little below and ahead of the eye.
  for (const KitViewModel* v : weapon.gameObject().getComponentsInChildren<KitViewModel>()) {
    // With the first-person gun hidden, the shot has to leave the gun in the body's hand. The
    // offset is in the hand's own frame, so it turns with the hand; with no bodyMuzzle set, the
    // view model's flash is used after all.
    if (v->hiddenForThirdPerson)
      if (const engine::GameObject* hand = bodyMuzzle.get())
        return hand->transform().position() + hand->transform().rotation() * glm::vec3(0.0f, -0.6f, 0.08f);
    if (const engine::GameObject* f = v->muzzleFlash.get()) return f->transform().position();
  }
  const engine::Transform& t = weapon.transform();
  return t.position() + t.forward() * 0.5f - t.up() * 0.12f + t.right() * 0.1f;
}

void KitCombatEffects::spawnTracer(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 d = to - from;
  const float len = glm::length(d);
  if (len < 0.5f) return;
  engine::GameObject& go = gameObject().scene().createObject("Tracer");
  // A thin box along the path's far part: the first metre would sit in the view's face.
  const glm::vec3 dir = d / len;
  // The skipped part shrinks on short paths so that some length remains. For 10 m the box is 9 m
  // long, centred 5.5 m out; for 1 m it is 0.5 m long, centred at 0.75 m.
  const float start = std::min(1.0f, len * 0.5f);
  go.transform().setPosition(from + dir * (start + (len - start) * 0.5f));
  go.transform().setRotation(engine::math::lookRotation(dir));
  go.transform().setLocalScale({tracerWidth, tracerWidth, len - start});
  const glm::vec4 color{1.0f, 0.9f, 0.55f, 0.8f};
  effectRenderer(go, engine::primitiveMesh(engine::PrimitiveShape::Box), color, true);
  particles_.push_back({go, glm::vec3(0.0f), world().time().time(), tracerTime, color, false, true});
}

void KitCombatEffects::spawnSparks(const glm::vec3& at, const glm::vec3& normal, bool flesh) {
  engine::Random& rng = engine::random();
  const float now = world().time().time();
  // Flesh gets half as many, but at least two: sparksPerHit 8 gives 4 puffs, and 3 gives 2 rather
  // than 1.
  const int count = flesh ? std::max(2, sparksPerHit / 2) : sparksPerHit;
  for (int i = 0; i < count; ++i) {
    engine::GameObject& go = gameObject().scene().createObject(flesh ? "HitPuff" : "Spark");
    go.transform().setPosition(at + normal * 0.03f);
    const glm::vec3 jitter{rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f)};
    const glm::vec3 v = glm::normalize(normal + jitter * 0.8f) * rng.range(flesh ? 0.4f : 2.0f, flesh ? 1.2f : 5.0f);
    const float size = flesh ? rng.range(0.06f, 0.12f) : rng.range(0.015f, 0.03f);
    go.transform().setLocalScale(glm::vec3(size));
    const glm::vec4 color = flesh ? glm::vec4(0.45f, 0.05f, 0.04f, 0.9f) : glm::vec4(1.0f, 0.75f, 0.3f, 0.95f);
    effectRenderer(go, flesh ? art::puffMesh() : art::sparkMesh(), color, !flesh);
    // Puffs drift without gravity and last half as long again; sparks fall and keep to sparkTime.
    particles_.push_back({go, v, now, sparkTime * (flesh ? 1.5f : 1.0f), color, !flesh, true});
  }
}

void KitCombatEffects::placeDecal(const glm::vec3& at, const glm::vec3& normal, engine::GameObject* surface) {
  if (maxDecals <= 0 || glm::length(normal) < 1e-4f) return;
  if (decals_.size() < static_cast<size_t>(maxDecals)) decals_.resize(static_cast<size_t>(maxDecals));
  // The slots are reused in turn, so the oldest hole makes way for the newest: with three slots,
  // the fourth hole takes slot 0 and destroys the first.
  engine::Ref<engine::GameObject>& slot = decals_[nextDecal_ % decals_.size()];
  ++nextDecal_;
  if (engine::GameObject* old = slot.get()) world().destroy(*old);
  engine::GameObject& go = gameObject().scene().createObject("BulletHole");
  // The quad faces -z: turn that onto the surface's normal and lift it off the surface a little.
  const glm::vec3 n = glm::normalize(normal);
  // On floors and ceilings the normal is nearly parallel to world up, which would leave the
  // rotation's roll undefined, so forward serves as the up hint there.
  const glm::vec3 up = std::abs(n.y) > 0.9f ? engine::math::kForward : engine::math::kUp;
  go.transform().setPosition(at + n * 0.004f);
  // A random roll about the normal keeps neighbouring holes from looking identical.
  go.transform().setRotation(engine::math::lookRotation(-n, up) *
                             engine::math::euler(0.0f, 0.0f, engine::random().range(0.0f, 360.0f)));
  go.transform().setLocalScale(glm::vec3(decalSize));
  effectRenderer(go, art::quadMesh(), glm::vec4(0.05f, 0.045f, 0.04f, 0.9f), false);
  // Stuck to what it hit, so it moves with a crate and goes when the crate goes.
  // Only under an evenly scaled surface: a stretched wall would shear the mark (walls do not move anyway).
  if (surface != nullptr) {
    const glm::mat4 m = surface->transform().localToWorld();
    // The lengths of the matrix columns are the world scales along each axis. They may differ by
    // less than 1% of the x scale: 1, 1, 1.005 is parented, while 1, 1, 1.02 leaves the hole
    // unparented in the scene.
    const float sx = glm::length(glm::vec3(m[0])), sy = glm::length(glm::vec3(m[1])), sz = glm::length(glm::vec3(m[2]));
    if (std::abs(sx - sy) < 0.01f * sx && std::abs(sx - sz) < 0.01f * sx)
      go.transform().setParent(&surface->transform(), true);
  }
  world().destroy(go, decalLifetime);
  slot = go;
}

void KitCombatEffects::showShot(const KitWeapon& weapon, bool drawing) {
  ++shotsShown;
  bool hurt = false;
  const glm::vec3 muzzle = drawing ? muzzleOf(weapon) : glm::vec3(0.0f);
  for (const ShotTrace& t : weapon.lastTraces) {
    // Gathered before the drawing test, so the hit marker works without rendering too. However
    // many traces hurt something, the shot counts as one marked hit.
    hurt = hurt || t.hurt;
    if (!drawing) continue;
    spawnTracer(muzzle, t.to);
    // A trace that hit nothing still has its tracer, drawn to the trace's end point.
    if (!t.hit) continue;
    spawnSparks(t.to, t.normal, t.hurt);
    if (!t.hurt) placeDecal(t.to, t.normal, t.surface.get());
  }
  if (hurt) {
    ++hitsMarked;
    hitUntil_ = world().time().time() + hitMarkerTime;
  }
}

void KitCombatEffects::updateParticles(float now, float dt) {
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    engine::GameObject* go = p.go.get();
    const float age = now - p.born;
    if (go == nullptr || age >= p.life) {
      if (go != nullptr) world().destroy(*go);
      // The last particle fills the gap, so removal shifts nothing, but the order is not kept. The
      // index stays put because the particle moved here has not been updated yet.
      particles_[i] = std::move(particles_.back());
      particles_.pop_back();
      continue;
    }
    if (p.gravity) p.velocity.y -= 9.81f * dt;
    if (glm::length(p.velocity) > 0.0f) go->transform().setPosition(go->transform().position() + p.velocity * dt);
    // Fades linearly from the starting alpha: a tracer that began at 0.8 is at 0.4 halfway through
    // its life. The stored colour stays unchanged, so the fade does not compound from frame to
    // frame.
    if (p.fades)
      if (auto* r = go->getComponent<engine::MeshRenderer>()) r->color.w = p.color.w * (1.0f - age / p.life);
    ++i;
  }
}

void KitCombatEffects::updateIndicator(float now) {
  const KitPlayer* p = player.get();
  engine::GameObject* ind = damageIndicator.get();
  if (p == nullptr) return;
  // A later damage time marks a new hit. It is noted even when it has no source, but only a hit
  // with a source restarts the display time.
  if (p->lastDamageTime > lastDamageSeen_ + 1e-5f) {
    lastDamageSeen_ = p->lastDamageTime;
    if (p->lastDamageHasSource) indicatorUntil_ = now + indicatorTime;
  }
  if (ind == nullptr) return;
  // Testing the source again hides the indicator early if a hit without a source follows one that
  // had it.
  const bool show = now < indicatorUntil_ && p->lastDamageHasSource;
  if (ind->activeSelf() != show) ind->setActive(show);
  if (!show) return;
  // The attacker's direction in the view's own frame: ahead is up on the screen, right is right.
  const KitWeaponHolder* h = p->weaponHolder();
  const engine::Transform& view = h != nullptr ? h->transform() : p->transform();
  glm::vec3 d = p->lastDamageFrom - view.position();
  glm::vec3 fwd = view.forward();
  d.y = 0.0f;
  fwd.y = 0.0f;
  // With the attacker straight above or below, or the view looking straight up or down, there is
  // no level direction to show, so the indicator keeps its last place.
  if (glm::length(d) < 1e-3f || glm::length(fwd) < 1e-3f) return;
  d = glm::normalize(d);
  fwd = glm::normalize(fwd);
  const glm::vec3 right{fwd.z, 0.0f, -fwd.x};  // left-handed: +z ahead, +x right
  // Zero is ahead and positive is to the right. Facing +z with the attacker towards +x, the angle
  // is 90 degrees and the bar sits at (indicatorRadius, 0); an attacker behind gives 180 degrees
  // and (0, indicatorRadius), below the centre, since y grows downwards here.
  const float a = std::atan2(glm::dot(d, right), glm::dot(d, fwd));
  indicatorAngle = glm::degrees(a);
  if (auto* rect = ind->getComponent<engine::UiRect>()) {
    auto layout = rect->layout.edit();
    layout->position = {std::sin(a) * indicatorRadius, -std::cos(a) * indicatorRadius};
    // A bar lying along the circle: wide above and below the crosshair, tall beside it.
    layout->size = std::abs(std::sin(a)) > 0.7071f ? glm::vec2(14.0f, 90.0f) : glm::vec2(90.0f, 14.0f);
  }
}

void KitCombatEffects::lateUpdate() {
  const float now = world().time().time();
  const float dt = world().time().deltaTime();
  const bool drawing = world().system<engine::RenderRegistry>() != nullptr;
  const KitPlayer* p = player.get();
  const KitWeaponHolder* h = p != nullptr ? p->weaponHolder() : nullptr;
  KitWeapon* w = h != nullptr ? h->currentWeaponComponent() : nullptr;
  // A newly held weapon's count is taken over as it stands; otherwise the shots it fired earlier
  // would show as a new one on switching.
  if (w != lastWeapon_.get()) {
    lastWeapon_ = w;
    lastShots_ = w != nullptr ? w->shotsFired : 0;
  }
  // Tests for a change rather than counting the difference, so several shots within one frame lead
  // to a single showShot with the traces the weapon holds by then.
  if (w != nullptr && w->shotsFired != lastShots_) {
    lastShots_ = w->shotsFired;
    showShot(*w, drawing);
  }
  updateParticles(now, dt);
  if (engine::GameObject* m = hitMarker.get()) {
    const bool show = now < hitUntil_;
    if (m->activeSelf() != show) m->setActive(show);
  }
  updateIndicator(now);
  if (engine::GameObject* s = scopeOverlay.get()) {
    // One scoped view model under the weapon is enough; with no weapon in hand the overlay goes
    // off.
    bool scoped = false;
    if (w != nullptr)
      for (const KitViewModel* v : w->gameObject().getComponentsInChildren<KitViewModel>())
        scoped = scoped || v->scopedIn();
    if (s->activeSelf() != scoped) s->setActive(scoped);
  }
}

}  // namespace kit
