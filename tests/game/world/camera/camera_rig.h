// A small level for the camera tests: a floor, the player body with the kit's components, the pivot with the
// mouse look and camera animations, the main camera with CameraControl, and the weapon object with one gun.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

#include <cctype>
#include <string>

#include "game/world/camera/camera_control.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_system.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/runtime/standard_systems.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_camera_anims.h"
#include "platform/kit/kit_input.h"
#include "platform/kit/kit_mouse_look.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/kit_sights.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/kit_weapon_holder.h"
#include "platform/kit/kit_weapon_sway.h"
#include "tests/support/process_state.h"

namespace camtest {

inline constexpr int kPlayerLayer = 11;

using qvtest::CaseName;

// The player stands on a 60 m floor inside a container object (the motor's main object); the pivot and the
// camera are roots of their own, as in the gameplay scene. The kit's components run for real; a test that
// wants to script a kit field disables the component that would overwrite it.
struct CameraRig {
  explicit CameraRig(int fps = 40) : world(engine::WorldDef{fps}) {
    qvtest::resetProcessState();
    world.time().setTargetFrameRate(fps);
    engine::addStandardSystems(world);

    floor = &world.createObject("Floor");
    floor->transform().setPosition({0.0f, -0.5f, 0.0f});
    floor->addComponent<engine::BoxCollider>(glm::vec3(60.0f, 1.0f, 60.0f));

    container = &world.createObject("PlayerRoot");
    body = &world.createObject("Player", container);
    body->transform().setPosition({0.0f, 1.0f, 0.0f});  // feet on the floor: the origin is mid-capsule
    body->tag = "Player";
    body->setLayer(kPlayerLayer);
    input = &body->addComponent<kit::KitInput>();
    input->useScript();
    player = &body->addComponent<kit::KitPlayer>();
    motor = &body->addComponent<kit::KitPlayerMotor>();
    sights = &body->addComponent<kit::KitSights>();

    pivot = &world.createObject("CameraPivot");
    look = &pivot->addComponent<kit::KitMouseLook>();
    look->input = input;
    anims = &pivot->addComponent<kit::KitCameraAnims>();
    anims->motor = motor;

    camera = &world.createObject("Main Camera", pivot);
    camera->tag = "MainCamera";
    camera->addComponent<engine::Camera>();
    camera->addComponent<engine::Animator>();
    cam = &camera->addComponent<game::CameraControl>();
    cam->playerObj = body;
    cam->offset = glm::vec2(0.5f, 0.6f);

    weapon = &world.createObject("Weapons", camera);
    holder = &weapon->addComponent<kit::KitWeaponHolder>();
    holder->player = player;
    sway = &weapon->addComponent<kit::KitWeaponSway>();
    gunObj = &world.createObject("Rifle", weapon);
    gun = &gunObj->addComponent<kit::KitWeapon>();
    gun->haveWeapon = true;
    holder->weaponOrder.push_back(gunObj);
    holder->currentWeapon = 0;

    player->weaponObj = weapon;
    player->cameraPivot = pivot;
  }

  float now() const { return world.time().time(); }
  float dt() const { return world.time().deltaTime(); }
  void frames(int n) { world.runFrames(n); }
  void seconds(double s) { world.runSeconds(s); }
  // Lets the level-start effects (the forced-move grace, the fast roll return) run out.
  void settle() { seconds(1.2); }

  // A press of the camera-toggle button held for `heldFrames` frames (at least 1), then released.
  void holdToggle(int heldFrames) {
    input->script.toggleCamera = true;
    frames(heldFrames);
    input->script.toggleCamera = false;
    frames(1);
  }
  void enterThirdPerson() { holdToggle(1); }

  glm::vec3 camPosition() const { return camera->transform().position(); }
  glm::vec3 bodyPosition() const { return body->transform().position(); }

  engine::World world;
  engine::GameObject* floor = nullptr;
  engine::GameObject* container = nullptr;
  engine::GameObject* body = nullptr;
  engine::GameObject* pivot = nullptr;
  engine::GameObject* camera = nullptr;
  engine::GameObject* weapon = nullptr;
  engine::GameObject* gunObj = nullptr;
  kit::KitInput* input = nullptr;
  kit::KitPlayer* player = nullptr;
  kit::KitPlayerMotor* motor = nullptr;
  kit::KitSights* sights = nullptr;
  kit::KitMouseLook* look = nullptr;
  kit::KitCameraAnims* anims = nullptr;
  kit::KitWeaponHolder* holder = nullptr;
  kit::KitWeaponSway* sway = nullptr;
  kit::KitWeapon* gun = nullptr;
  game::CameraControl* cam = nullptr;
};

}  // namespace camtest
