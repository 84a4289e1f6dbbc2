// The agent component in a world: it moves its object, freezes with time, reports being off the mesh,
// leaves and rejoins the crowd when disabled and enabled, and the scene's mesh comes from its sources.
#include "platform/engine/nav/nav_mesh_agent.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/nav/nav_mesh_source.h"
#include "platform/engine/nav/navigation_system.h"
#include "tests/platform/engine/nav/nav_test_level.h"

namespace {

using engine::NavigationSystem;
using engine::NavMeshAgent;
using engine::NavMeshSource;

// Both texts must occur in the same error entry, not in two different ones. With b left out, only
// a narrows the search. It sees what was logged since the last clear, so tests clear the log
// before the step they want to judge.
bool loggedErrorWith(const std::string& a, const std::string& b = {}) {
  for (const auto& e : engine::LogSink::entries())
    if (e.level == engine::LogLevel::Error && e.text.find(a) != std::string::npos &&
        e.text.find(b) != std::string::npos)
      return true;
  return false;
}

// The world owns the navigation system and the agents; nav and agents are plain pointers into it.
// The agent pointers are good only while scene 0 stays loaded.
class AgentWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::LogSink::setEcho(false);
    engine::LogSink::clear();
    // The system is added before any scene loads, so it is in place when load() creates the source
    // and the agents.
    nav = &world.addSystem<NavigationSystem>();
  }
  // Scene 0: the shared level as a source (placed 10 m along x, so the source's transform matters) and
  // agents at the given positions (in the level's own frame).
  void load(std::vector<glm::vec3> agentsAt, std::string bakedFile = {}, bool geometry = true) {
    // The arguments are captured by value because the world keeps this function after load() has
    // returned and runs it when the scene is loaded. It adds to agents on every run.
    world.scenes().registerScene(0, {"level", [=, this](engine::Scene& s) {
                                       auto& level = s.createObject("Level");
                                       level.transform().setPosition({10.0f, 0.0f, 0.0f});
                                       auto& source = level.addComponent<NavMeshSource>();
                                       if (geometry) source.geometry = navtest::level();
                                       source.bakedFile = bakedFile;
                                       int i = 0;
                                       for (const glm::vec3& p : agentsAt) {
                                         auto& go = s.createObject("Enemy" + std::to_string(i++));
                                         // Moves the agent by the same 10 m as the level: an agent
                                         // given at x = -6 starts at world x = 4, and the world
                                         // target x = 16 used below is x = 6 in the level's frame,
                                         // across the box at its origin.
                                         go.transform().setPosition(p + glm::vec3(10.0f, 0.0f, 0.0f));
                                         agents.push_back(&go.addComponent<NavMeshAgent>());
                                       }
                                     }});
    // This scene has no mesh source, so switching to it leaves the world without a mesh.
    world.scenes().registerScene(1, {"empty", [](engine::Scene& s) { s.createObject("Nothing"); }});
    ASSERT_TRUE(world.scenes().loadNow(0));
  }
  // Undoes the shift for tests against the level's box, which is described in its own frame: world
  // x = 16 becomes 6.
  static glm::vec3 local(const glm::vec3& p) { return p - glm::vec3(10.0f, 0.0f, 0.0f); }

  engine::World world{engine::WorldDef{40}};
  NavigationSystem* nav = nullptr;
  std::vector<NavMeshAgent*> agents;
};

TEST_F(AgentWorld, AgentMovesItsObjectAroundTheObstacleAndFacesItsWay) {
  load({{-6.0f, 0.0f, 0.0f}});
  ASSERT_NE(nav->mesh(), nullptr);
  NavMeshAgent& agent = *agents[0];
  ASSERT_TRUE(agent.isOnNavMesh());
  engine::Transform& t = agent.transform();
  ASSERT_TRUE(agent.setDestination(glm::vec3(16.0f, 0.0f, 0.0f)));
  bool facedAlong = false;
  // At most 800 frames. The loop ends early once the agent is both near the target and almost
  // still; if it never gets there, the distance check after the loop fails.
  for (int frame = 0; frame < 40 * 20; ++frame) {
    world.step();
    // Checked after every step, so a shortcut through the box fails the test even if the agent
    // arrives.
    EXPECT_FALSE(navtest::inBox(local(t.position()), 0.2f));
    const glm::vec3 v = agent.velocity();
    // The speed limit keeps normalize away from a zero vector and skips moments when the direction
    // means little. The first frames are left out to give the agent time to turn. A dot product
    // above 0.95 means within about 18 degrees.
    if (glm::length(v) > 2.0f && frame > 40 && glm::dot(glm::normalize(v), t.forward()) > 0.95f) facedAlong = true;
    if (glm::distance(t.position(), glm::vec3(16.0f, 0.0f, 0.0f)) < 0.3f && glm::length(v) < 0.1f) break;
  }
  EXPECT_LT(glm::distance(t.position(), glm::vec3(16.0f, 0.0f, 0.0f)), 0.3f);
  EXPECT_NEAR(t.position().y, 0.0f, 0.02f);
  EXPECT_TRUE(facedAlong);
  // Arriving doesn't drop the path; code that waits for arrival can't use hasPath alone.
  EXPECT_TRUE(agent.hasPath());
}

