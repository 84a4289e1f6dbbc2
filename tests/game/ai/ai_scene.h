// A small level for the enemy agent's tests: a floor with real physics and a navigation mesh baked from it, the
// "NPC Manager", the player's rig (body, pivot, main camera with the game's CameraControl, weapon holder with one
// gun) and NPCs assembled by game::buildNpcBody, stepped at 40 fps.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

#include <functional>
#include <string>
#include <vector>

#include "game/ai/ai.h"
#include "game/ai/npc_body.h"
#include "game/world/camera/camera_control.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/controller_file.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/nav/nav_mesh_agent.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/runtime/standard_systems.h"
#include "platform/engine/store/prefs.h"
#include "platform/kit/collision_layers.h"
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
#include "platform/kit/npc/kit_npc_attack.h"
#include "platform/kit/npc/kit_npc_damage.h"
#include "platform/kit/npc/kit_npc_registry.h"
#include "platform/kit/npc/kit_waypoint_group.h"
#include "tests/support/process_state.h"

namespace aitest {

using game::AI;
using game::AIConfig;
using game::AIRoutine;
using qvtest::CaseName;

// The shipped NPC animator controller, read once.
inline engine::anim::ControllerPtr npcController() {
  static const engine::anim::ControllerPtr controller = [] {
    engine::anim::ControllerResult r = engine::anim::loadController(QV_CONTENT_DIR "/animators/npc.json");
    EXPECT_TRUE(r) << r.error;
    return r.controller;
  }();
  return controller;
}

// A hostile soldier's configuration, with its eye at head height.
inline AIConfig hostile(int faction = 2) {
  AIConfig c;
  c.factionNum = faction;
  c.eyeHeight = 1.6f;
  return c;
}

// Yaw (degrees) that faces from `from` to `to` on the ground.
inline float yawTowards(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 d = to - from;
  return glm::degrees(std::atan2(d.x, d.z));
}

class AiScene : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::resetProcessState();
    engine::random().reseed(7);
    engine::addStandardSystems(world);
  }
  void TearDown() override { kit::hooks::clear(); }

  // Builds the level with the player standing at `playerFeet` (facing +z), then lets `extra` add the test's own
  // objects to the same scene, so the navigation mesh is baked before anything wakes; steps one frame.
  void load(const std::function<void(engine::Scene&)>& extra = {}, bool withPlayer = true) {
    world.scenes().registerScene(0, {"ai-level", [this, extra, withPlayer](engine::Scene& s) {
                                       auto& floor = s.createObject("Floor");
                                       floor.transform().setPosition({0.0f, -0.5f, 0.0f});
                                       floor.addComponent<engine::BoxCollider>(glm::vec3(80.0f, 1.0f, 80.0f));
                                       auto& manager = s.createObject(std::string(kit::KitNpcRegistry::kObjectName));
                                       registry = &manager.addComponent<kit::KitNpcRegistry>();
                                       if (withPlayer) makePlayer(s);
                                       if (extra) extra(s);
                                     }});
    ASSERT_TRUE(world.scenes().loadNow(0));
    world.step();
  }

  void makePlayer(engine::Scene& s) {
    body = &s.createObject("Player");
    body->tag = "Player";
    body->setLayer(kit::kPlayerLayer);
    body->transform().setPosition(playerFeet + glm::vec3(0.0f, 1.05f, 0.0f));
    input = &body->addComponent<kit::KitInput>();
    input->useScript();
    motor = &body->addComponent<kit::KitPlayerMotor>();
    player = &body->addComponent<kit::KitPlayer>();
    player->invulnerable = true;
    body->addComponent<kit::KitSights>();

    engine::GameObject& pivot = s.createObject("CameraPivot");
    auto& look = pivot.addComponent<kit::KitMouseLook>();
    look.input = input;
    pivot.addComponent<kit::KitCameraAnims>().motor = motor;
    engine::GameObject& camera = s.createObject("Main Camera", &pivot);
    camera.tag = "MainCamera";
    camera.addComponent<engine::Camera>();
    camera.addComponent<engine::Animator>();
    cam = &camera.addComponent<game::CameraControl>();
    cam->playerObj = body;

    engine::GameObject& weapons = s.createObject("Weapons", &camera);
    holder = &weapons.addComponent<kit::KitWeaponHolder>();
    holder->player = player;
    weapons.addComponent<kit::KitWeaponSway>();
    engine::GameObject& gunObj = s.createObject("Rifle", &weapons);
    gun = &gunObj.addComponent<kit::KitWeapon>();
    gun->haveWeapon = true;
    gun->damage = 0.0f;
    gun->fireRate = 100.0f;
    gun->bulletsLeft = gun->bulletsPerClip = 1000;
    gun->readyTime = 0.0f;
    holder->weaponOrder.push_back(&gunObj);
    holder->currentWeapon = 0;
    player->weaponObj = weapons;
    player->cameraPivot = pivot;
  }

  // An NPC standing at `feet`, facing `yaw` degrees, built from `config` and `body`.
  AI& npc(engine::Scene& s, const std::string& name, const glm::vec3& feet, const AIConfig& config = hostile(),
          float yaw = 0.0f, game::NpcBodyDef def = {}) {
    engine::GameObject& go = s.createObject(name);
    go.transform().setPosition(feet);
    go.transform().setRotation(engine::math::euler(0.0f, yaw, 0.0f));
    if (!def.animator) def.animator = npcController();
    def.damage = 0.0f;
    return game::buildNpcBody(go, def, config);
  }

  engine::GameObject& wall(engine::Scene& s, const std::string& name, const glm::vec3& centre, const glm::vec3& size) {
    engine::GameObject& go = s.createObject(name);
    go.transform().setPosition(centre);
    go.addComponent<engine::BoxCollider>(size);
    return go;
  }

  kit::KitWaypointGroup& waypoints(engine::Scene& s, const std::string& name, const std::vector<glm::vec3>& points) {
    engine::GameObject& go = s.createObject(name);
    for (size_t i = 0; i < points.size(); ++i) {
      engine::GameObject& p = s.createObject("Waypoint" + std::to_string(i), &go);
      p.transform().setPosition(points[i]);
    }
    return go.addComponent<kit::KitWaypointGroup>();
  }

  // Places the player's feet at `feet` (a teleport records the drop time).
  void placePlayer(const glm::vec3& feet) { motor->teleport(feet + glm::vec3(0.0f, 1.05f, 0.0f)); }
  glm::vec3 playerPosition() const { return body->transform().position(); }

  // One shot of the player's gun, loud or silent; the channel delivers it at the end of the frame.
  void playerShoots(bool silent = false) {
    gun->silentShots = silent;
    ASSERT_TRUE(gun->fire());
    world.step();
  }

  // Lets the spawn routines and the first second of the level pass.
  void settle() { seconds(1.3); }
  void seconds(double s) { world.runSeconds(s); }
  void frames(int n) { world.runFrames(n); }
  float now() const { return world.time().time(); }

  static int animState(const AI& ai) {
    const engine::Animator* a = ai.AnimatorComponent.get();
    return a != nullptr ? a->getInteger(AI::kAnimState) : -1;
  }
  static glm::vec3 feet(const AI& ai) { return ai.transform().position(); }
  static float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
  }
  static engine::NavMeshAgent& nav(const AI& ai) { return *ai.agent; }
  static kit::KitNpcAttack& weapon(const AI& ai) { return *ai.AttackComponent; }

  // Log lines that contain `text`.
  static int loggedWith(const std::string& text) {
    int n = 0;
    for (const auto& e : engine::LogSink::entries())
      if (e.text.find(text) != std::string::npos) ++n;
    return n;
  }

  engine::World world{engine::WorldDef{40}};
  glm::vec3 playerFeet{0.0f, 0.0f, -10.0f};
  kit::KitNpcRegistry* registry = nullptr;
  engine::GameObject* body = nullptr;
  kit::KitInput* input = nullptr;
  kit::KitPlayerMotor* motor = nullptr;
  kit::KitPlayer* player = nullptr;
  game::CameraControl* cam = nullptr;
  kit::KitWeaponHolder* holder = nullptr;
  kit::KitWeapon* gun = nullptr;
};

}  // namespace aitest
