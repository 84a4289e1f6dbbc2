// First-person gun motion, muzzle flash, third-person hiding and the aiming field of view.
#include "platform/kit/kit_view_model.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/random.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/kit_weapon_holder.h"

namespace kit {

// Places the gun each frame by layering aim, recoil and reload over its rest pose, after the
// frame's updates have run. The weapon's shot count, shot time and reload flag drive the motion,
// and the player's zoom drives the aim blend. That blend also sets the camera's field of view,
// whose own value is captured once and given back when the gun is disabled. Last, the meshes and
// flash are hidden for third person or the scope.
const engine::MethodTable& KitViewModel::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

void KitViewModel::start() {
  weapon_ = gameObject().getComponentInParent<KitWeapon>();
  camera_ = gameObject().getComponentInParent<engine::Camera>();
  // Shots fired before this point must not set off a flash.
  if (const KitWeapon* w = weapon_.get()) shotsSeen_ = w->shotsFired;
  transform().setLocalPosition(restPosition);
  if (engine::GameObject* f = muzzleFlash.get()) f->setActive(false);
}

void KitViewModel::onDisable() {
  // Put away: the camera gets its own field of view back.
  if (engine::Camera* cam = camera_.get(); cam != nullptr && baseFov_ > 0.0f) cam->fieldOfView = baseFov_;
  aimBlend = 0.0f;
  reloadStart_ = -1.0f;
  if (engine::GameObject* f = muzzleFlash.get()) f->setActive(false);
}

// The muzzle flash is left out because it is switched on and off as an object by its own timer.
void KitViewModel::showModel(bool show) {
  for (engine::MeshRenderer* r : gameObject().getComponentsInChildren<engine::MeshRenderer>(true))
    if (r->gameObject().id() != (muzzleFlash ? muzzleFlash->id() : 0)) r->visible = show;
}

void KitViewModel::lateUpdate() {
  const KitWeapon* w = weapon_.get();
  if (w == nullptr) return;
  const float now = world().time().time();
  const float dt = world().time().deltaTime();
  const KitWeaponHolder* h = w->holder();
  const KitPlayer* p = h != nullptr ? h->player.get() : nullptr;

  // Aim: the blend follows the player's zoom.
  const float target = p != nullptr && p->zoomed && !w->reloading ? 1.0f : 0.0f;
  aimBlend += std::clamp(target - aimBlend, -aimSpeed * dt, aimSpeed * dt);
  if (engine::Camera* cam = camera_.get()) {
    // Negative means not captured yet; it must be read before the first write below, or a zoomed
    // value would be taken for the base.
    if (baseFov_ < 0.0f) baseFov_ = cam->fieldOfView;
    // Smooths both ends of the linear blend: 0.25 becomes 0.156, while 0, 0.5 and 1 stay as they
    // are.
    const float t = aimBlend * aimBlend * (3.0f - 2.0f * aimBlend);
    cam->fieldOfView = baseFov_ + (zoomFov - baseFov_) * t;
  }

  // A shot: the flash and the kick.
  if (w->shotsFired != shotsSeen_) {
    // Catching up with the count gives one flash for several shots in the same frame.
    shotsSeen_ = w->shotsFired;
    flashUntil_ = now + flashTime;
    if (engine::GameObject* f = muzzleFlash.get()) {
      // A different twist and size each time, so fast fire does not strobe one shape.
      engine::Random& rng = engine::random();
      f->transform().setLocalRotation(engine::math::euler(0.0f, 0.0f, rng.range(0.0f, 360.0f)));
      const float s = rng.range(0.8f, 1.25f);
      f->transform().setLocalScale({0.09f * s, 0.09f * s, 0.16f * s});
    }
  }
  const float sinceShot = now - w->shotStartTime;
  // Full at the moment of the shot, then fading; a weapon that has not fired gives no kick.
  const float kick = w->shotsFired > 0 && sinceShot >= 0.0f ? std::exp(-recoilReturn * sinceShot) : 0.0f;

  // A reload: down, turned over and back up across the reload time.
  if (w->reloading && reloadStart_ < 0.0f) reloadStart_ = now;
  // Clearing the start lets the next reload begin its motion from the top.
  if (!w->reloading) reloadStart_ = -1.0f;
  float reload = 0.0f;
  if (reloadStart_ >= 0.0f) {
    // The floor of 0.05 s avoids dividing by zero for a weapon with no reload time.
    const float u = std::clamp((now - reloadStart_) / std::max(w->reloadTime, 0.05f), 0.0f, 1.0f);
    // Half a sine wave: 0 at the start, 1 halfway, 0 again at the end.
    reload = std::sin(u * static_cast<float>(M_PI));
  }

  const float t = aimBlend * aimBlend * (3.0f - 2.0f * aimBlend);
  glm::vec3 pos = restPosition + (aimPosition - restPosition) * t;
  // Aiming steadies the gun: at full aim the push back is halved and the pitch kick below drops to
  // 40 percent.
  pos.z -= recoilBack * kick * (1.0f - 0.5f * t);
  pos.y -= reloadDip * reload;
  transform().setLocalPosition(pos);
  transform().setLocalRotation(
      engine::math::euler(-recoilPitch * kick * (1.0f - 0.6f * t) + 20.0f * reload, 0.0f, reloadRoll * reload));

  const PlayerCameraLink* cam = hooks::playerCamera();
  hiddenForThirdPerson = cam != nullptr && cam->isThirdPersonActive() && !cam->isAimFirstPerson();
  showModel(!hiddenForThirdPerson && !scopedIn());
  if (engine::GameObject* f = muzzleFlash.get())
    f->setActive(!hiddenForThirdPerson && !scopedIn() && now < flashUntil_);
}

}  // namespace kit