TEST_F(AgentWorld, TimeScaleZeroFreezesAgentsAndOneLetsThemGo) {
  load({{-6.0f, 0.0f, 6.0f}});
  NavMeshAgent& agent = *agents[0];
  ASSERT_TRUE(agent.setDestination(glm::vec3(16.0f, 0.0f, 6.0f)));
  world.runFrames(20);
  world.time().setTimeScale(0.0f);
  // Read with no step after the change of scale, so the exact comparison below catches even a tiny
  // drift.
  const glm::vec3 frozenAt = agent.transform().position();
  world.runFrames(80);
  EXPECT_EQ(agent.transform().position(), frozenAt);
  world.time().setTimeScale(1.0f);
  // No destination is set again: the walk must go on from the one given before the freeze.
  world.runFrames(20);
  EXPECT_GT(agent.transform().position().x, frozenAt.x + 0.5f);
}

TEST_F(AgentWorld, StoppedAgentStandsAndResumes) {
  load({{-6.0f, 0.0f, 6.0f}});
  NavMeshAgent& agent = *agents[0];
  // Strong braking, so the agent has come to rest within the ten frames before its position is
  // noted.
  agent.setAcceleration(60.0f);
  ASSERT_TRUE(agent.setDestination(glm::vec3(16.0f, 0.0f, 6.0f)));
  world.runFrames(20);
  agent.setStopped(true);
  world.runFrames(10);
  const glm::vec3 at = agent.transform().position();
  world.runFrames(40);
  EXPECT_LT(glm::distance(agent.transform().position(), at), 0.01f);
  EXPECT_TRUE(agent.isStopped());
  // Stopping keeps the path, which is why clearing the flag alone is enough to set it moving
  // again.
  EXPECT_TRUE(agent.hasPath());
  agent.setStopped(false);
  world.runFrames(20);
  EXPECT_GT(agent.transform().position().x, at.x + 0.5f);
}

TEST_F(AgentWorld, AgentFarOffTheMeshReportsItAndNamesItsObject) {
  // The second agent lands at world (100, 0, 90), well off the floor. Objects are named in the
  // order given, so agents[1] belongs to 'Enemy1'.
  load({{-6.0f, 0.0f, 0.0f}, {90.0f, 0.0f, 90.0f}});
  EXPECT_TRUE(agents[0]->isOnNavMesh());
  NavMeshAgent& lost = *agents[1];
  EXPECT_FALSE(lost.isOnNavMesh());
  EXPECT_TRUE(loggedErrorWith("'Enemy1'", "not on the navigation mesh"));
  EXPECT_FALSE(loggedErrorWith("'Enemy0'"));
  EXPECT_FALSE(lost.setDestination(glm::vec3(10.0f, 0.0f, 0.0f)));
  EXPECT_FALSE(lost.hasPath());
  world.runFrames(5);
  EXPECT_EQ(lost.transform().position(), glm::vec3(100.0f, 0.0f, 90.0f));  // left where it was
  // An owner that reports the fault itself switches the agent's own lines off.
  engine::LogSink::clear();
  lost.setReportOffMesh(false);
  lost.setEnabled(false);
  // Turning the agent off and on makes it try to join the mesh again, a second occasion for the
  // line that must now stay silent.
  lost.setEnabled(true);
  EXPECT_FALSE(lost.setDestination(glm::vec3(10.0f, 0.0f, 0.0f)));
  EXPECT_FALSE(loggedErrorWith("'Enemy1'"));
  // Moved onto the mesh by game code, it joins on the next frame.
  lost.transform().setPosition({4.0f, 0.0f, 10.0f});
  world.step();
  EXPECT_TRUE(lost.isOnNavMesh());
}

TEST_F(AgentWorld, DisablingLeavesTheCrowdAndEnablingRejoinsWhereTheObjectIs) {
  load({{-6.0f, 0.0f, 0.0f}});
  NavMeshAgent& agent = *agents[0];
  ASSERT_TRUE(agent.setDestination(glm::vec3(16.0f, 0.0f, 0.0f)));
  world.runFrames(10);
  ASSERT_EQ(nav->crowd()->agentCount(), 1);
  agent.setEnabled(false);
  // The crowd is checked without a step in between: leaving, like rejoining below, takes effect
  // within the call.
  EXPECT_EQ(nav->crowd()->agentCount(), 0);
  EXPECT_FALSE(agent.isOnNavMesh());
  // The height of 0.5 is deliberate: it must survive while the agent is off, and be pulled down to
  // the floor once the agent is on again.
  agent.transform().setPosition({18.0f, 0.5f, -8.0f});
  world.runFrames(5);
  EXPECT_EQ(agent.transform().position(), glm::vec3(18.0f, 0.5f, -8.0f));  // a disabled agent moves nothing
  agent.setEnabled(true);
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_EQ(nav->crowd()->agentCount(), 1);
  EXPECT_NEAR(agent.transform().position().x, 18.0f, 1e-3f);
  EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.02f);  // put on the surface
  // The destination given before disabling is gone, so game code has to set it again after
  // enabling.
  EXPECT_FALSE(agent.hasPath());
  // Moving the object from game code moves the agent, and it keeps its destination.
  ASSERT_TRUE(agent.setDestination(glm::vec3(18.0f, 0.0f, 8.0f)));
  world.runFrames(4);
  // A jump of 4 m in x, far more than a few frames of walking. The tolerance of 0.2 below leaves
  // room for two frames of walking back towards x = 18.
  agent.transform().setPosition({22.0f, 0.0f, -8.0f});
  world.runFrames(2);
  EXPECT_NEAR(agent.transform().position().x, 22.0f, 0.2f);
  EXPECT_NEAR(agent.destination().z, 8.0f, 1e-3f);
  EXPECT_TRUE(agent.hasPath());
}

