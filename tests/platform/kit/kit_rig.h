// A player rig in a real physics world for the kit's tests: floor, body, view pivot and weapon object.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_system.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/store/prefs.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_camera_anims.h"
#include "platform/kit/kit_input.h"
#include "platform/kit/kit_mouse_look.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/kit_sights.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/kit_weapon_holder.h"
#include "tests/support/process_state.h"

namespace kittest {

inline constexpr int kPlayerLayer = 11;

// A box of full size `size` centred at `centre`, static unless a mass is given.
inline engine::GameObject& box(engine::World& world, const std::string& name, const glm::vec3& centre,
                               const glm::vec3& size, float mass = 0.0f) {
  engine::GameObject& go = world.createObject(name);
  go.transform().setPosition(centre);
  go.addComponent<engine::BoxCollider>(size);
  if (mass > 0.0f) go.addComponent<engine::Rigidbody>(mass, false);
  return go;
}

// The player stands at the origin on a 200 m floor whose top is y = 0, facing +z. The view pivot is a child of
// the body at eye height (the game's camera moves it instead), and the weapon object a child of the pivot.
class Rig : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::resetProcessState();
    world.addSystem<engine::PhysicsSystem>();
    box(world, "Floor", {0, -0.5f, 0}, {200, 1, 200});
    build();
  }
  void TearDown() override { kit::hooks::clear(); }

  virtual void build() {
    body = &world.createObject("Player");
    body->setLayer(kPlayerLayer);
    body->tag = "Player";
    body->transform().setPosition({0, 1.05f, 0});
    input = &body->addComponent<kit::KitInput>();
    input->useScript();
    motor = &body->addComponent<kit::KitPlayerMotor>();
    player = &body->addComponent<kit::KitPlayer>();
    sights = &body->addComponent<kit::KitSights>();
    pivot = &world.createObject("Pivot", body);
    pivot->transform().setLocalPosition({0, 0.7f, 0});
    look = &pivot->addComponent<kit::KitMouseLook>();
    look->input = input;
    anims = &pivot->addComponent<kit::KitCameraAnims>();
    weapons = &world.createObject("Weapons", pivot);
    holder = &weapons->addComponent<kit::KitWeaponHolder>();
    holder->player = player;
    player->weaponObj = weapons;
    player->cameraPivot = pivot;
  }

  // A weapon object under the holder at `position` of its order (the list grows as needed).
  kit::KitWeapon& addWeapon(int position, kit::WeaponKind kind = kit::WeaponKind::Hitscan) {
    engine::GameObject& go = world.createObject("Weapon" + std::to_string(position), weapons);
    auto& w = go.addComponent<kit::KitWeapon>();
    w.kind = kind;
    w.haveWeapon = true;
    if (holder->weaponOrder.size() <= static_cast<size_t>(position)) holder->weaponOrder.resize(position + 1);
    holder->weaponOrder[position] = &go;
    return w;
  }

  // Selects `position` and waits until it is ready to fire.
  void equip(int position) {
    holder->startRoutine(holder->selectWeapon(position, true, true), "selectWeapon");
    const kit::KitWeapon* w = holder->weaponAt(position);
    world.runSeconds(w != nullptr ? w->readyTime + 0.1 : 0.1);
  }

  void frames(int n) { world.runFrames(n); }
  void seconds(double s) { world.runSeconds(s); }
  glm::vec3 bodyPosition() const { return body->transform().position(); }

  engine::World world{engine::WorldDef{40}};
  engine::GameObject* body = nullptr;
  engine::GameObject* pivot = nullptr;
  engine::GameObject* weapons = nullptr;
  kit::KitInput* input = nullptr;
  kit::KitPlayerMotor* motor = nullptr;
  kit::KitPlayer* player = nullptr;
  kit::KitSights* sights = nullptr;
  kit::KitMouseLook* look = nullptr;
  kit::KitCameraAnims* anims = nullptr;
  kit::KitWeaponHolder* holder = nullptr;
};

// A damage receiver that writes down what reached it.
class Target : public engine::Component, public kit::DamageReceiver {
  QV_COMPONENT(Target)
 public:
  std::vector<kit::DamageInfo> hits;
  float total() const {
    float t = 0;
    for (const auto& h : hits) t += h.amount;
    return t;
  }
  void applyDamage(const kit::DamageInfo& hit) override { hits.push_back(hit); }
};

inline const engine::MethodTable& Target::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

// The game's camera as the kit sees it, with flags a test sets.
class CameraStandIn : public engine::Component, public kit::PlayerCameraLink {
  QV_COMPONENT(CameraStandIn)
 public:
  bool thirdPerson = false;
  bool aimFirstPerson = false;
  bool rotating = false;
  float tpPressTime = -10.0f;
  int angleResets = 0;
  float movingTime = -10.0f;
  bool underwater = false;
  engine::GameObject* modelObj = nullptr;
  bool constantLooking = false;
  bool isThirdPersonActive() const override { return thirdPerson; }
  bool isAimFirstPerson() const override { return aimFirstPerson; }
  bool isRotating() const override { return rotating; }
  float getZoomDistance() const override { return thirdPerson ? 6.5f : 0.0f; }
  float getCurrentDistance() const override { return 0.0f; }
  float getCamSmoothSpeed() const override { return 0.075f; }
  float getLerpSpeedAmt() const override { return 0.075f; }
  float getTpPressTime() const override { return tpPressTime; }
  engine::GameObject* getWeaponObj() const override { return nullptr; }
  void setConstantLooking(bool on) override { constantLooking = on; }
  void setPlayerModelObj(engine::GameObject* model) override { modelObj = model; }
  void resetCameraAnglesAnim() override { ++angleResets; }
  void setMovingTime(float time) override { movingTime = time; }
  void setViewUnderwater(bool on) override { underwater = on; }
};

inline const engine::MethodTable& CameraStandIn::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

// The game's cash as the kit sees it: a balance a test sets and reads.
class WalletStandIn : public engine::Component, public kit::CashAccount {
  QV_COMPONENT(WalletStandIn)
 public:
  int balance = 0;
  bool spendCash(int amount) override {
    if (amount <= 0 || balance < amount) return false;
    balance -= amount;
    return true;
  }
};

inline const engine::MethodTable& WalletStandIn::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

}  // namespace kittest
