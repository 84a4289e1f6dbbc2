// Crowd agents on a real Detour mesh: walking around obstacles, stopping and resuming, paths, warps and handles.
#include "platform/engine/nav/crowd.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/engine/nav/nav_test_level.h"

namespace {

using engine::nav::AgentDef;
using engine::nav::AgentError;
using engine::nav::AgentHandle;
using engine::nav::Crowd;

// One step is 0.025 s, so a second of walking takes about 40 updates.
constexpr float kDt = 1.0f / 40.0f;

class CrowdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mesh = navtest::bakeLevel();
    // A fatal failure in the set-up makes GoogleTest skip the test body, so neither the next line
    // nor a test works on a null mesh.
    ASSERT_NE(mesh, nullptr);
    crowd = std::make_unique<Crowd>(*mesh);
  }
  // Steps until `done` holds or `seconds` pass; returns whether it held.
  template <typename F>
  bool runUntil(float seconds, F done) {
    // The condition is tested after each update, so a state that holds only briefly is noticed
    // too.
    for (float t = 0.0f; t < seconds; t += kDt) {
      crowd->update(kDt);
      if (done()) return true;
    }
    return false;
  }
  void run(float seconds) {
    // The condition is never true, so the whole time passes.
    runUntil(seconds, [] { return false; });
  }

  // Declared before the crowd, which is built on a reference to it: members are destroyed in
  // reverse order, so the mesh outlives the crowd.
  std::unique_ptr<engine::nav::NavMesh> mesh;
  std::unique_ptr<Crowd> crowd;
};

TEST_F(CrowdTest, AgentWalksAroundTheObstacleToItsDestination) {
  const AgentHandle a = crowd->add({-6.0f, 0.0f, 0.0f});
  ASSERT_TRUE(a.valid());
  ASSERT_TRUE(crowd->setDestination(a, {6.0f, 0.0f, 0.0f}));
  // Setting a destination only files the request. Code that looks for a path right after the call
  // sees it pending and no path yet.
  EXPECT_TRUE(crowd->isPathPending(a));
  EXPECT_FALSE(crowd->hasPath(a));  // found during the next update

  // Larger than any distance on this mesh, so the first comparison cannot fail.
  float previousRemaining = 1e9f;
  bool remainingFell = true;
  const bool arrived = runUntil(20.0f, [&] {
    const glm::vec3 p = crowd->position(a);
    EXPECT_FALSE(navtest::inBox(p, 0.2f)) << p.x << ", " << p.z;
    const float remaining = crowd->remainingDistance(a);
    // Rises of up to 0.05 in one update are let through. A flag is used so that a detour gives one
    // failure instead of one per update.
    if (remaining > previousRemaining + 0.05f) remainingFell = false;
    previousRemaining = remaining;
    // Both parts are needed: a fast agent may pass close to the point, and a blocked one may stand
    // still far from it.
    return glm::distance(p, glm::vec3(6.0f, 0.0f, 0.0f)) < 0.3f && glm::length(crowd->velocity(a)) < 0.1f;
  });
  EXPECT_TRUE(arrived) << "ended at " << crowd->position(a).x << ", " << crowd->position(a).z;
  EXPECT_TRUE(remainingFell);
  // Arriving does not drop the path; a caller has to look at the remaining distance to know that
  // the walk is over.
  EXPECT_TRUE(crowd->hasPath(a));
  EXPECT_FALSE(crowd->isPathPartial(a));
  EXPECT_LT(crowd->remainingDistance(a), 0.3f);
}

TEST_F(CrowdTest, StoppedAgentKeepsItsPathAndStandsStillUntilResumed) {
  AgentDef def;
  // Strong enough for the half second allowed for braking: at 60, a speed of 6 is gone after 0.1
  // s.
  def.acceleration = 60.0f;
  const AgentHandle a = crowd->add({-6.0f, 0.0f, 0.0f}, def);
  ASSERT_TRUE(crowd->setDestination(a, {6.0f, 0.0f, 0.0f}));
  run(1.0f);
  // Makes sure that the agent is moving, since otherwise standing still after the stop would prove
  // nothing.
  ASSERT_GT(glm::length(crowd->velocity(a)), 1.0f);

  crowd->setStopped(a, true);
  EXPECT_TRUE(crowd->isStopped(a));
  run(0.5f);  // brakes at the agent's acceleration
  const glm::vec3 stoppedAt = crowd->position(a);
  const float remaining = crowd->remainingDistance(a);
  run(2.0f);
  EXPECT_LT(glm::distance(crowd->position(a), stoppedAt), 0.01f);
  EXPECT_LT(glm::length(crowd->velocity(a)), 0.01f);
  // A velocity of zero length has no direction, and normalizing it would give NaN.
  EXPECT_FALSE(std::isnan(crowd->velocity(a).x));
  EXPECT_TRUE(crowd->hasPath(a));
  EXPECT_NEAR(crowd->remainingDistance(a), remaining, 0.01f);
  EXPECT_NEAR(crowd->destination(a).x, 6.0f, 1e-3f);

  crowd->setStopped(a, false);
  // No new destination is set: the one kept through the stop is enough to walk on.
  EXPECT_TRUE(runUntil(20.0f, [&] { return glm::distance(crowd->position(a), glm::vec3(6, 0, 0)) < 0.3f; }));
}