TEST_F(AgentWorld, WarpPlacesOnTheMeshOrRefuses) {
  load({{-6.0f, 0.0f, 0.0f}});
  NavMeshAgent& agent = *agents[0];
  EXPECT_TRUE(agent.warp({20.0f, 0.0f, 10.0f}));
  EXPECT_NEAR(agent.transform().position().x, 20.0f, 1e-3f);
  EXPECT_FALSE(agent.warp({200.0f, 0.0f, 10.0f}));
  // Still the place of the first warp: a refused warp leaves the object where it was.
  EXPECT_NEAR(agent.transform().position().x, 20.0f, 1e-3f);
}

TEST_F(AgentWorld, TheMeshGoesWithItsSceneAndAgentsOfAnEmptySceneAreOff) {
  load({{-6.0f, 0.0f, 0.0f}});
  ASSERT_NE(nav->mesh(), nullptr);
  // The epoch must change when a mesh goes away too, not only when a new one is installed, so a
  // remembered number shows that the old mesh is no longer current.
  const uint64_t epoch = nav->meshEpoch();
  engine::LogSink::clear();
  // Loading the empty scene unloads the first one, so the pointers in agents must not be used from
  // here on.
  world.scenes().loadNow(1);
  EXPECT_EQ(nav->mesh(), nullptr);
  EXPECT_NE(nav->meshEpoch(), epoch);
  EXPECT_FALSE(loggedErrorWith("navigation"));  // agents unloading with their scene are not errors
  auto& go = world.createObject("Late");
  // Asked straight after adding the component: the agent tries to join, and logs its failure,
  // without waiting for a frame.
  EXPECT_FALSE(go.addComponent<NavMeshAgent>().isOnNavMesh());
  EXPECT_TRUE(loggedErrorWith("'Late'", "no navigation mesh"));
}

TEST_F(AgentWorld, SceneLoadsAShippedMeshOrLogsWhyNot) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qv_nav_agent_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Baked in the level's own frame at x = 10, as a level tool would.
  engine::nav::NavGeometry placed;
  placed.addMesh(navtest::level().vertices, navtest::level().indices,
                 glm::translate(glm::mat4(1.0f), glm::vec3(10.0f, 0.0f, 0.0f)));
  // The matrix above moves only the triangles. Obstacles are separate boxes and need the same 10 m
  // added by hand, or their holes would lie in the wrong place.
  for (auto box : navtest::level().obstacles) {
    box.center.x += 10.0f;
    placed.addObstacle(box);
  }
  auto baked = engine::nav::NavMesh::bake(placed);
  ASSERT_TRUE(baked) << baked.error;
  std::string error;
  ASSERT_TRUE(baked.mesh->save(dir / "level.qvnav", error)) << error;
  std::ofstream(dir / "bad.qvnav") << "not a mesh";

  // With no geometry in the source, the mesh can only come from the file, and the polygon count
  // ties it to the one baked above.
  load({{-6.0f, 0.0f, 0.0f}}, (dir / "level.qvnav").string(), /*geometry=*/false);
  ASSERT_NE(nav->mesh(), nullptr);
  EXPECT_EQ(nav->mesh()->polygonCount(), baked.mesh->polygonCount());
  EXPECT_TRUE(agents[0]->isOnNavMesh());

  agents.clear();
  engine::World other{engine::WorldDef{40}};
  auto& otherNav = other.addSystem<NavigationSystem>();
  const std::string bad = (dir / "bad.qvnav").string();
  other.scenes().registerScene(
      0, {"broken", [&](engine::Scene& s) { s.createObject("Level").addComponent<NavMeshSource>().bakedFile = bad; }});
  other.scenes().loadNow(0);
  EXPECT_EQ(otherNav.mesh(), nullptr);
  // The error must name both the scene and the file, so a level author can find the broken source.
  EXPECT_TRUE(loggedErrorWith("scene 'broken'", bad));
  std::filesystem::remove_all(dir);
}

}  // namespace
