// In a standard world the crowd's near and far agents are told apart by the distance to the heard listener.
#include <gtest/gtest.h>

#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/nav/nav_mesh_agent.h"
#include "platform/engine/nav/nav_mesh_source.h"
#include "platform/engine/nav/navigation_system.h"
#include "platform/engine/runtime/standard_systems.h"
#include "tests/platform/engine/nav/nav_test_level.h"

namespace {

using engine::nav::Avoidance;

// Two agents walking side by side along z = 10 towards x = 12; the listener starts 40 m off and is then moved
// next to them: the pair steers coarsely, then fully. Without a listener nobody counts as far.
TEST(CrowdFocus, TheListenerDecidesWhichAgentsAreFar) {
  engine::LogSink::setEcho(false);
  engine::World world{engine::WorldDef{40}};
  engine::NavigationDef navDef;
  navDef.farAgentDistance = 20.0f;
  auto& nav = world.addSystem<engine::NavigationSystem>(navDef);
  engine::StandardSystemsDef def;
  def.ui = false;
  def.silentAudio = true;
  engine::addStandardSystems(world, def);
  engine::GameObject* ears = nullptr;
  engine::NavMeshAgent* pair[2] = {};
  world.scenes().registerScene(0, {"level", [&](engine::Scene& s) {
                                     s.createObject("Level").addComponent<engine::NavMeshSource>().geometry =
                                         navtest::level();
                                     for (int i = 0; i < 2; ++i) {
                                       auto& go = s.createObject("Walker" + std::to_string(i));
                                       go.transform().setPosition({-12.0f, 0.0f, 10.0f + 1.5f * i});
                                       pair[i] = &go.addComponent<engine::NavMeshAgent>();
                                     }
                                     ears = &s.createObject("Ears");
                                     ears->transform().setPosition({-12.0f, 1.6f, -30.0f});
                                     ears->addComponent<engine::AudioListener>();
                                   }});
  ASSERT_TRUE(world.scenes().loadNow(0));
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(pair[i]->setDestination({12.0f, 0.0f, 10.0f + 1.5f * i}));
  world.runSeconds(0.5);
  ASSERT_NE(nav.crowd(), nullptr);
  EXPECT_EQ(nav.crowd()->agentsWith(Avoidance::Cheap), 2);

  ears->transform().setPosition(pair[0]->transform().position());
  world.runSeconds(0.2);
  EXPECT_EQ(nav.crowd()->agentsWith(Avoidance::Full), 2);

  ears->transform().setPosition({-12.0f, 1.6f, -30.0f});
  world.runSeconds(0.2);
  EXPECT_EQ(nav.crowd()->agentsWith(Avoidance::Cheap), 2);
  ears->getComponent<engine::AudioListener>()->setEnabled(false);
  world.runSeconds(0.2);
  EXPECT_EQ(nav.crowd()->agentsWith(Avoidance::Full), 2);
}

}  // namespace