TEST_F(CrowdTest, OffMeshPointsAreRefused) {
  AgentError error = AgentError::None;
  EXPECT_FALSE(crowd->add({100.0f, 0.0f, 100.0f}, {}, &error).valid());
  EXPECT_EQ(error, AgentError::OffMesh);
  EXPECT_EQ(crowd->agentCount(), 0);

  const AgentHandle a = crowd->add({-6.0f, 0.5f, 0.0f}, {}, &error);
  ASSERT_TRUE(a.valid());
  // The variable still held OffMesh from the failed call, so this shows that a success writes it
  // as well.
  EXPECT_EQ(error, AgentError::None);
  EXPECT_NEAR(crowd->position(a).y, 0.0f, 0.02f);  // placed on the surface below
  ASSERT_TRUE(crowd->setDestination(a, {6.0f, 0.0f, 0.0f}));

  EXPECT_FALSE(crowd->setDestination(a, {100.0f, 0.0f, 0.0f}));
  EXPECT_NEAR(crowd->destination(a).x, 6.0f, 1e-3f);  // the old destination stands
  EXPECT_FALSE(crowd->warp(a, {100.0f, 0.0f, 0.0f}));
  // No update has run since the agent was added, so it must still be exactly where it was placed.
  EXPECT_NEAR(crowd->position(a).x, -6.0f, 1e-3f);

  // A warp that succeeds also drops the destination and the path; otherwise the agent would walk
  // back during the second that follows.
  ASSERT_TRUE(crowd->warp(a, {8.0f, 0.0f, -8.0f}));
  EXPECT_NEAR(crowd->position(a).x, 8.0f, 1e-3f);
  EXPECT_FALSE(crowd->hasDestination(a));
  EXPECT_FALSE(crowd->hasPath(a));
  run(1.0f);
  EXPECT_LT(glm::distance(crowd->position(a), glm::vec3(8.0f, 0.0f, -8.0f)), 0.05f);
}

TEST_F(CrowdTest, UnreachableDestinationGivesAPartialPathToTheNearestPoint) {
  const AgentHandle a = crowd->add({10.0f, 0.0f, 0.0f});
  // The call succeeds because the point lies on the mesh. That no way leads there comes out only
  // in the path search, as a partial path.
  ASSERT_TRUE(crowd->setDestination(a, {40.0f, 0.0f, 0.0f}));  // the island
  run(8.0f);
  EXPECT_TRUE(crowd->hasPath(a));
  EXPECT_TRUE(crowd->isPathPartial(a));
  // The agent has left x = 10 and ends between 13.5 and 15, well short of the 40 it was sent to.
  EXPECT_GT(crowd->position(a).x, 13.5f);
  EXPECT_LT(crowd->position(a).x, 15.0f);
}

TEST_F(CrowdTest, NewDestinationKeepsTheOldPathUntilTheNewOneIsFound) {
  const AgentHandle a = crowd->add({-6.0f, 0.0f, 5.0f});
  ASSERT_TRUE(crowd->setDestination(a, {6.0f, 0.0f, 5.0f}));
  run(0.5f);
  ASSERT_TRUE(crowd->hasPath(a));
  ASSERT_TRUE(crowd->setDestination(a, {6.0f, 0.0f, -10.0f}));
  // Pending and having a path are not opposites: for a moment both hold, so an agent given a new
  // target need not halt while the search runs.
  EXPECT_TRUE(crowd->isPathPending(a));
  EXPECT_TRUE(crowd->hasPath(a));
  // About four updates, which must be enough for the search to finish.
  run(0.1f);
  EXPECT_FALSE(crowd->isPathPending(a));
  EXPECT_TRUE(crowd->hasPath(a));

  // Unlike setting a destination, clearing works at once, with no update in between. Without a
  // path the remaining distance is exactly 0.
  crowd->clearDestination(a);
  EXPECT_FALSE(crowd->hasPath(a));
  EXPECT_EQ(crowd->remainingDistance(a), 0.0f);
}

