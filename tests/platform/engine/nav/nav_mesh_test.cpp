// Baking with Recast and querying with Detour: walkability, obstacle footprints, paths, rays and bake errors.
#include "platform/engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "tests/platform/engine/nav/nav_test_level.h"

namespace {

using engine::nav::NavMesh;
using engine::nav::PathStatus;

class NavMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto r = NavMesh::bake(navtest::level());
    ASSERT_TRUE(r) << r.error;
    mesh = std::move(r.mesh);
  }
  std::unique_ptr<NavMesh> mesh;
};

TEST_F(NavMeshTest, OnMeshTestKnowsFloorObstacleAndOutside) {
  struct Case {
    glm::vec3 point;
    bool onMesh;
    const char* what;
  };
  const Case cases[] = {
      {{-8.0f, 0.0f, 5.0f}, true, "open floor"},
      {{8.0f, 0.05f, -10.0f}, true, "open floor, slightly above"},
      {{40.0f, 0.0f, 0.0f}, true, "the island"},
      {{0.0f, 0.0f, 0.0f}, false, "centre of the box, at floor height"},
      {{0.5f, 2.0f, 3.0f}, false, "on top of the box"},
      {{1.2f, 0.0f, 0.0f}, false, "beside the box, inside the agent radius"},
      {{-8.0f, 3.0f, 5.0f}, false, "three metres above the floor"},
      {{-8.0f, -1.0f, 5.0f}, false, "a metre below the floor"},
      {{100.0f, 0.0f, 100.0f}, false, "far off the level"},
      {{15.5f, 0.0f, 0.0f}, false, "just past the floor's edge"},
  };
  for (const Case& c : cases) EXPECT_EQ(mesh->isOnMesh(c.point), c.onMesh) << c.what;
}

TEST_F(NavMeshTest, NearestPointSnapsToTheFloorAndFailsFarAway) {
  const auto p = mesh->nearestPoint({-5.0f, 1.5f, 5.0f});
  ASSERT_TRUE(p.found);
  EXPECT_TRUE(p.overPoly);
  EXPECT_NEAR(p.position.y, 0.0f, 0.02f);  // on the floor, not a cell above it
  EXPECT_NEAR(p.position.x, -5.0f, 1e-3f);

  const auto beside = mesh->nearestPoint({16.0f, 0.0f, 0.0f});
  ASSERT_TRUE(beside.found);
  EXPECT_FALSE(beside.overPoly);
  EXPECT_LT(beside.position.x, 15.0f);

  EXPECT_FALSE(mesh->nearestPoint({100.0f, 0.0f, 0.0f}).found);
}

TEST_F(NavMeshTest, PathGoesAroundTheObstacle) {
  const auto path = mesh->findPath({-6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f});
  ASSERT_EQ(path.status, PathStatus::Complete);
  ASSERT_GE(path.corners.size(), 3u);  // a straight line would cross the box
  EXPECT_NEAR(path.corners.back().x, 6.0f, 0.05f);
  // Around the 8 m long box: at least the detour past one of its ends.
  EXPECT_GT(path.length, 2.0f * std::sqrt(6.0f * 6.0f + 4.4f * 4.4f) - 0.5f);
  for (size_t i = 1; i < path.corners.size(); ++i) {
    for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
      const glm::vec3 p = glm::mix(path.corners[i - 1], path.corners[i], t);
      EXPECT_FALSE(navtest::inBox(p, 0.3f)) << "segment " << i << " at t=" << t;
    }
  }
}

TEST_F(NavMeshTest, PathToTheIslandIsPartialAndPathsFromOrToNowhereFail) {
  const auto partial = mesh->findPath({-6.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f});
  EXPECT_EQ(partial.status, PathStatus::Partial);
  ASSERT_FALSE(partial.corners.empty());
  EXPECT_LT(partial.corners.back().x, 15.0f);
  EXPECT_GT(partial.corners.back().x, 13.0f);

  EXPECT_EQ(mesh->findPath({100.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}).status, PathStatus::NoStart);
  EXPECT_EQ(mesh->findPath({6.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}).status, PathStatus::NoEnd);
}

