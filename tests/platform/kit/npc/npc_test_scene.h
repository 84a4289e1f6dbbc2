// A small level for the NPC kit tests: a floor with physics and a navigation mesh, the "NPC Manager", a
// player body and NPCs built from a test agent, stepped at 40 fps.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

#include <cctype>
#include <functional>
#include <string>

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/nav/nav_mesh_agent.h"
#include "platform/engine/nav/nav_mesh_source.h"
#include "platform/engine/nav/navigation_system.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_system.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/npc/kit_npc_damage.h"
#include "platform/kit/npc/kit_npc_registry.h"
#include "platform/kit/npc/npc_agent.h"

namespace npctest {

inline constexpr int kPlayerLayer = 11;

using qvtest::CaseName;
inline constexpr int kNpcLayer = 13;

// The smallest agent the kit can work with: it counts the kit's calls and, like the game's agent, starts
// its own spawn routine when enabled unless a spawner made it.
class TestAgent : public kit::NpcAgent {
  QV_COMPONENT(TestAgent)
 public:
  int spawnCalls = 0;
  int commandCalls = 0;
  int enableCalls = 0;
  engine::RoutineHandle spawnRoutine;

  engine::Routine SpawnNPC() override {
    ++spawnCalls;
    for (;;) co_await engine::waitSeconds(0.3f);
  }
  void CommandNPC() override { ++commandCalls; }

 protected:
  void onEnable() override {
    ++enableCalls;
    searchMask = kit::kDefaultNpcSearchMask;
    if (!spawned) {
      stopAllRoutines();
      spawnRoutine = startRoutine(SpawnNPC(), "SpawnNPC");
    }
  }
};

inline const engine::MethodTable& TestAgent::staticMethods() {
  static const engine::MethodTable t(&kit::NpcAgent::staticMethods());
  return t;
}

// Fills a fresh object with an NPC body: layer 13, capsule, navigation agent, voice, agent and damage.
inline TestAgent& buildNpc(engine::GameObject& go, int faction) {
  go.setLayer(kNpcLayer);
  auto& capsule = go.addComponent<engine::CapsuleCollider>(0.4f, 1.8f);
  capsule.setCenter({0.0f, 0.9f, 0.0f});
  go.addComponent<engine::NavMeshAgent>();
  auto& voice = go.addComponent<engine::AudioSource>();
  voice.playOnAwake = false;
  auto& agent = go.addComponent<TestAgent>();
  agent.factionNum = faction;
  agent.vocalFx = voice;
  go.addComponent<kit::KitNpcDamage>();
  return agent;
}

class NpcScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::LogSink::setEcho(false);
    engine::LogSink::clear();
    world.addSystem<engine::PhysicsSystem>();
    world.addSystem<engine::NavigationSystem>();
    engine::audio::DeviceDef audio;
    audio.output = engine::audio::OutputRequest::Silent;
    world.addSystem<engine::AudioSystem>(audio);
  }

  // Builds the level, then `extra` adds the test's own objects to the same scene (so the mesh is baked
  // before anything wakes), and steps one frame so physics has every pose.
  void load(const std::function<void(engine::Scene&)>& extra = {}) {
    world.scenes().registerScene(0, {"npc-level", [this, extra](engine::Scene& s) {
                                       auto& level = s.createObject("Level");
                                       auto& source = level.addComponent<engine::NavMeshSource>();
                                       source.geometry.addGround({0.0f, 0.0f, 0.0f}, 80.0f, 80.0f);
                                       auto& floor = s.createObject("Floor");
                                       floor.transform().setPosition({0.0f, -0.5f, 0.0f});
                                       floor.addComponent<engine::BoxCollider>(glm::vec3(80.0f, 1.0f, 80.0f));
                                       auto& manager = s.createObject(std::string(kit::KitNpcRegistry::kObjectName));
                                       registry = &manager.addComponent<kit::KitNpcRegistry>();
                                       if (extra) extra(s);
                                     }});
    ASSERT_TRUE(world.scenes().loadNow(0));
    world.step();
  }

  // The player's body standing on the floor at `feet`: tag "Player", layer 11, KitPlayer and a motor (which
  // adds its 2 m capsule around the body's origin, 1 m up) held still, switched off, so tests set its stance
  // by hand.
  engine::GameObject& makePlayer(engine::Scene& s, const glm::vec3& feet) {
    auto& go = s.createObject("Player");
    go.tag = "Player";
    go.setLayer(kPlayerLayer);
    go.transform().setPosition(feet + glm::vec3(0.0f, 1.0f, 0.0f));
    motor = &go.addComponent<kit::KitPlayerMotor>();
    motor->setEnabled(false);
    player = &go.addComponent<kit::KitPlayer>();
    playerObject = &go;
    return go;
  }

  TestAgent& makeNpc(engine::Scene& s, const std::string& name, const glm::vec3& at, int faction = 2) {
    auto& go = s.createObject(name);
    go.transform().setPosition(at);
    TestAgent& agent = buildNpc(go, faction);
    linkPlayer(agent);
    return agent;
  }

  void linkPlayer(kit::NpcAgent& agent) const {
    if (playerObject == nullptr) return;
    agent.playerObj = playerObject;
    agent.playerTransform = playerObject->transform();
    agent.MotorComponent = motor;
  }

  engine::World world{engine::WorldDef{40}};
  kit::KitNpcRegistry* registry = nullptr;
  engine::GameObject* playerObject = nullptr;
  kit::KitPlayerMotor* motor = nullptr;
  kit::KitPlayer* player = nullptr;
};

}  // namespace npctest
