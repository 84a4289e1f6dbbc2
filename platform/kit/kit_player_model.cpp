// The third-person body model: visibility with the camera mode, yaw with the movement.
#include "platform/kit/kit_player_model.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/engine/base/log.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_motor.h"

namespace kit {

const engine::MethodTable& KitPlayerModel::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

void KitPlayerModel::start() {
  if (!player) player = world().findObjectOfType<KitPlayer>();
  if (engine::GameObject* model = modelObj.get()) {
    modelYaw = model->transform().eulerAngles().y;
    if (model == &gameObject()) engine::logWarning("KitPlayerModel: modelObj is its own object; it is never hidden");
  }
  if (PlayerCameraLink* cam = hooks::playerCamera()) {
    cam->setPlayerModelObj(modelObj.get());
    cam->setConstantLooking(constantLooking);
  }
  showModel(false);
}

void KitPlayerModel::showModel(bool show) {
  modelVisible = show;
  engine::GameObject* model = modelObj.get();
  if (model != nullptr && model != &gameObject() && model->activeSelf() != show) model->setActive(show);
}

void KitPlayerModel::lateUpdate() {
  const engine::Time& time = world().time();
  PlayerCameraLink* cam = hooks::playerCamera();
  if (cam != nullptr) cam->setConstantLooking(constantLooking);
  const float now = time.time();
  bool show = false;
  if (cam != nullptr) {
    // Shown from the toggle press on, so the body is there as the camera pulls out.
    show = cam->isThirdPersonActive() || (now >= cam->getTpPressTime() && now < cam->getTpPressTime() + 0.05f);
  }
  if (!show && modelVisible && now < switchTime + hideDelay) show = true;
  // Aiming from the eye with the camera dropped to first person: the body would fill the view.
  if (cam != nullptr && cam->isAimFirstPerson()) show = false;
  showModel(show);

  engine::GameObject* model = modelObj.get();
  KitPlayer* p = player.get();
  if (model == nullptr || p == nullptr || time.deltaTime() <= 0.0f) return;
  const KitPlayerMotor* motor = p->motor();
  float targetYaw = modelYaw;
  if (motor != nullptr && motor->moving) {
    targetYaw = glm::degrees(std::atan2(motor->velocity.x, motor->velocity.z));
  } else if (motor != nullptr && (constantLooking || p->zoomed)) {
    targetYaw = motor->facingYaw();
  }
  modelYaw = engine::math::lerpAngle(modelYaw, targetYaw, turnSpeed * time.deltaTime());
  model->transform().setRotation(engine::math::euler(0.0f, modelYaw, 0.0f));
}

}  // namespace kit