TEST_F(NavMeshTest, RaycastStopsAtTheObstacleAndPassesBesideIt) {
  const auto blocked = mesh->raycast({-6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f});
  ASSERT_TRUE(blocked.valid);
  EXPECT_TRUE(blocked.hit);
  EXPECT_NEAR(blocked.point.x, -1.6f, 0.3f);  // the box face, less the agent radius rounded up to cells
  EXPECT_LT(blocked.normal.x, -0.9f);

  const auto clear = mesh->raycast({-6.0f, 0.0f, 8.0f}, {6.0f, 0.0f, 8.0f});
  ASSERT_TRUE(clear.valid);
  EXPECT_FALSE(clear.hit);
  EXPECT_NEAR(clear.point.x, 6.0f, 1e-3f);

  EXPECT_FALSE(mesh->raycast({100.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}).valid);
}

TEST(NavMeshBake, RotatedObstacleBlocksItsOwnFootprintOnly) {
  engine::nav::NavGeometry g;
  g.addGround({0.0f, 0.0f, 0.0f}, 20.0f, 20.0f);
  // A 4 m square box turned 45°: its corners point along the axes, out to 2.83 m.
  g.addObstacle({{0.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 2.0f}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0))});
  const auto r = NavMesh::bake(g);
  ASSERT_TRUE(r) << r.error;
  EXPECT_FALSE(r.mesh->isOnMesh({0.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(r.mesh->isOnMesh({2.3f, 0.0f, 0.0f}));  // inside, near a corner
  EXPECT_TRUE(r.mesh->isOnMesh({2.4f, 0.0f, 2.4f}));   // inside the box's axis-aligned bounds, outside the box
}

TEST(NavMeshBake, SteepTrianglesAndLowCeilingsAreNotWalkable) {
  engine::nav::NavGeometry g;
  g.addGround({0.0f, 0.0f, 0.0f}, 20.0f, 20.0f);
  // A 60° ramp, too steep for the default 45°.
  g.addQuad({5.0f, 0.0f, -2.0f}, {5.0f, 0.0f, 2.0f}, {7.0f, 3.46f, 2.0f}, {7.0f, 3.46f, -2.0f});
  // A slab 1 m above the floor: the agent (2 m tall) cannot stand under it.
  g.addBoxSurfaces({{-5.0f, 1.1f, 0.0f}, {2.0f, 0.1f, 2.0f}});
  const auto r = NavMesh::bake(g);
  ASSERT_TRUE(r) << r.error;
  EXPECT_FALSE(r.mesh->isOnMesh({6.0f, 1.73f, 0.0f}));
  EXPECT_FALSE(r.mesh->isOnMesh({-5.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(r.mesh->isOnMesh({-5.0f, 1.2f, 0.0f}));  // its top is a walkable surface of the level
  EXPECT_TRUE(r.mesh->isOnMesh({0.0f, 0.0f, 6.0f}));
}

TEST(NavMeshBake, BadInputGivesAClearError) {
  engine::nav::NavGeometry floor;
  floor.addGround({0.0f, 0.0f, 0.0f}, 10.0f, 10.0f);
  engine::nav::NavGeometry wallsOnly;
  wallsOnly.addQuad({0, 0, 0}, {0, 3, 0}, {0, 3, 5}, {0, 0, 5});
  engine::nav::NavGeometry badIndex = floor;
  badIndex.indices.push_back(99);
  badIndex.indices.push_back(0);
  badIndex.indices.push_back(1);
  engine::nav::BakeDef badCell;
  badCell.cellSize = 0.0f;
  engine::nav::BakeDef smallGrid;
  smallGrid.maxGridCells = 10;
  struct Case {
    engine::nav::NavGeometry geometry;
    engine::nav::BakeDef def;
    const char* expected;
  };
  const Case cases[] = {
      {{}, {}, "nothing to bake"},         {floor, badCell, "cellSize"},         {floor, smallGrid, "level too large"},
      {wallsOnly, {}, "nothing walkable"}, {badIndex, {}, "index out of range"},
  };
  for (const Case& c : cases) {
    const auto r = NavMesh::bake(c.geometry, c.def);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
  }
}

}  // namespace