TEST_F(CrowdTest, StoppingDistanceHaltsTheAgentShortOfItsDestination) {
  AgentDef def;
  def.stoppingDistance = 3.0f;
  def.acceleration = 40.0f;
  const AgentHandle a = crowd->add({-10.0f, 0.0f, 8.0f}, def);
  ASSERT_TRUE(crowd->setDestination(a, {10.0f, 0.0f, 8.0f}));
  run(10.0f);
  const float left = glm::distance(crowd->position(a), glm::vec3(10.0f, 0.0f, 8.0f));
  // The agent may overrun the stopping distance of 3 while braking, by less than 1, but may not
  // halt clearly before it.
  EXPECT_GT(left, 2.0f);
  EXPECT_LT(left, 3.1f);
  EXPECT_LT(glm::length(crowd->velocity(a)), 0.01f);
  // Halting at the stopping distance keeps the path, just as setStopped does.
  EXPECT_TRUE(crowd->hasPath(a));
}

TEST_F(CrowdTest, SpeedAccelerationAndRadiusChangesApply) {
  AgentDef def;
  def.speed = 5.0f;
  const AgentHandle a = crowd->add({-10.0f, 0.0f, -10.0f}, def);
  ASSERT_TRUE(crowd->setDestination(a, {10.0f, 0.0f, -10.0f}));
  // Changed after the agent and its destination were set, so the new speed must reach an agent
  // that is already in the crowd.
  crowd->setSpeed(a, 1.0f);
  run(2.0f);
  EXPECT_NEAR(glm::length(crowd->velocity(a)), 1.0f, 0.05f);
  crowd->setAcceleration(a, 0.0f);
  // The allowed speed rises from 1 to 4, but with an acceleration of 0 the agent cannot gain any,
  // so it keeps moving at 1.
  crowd->setSpeed(a, 4.0f);
  run(0.5f);
  EXPECT_NEAR(glm::length(crowd->velocity(a)), 1.0f, 0.05f);  // no acceleration, no change
  crowd->setRadius(a, 0.8f);
  // The definition read back follows the setters and does not stay at the values given to add().
  EXPECT_FLOAT_EQ(crowd->definition(a).radius, 0.8f);
  EXPECT_FLOAT_EQ(crowd->definition(a).speed, 4.0f);

  crowd->setSpeed(a, 0.0f);  // the game sets speed 0 while aiming; must stay finite
  crowd->setAcceleration(a, 60.0f);
  run(1.0f);
  EXPECT_LT(glm::length(crowd->velocity(a)), 0.01f);
  EXPECT_FALSE(std::isnan(crowd->position(a).x));
}

TEST_F(CrowdTest, ZeroTimeStepMovesNothing) {
  const AgentHandle a = crowd->add({-6.0f, 0.0f, 5.0f});
  ASSERT_TRUE(crowd->setDestination(a, {6.0f, 0.0f, 5.0f}));
  run(0.5f);
  const glm::vec3 p = crowd->position(a);
  for (int i = 0; i < 40; ++i) crowd->update(0.0f);
  // Compared exactly and not within a tolerance, since even a tiny movement per call would add up
  // while the game is paused.
  EXPECT_EQ(crowd->position(a), p);
}

TEST_F(CrowdTest, HandlesGoStaleWhenTheirAgentIsRemoved) {
  const AgentHandle a = crowd->add({-6.0f, 0.0f, 5.0f});
  ASSERT_TRUE(crowd->contains(a));
  crowd->remove(a);
  EXPECT_FALSE(crowd->contains(a));
  const AgentHandle b = crowd->add({6.0f, 0.0f, 5.0f});  // reuses the slot
  ASSERT_TRUE(b.valid());
  // Slots are used again, so the slot number alone does not identify an agent. The handle has to
  // differ in something else, or old handles would steer the new agent.
  EXPECT_EQ(b.slot, a.slot);
  EXPECT_NE(b, a);
  EXPECT_FALSE(crowd->setDestination(a, {0.0f, 0.0f, 10.0f}));
  EXPECT_FALSE(crowd->warp(a, {0.0f, 0.0f, 10.0f}));
  crowd->remove(a);  // no effect on b
  EXPECT_TRUE(crowd->contains(b));
  EXPECT_EQ(crowd->agentCount(), 1);
  EXPECT_FALSE(crowd->contains(AgentHandle{}));

  engine::nav::CrowdDef small;
  small.maxAgents = 2;
  Crowd tiny(*mesh, small);
  EXPECT_TRUE(tiny.add({-6.0f, 0.0f, 5.0f}).valid());
  EXPECT_TRUE(tiny.add({-6.0f, 0.0f, 8.0f}).valid());
  AgentError error = AgentError::None;
  // The point is as good as the other two, so the refusal comes from the limit of two agents, and
  // the error has to say so.
  EXPECT_FALSE(tiny.add({-6.0f, 0.0f, 11.0f}, {}, &error).valid());
  EXPECT_EQ(error, AgentError::CrowdFull);
}

}  // namespace

