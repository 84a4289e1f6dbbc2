// The objective's health bar, the respawn zone and the survival kill trigger.
#include "game/flow/zone_triggers.h"

#include "game/flow/survival_mode_manager.h"
#include "game/world/camera/camera_control.h"
#include "game/world/props/explosive_object.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/ui/image.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/npc/kit_npc_damage.h"

namespace game {

const engine::MethodTable& objectveHealth::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

void objectveHealth::start() {
  if (!requireRefs("start", {{"Script1", Script1}})) return;
  initialHitPoints = Script1->hitPoints;
  if (!Player)
    if (const CameraControl* cam = CameraControl::findOnMainCamera(world())) Player = cam->playerTransform;
}

void objectveHealth::update() {
  if (!requireRefs("update", {{"HealthBar", HealthBar}})) return;
  // Once the watched prop is gone or spent, the bar keeps its last positive fill.
  if (const ExplosiveObject* watched = Script1.get();
      watched != nullptr && watched->hitPoints > 0.0f && initialHitPoints > 0.0f)
    HealthBar->setFillAmount(watched->hitPoints / initialHitPoints);
  if (engine::Transform* player = Player.get()) transform().lookAt(player->position());
}

const engine::MethodTable& deathZone::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

void deathZone::start() {
  if (!Player)
    if (engine::GameObject* body = world().findWithTag("Player")) Player = *body;
}

void deathZone::onTriggerEnter(engine::Collider& /*other*/) {
  if (!requireRefs("onTriggerEnter", {{"Player", Player}, {"Player_Postion", Player_Postion}})) return;
  engine::log("Touch");
  const glm::vec3 to = Player_Postion->position();
  // A body the motor walks is moved through the motor, which forgets its fall and the way it was going.
  if (auto* motor = Player->getComponent<kit::KitPlayerMotor>(); motor != nullptr && motor->isActiveAndEnabled()) {
    motor->teleport(to);
  } else {
    Player->transform().setPosition(to);
  }
}

const engine::MethodTable& CollisionDetection::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

void CollisionDetection::onTriggerEnter(engine::Collider& other) {
  engine::log(other.gameObject().name);
  if (SurvivalModeManager* survival = SurvivalModeManager::m_instance.get()) survival->EnemyKilled();
  // The enemy's damage receiver sits on its body's top object, which may itself sit under a level's object.
  if (auto* npc = other.gameObject().getComponentInParent<kit::KitNpcDamage>()) world().destroy(npc->gameObject());
}

}  // namespace game