// Two agents walking side by side from far off towards the focus, and one walking alone: the pair samples
// coarsely while far, fully once near (and not before it is within the far distance); the lone one never samples.
TEST(CrowdAvoidanceTest, FarAgentsSampleCoarselyNearOnesFullyLoneOnesNotAtAll) {
  using engine::nav::Avoidance;
  const auto mesh = navtest::bakeLevel();
  ASSERT_NE(mesh, nullptr);
  // The far distance is part of the definition given to the constructor, so this test builds its
  // own crowd instead of using the fixture.
  engine::nav::CrowdDef def;
  def.farDistance = 10.0f;
  Crowd crowd(*mesh, def);
  const glm::vec3 focus{12.0f, 0.0f, 10.0f};
  crowd.setFocus(focus);
  // The two walk 1.5 apart as neighbours and start about 24 from the focus, well outside the far
  // distance of 10.
  const AgentHandle pair[2] = {crowd.add({-12.0f, 0.0f, 10.0f}), crowd.add({-12.0f, 0.0f, 11.5f})};
  // More than 20 away from the pair, so it has no neighbour to avoid.
  const AgentHandle lone = crowd.add({-12.0f, 0.0f, -12.0f});
  ASSERT_TRUE(crowd.setDestination(pair[0], {12.0f, 0.0f, 10.0f}));
  ASSERT_TRUE(crowd.setDestination(pair[1], {12.0f, 0.0f, 11.5f}));
  ASSERT_TRUE(crowd.setDestination(lone, {-4.0f, 0.0f, -12.0f}));

  bool cheapSeen = false, fullSeen = false, cheapAfterFull = false;
  for (float t = 0.0f; t < 12.0f; t += kDt) {
    // Measured before the update, because that is where the agent stood when the update chose its
    // sampling.
    const float before = glm::distance(crowd.position(pair[0]), focus);
    crowd.update(kDt);
    const Avoidance a = crowd.avoidance(pair[0]);
    if (a == Avoidance::Cheap) {
      cheapSeen = true;
      // Stays true once coarse sampling follows full sampling, so an agent flickering around the
      // limit is caught.
      cheapAfterFull = cheapAfterFull || fullSeen;
      // Coarse is allowed down to 8 and full from 10 inwards. Between the two either may hold,
      // which leaves room for a switch that comes a little late.
      EXPECT_GT(before, 8.0f);
    }
    if (a == Avoidance::Full) {
      fullSeen = true;
      EXPECT_LE(before, 10.0f);
    }
    EXPECT_EQ(crowd.avoidance(lone), Avoidance::None) << "t " << t;
  }
  EXPECT_TRUE(cheapSeen);
  EXPECT_TRUE(fullSeen);
  EXPECT_FALSE(cheapAfterFull);
  EXPECT_LT(glm::distance(crowd.position(pair[0]), focus), 1.0f);  // it still got there

  // Without a focus nobody is far; a stopped agent never samples, neighbours or not.
  const AgentHandle back[2] = {crowd.add({-12.0f, 0.0f, 0.0f}), crowd.add({-12.0f, 0.0f, 1.5f})};
  crowd.clearFocus();
  ASSERT_TRUE(crowd.setDestination(back[0], {-12.0f, 0.0f, -8.0f}));
  // The stopped agent still counts as a neighbour of the walking one, 1.5 away, so back[0] samples
  // while back[1] itself does not.
  crowd.setStopped(back[1], true);
  for (int i = 0; i < 3; ++i) crowd.update(kDt);
  EXPECT_EQ(crowd.avoidance(back[0]), Avoidance::Full);
  EXPECT_EQ(crowd.avoidance(back[1]), Avoidance::None);
}
