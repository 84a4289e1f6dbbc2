// Cached world transforms read back the same as a walk up the parent chain after every kind of change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/core/world.h"
#include "tests/support/case_name.h"

namespace {

using engine::Transform;

// The uncached computation: the product of local matrices from the root down.
glm::mat4 chainMatrix(const Transform& t) {
  // With column vectors the rightmost factor acts first, so a point is scaled, then turned, then
  // moved. Another order would give a different matrix as soon as two of the three are not
  // identity.
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                          glm::scale(glm::mat4(1.0f), t.localScale());
  // The parent's matrix stands on the left and the recursion ends at the object without a parent,
  // whose local matrix is already its world matrix.
  return t.parent() != nullptr ? chainMatrix(*t.parent()) * local : local;
}
glm::quat chainRotation(const Transform& t) {
  // Normalizing at each level keeps rounding errors from changing the length over a deep chain.
  // The dot product test in expectMatchesChain needs unit quaternions.
  return t.parent() != nullptr ? glm::normalize(chainRotation(*t.parent()) * t.localRotation()) : t.localRotation();
}
glm::vec3 chainScale(const Transform& t) {
  // Scales are multiplied component by component and rotations are left out, which is exact here
  // because the rig scales each level evenly on all three axes.
  return t.parent() != nullptr ? chainScale(*t.parent()) * t.localScale() : t.localScale();
}

void expectNear(const glm::vec3& a, const glm::vec3& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Compares each kind of world read with a value computed from local values alone. The object's
// path goes into the messages, so a failure tells which level of the chain was stale.
void expectMatchesChain(const Transform& t) {
  const std::string what = t.gameObject().path();
  const glm::mat4 m = chainMatrix(t);
  // glm stores matrices by column, and column 3 holds the translation.
  expectNear(t.position(), glm::vec3(m[3]), what + " position");
  for (int c = 0; c < 4; ++c) expectNear(glm::vec3(t.localToWorld()[c]), glm::vec3(m[c]), what + " matrix");
  const glm::quat q = chainRotation(t);
  // A quaternion and its negative are the same turn, so the absolute dot product is compared with
  // 1 instead of comparing components.
  EXPECT_NEAR(std::abs(glm::dot(t.rotation(), q)), 1.0f, 1e-5f) << what << " rotation";
  expectNear(t.lossyScale(), chainScale(t), what + " scale");
  // The fourth component 1 makes the translation count, as it must for a point; with 0 only turn
  // and scale would apply.
  expectNear(t.transformPoint({1, 2, 3}), glm::vec3(m * glm::vec4(1, 2, 3, 1)), what + " transformPoint");
  expectNear(t.inverseTransformPoint({1, 2, 3}), glm::vec3(glm::inverse(m) * glm::vec4(1, 2, 3, 1)),
             what + " inverseTransformPoint");
}

// A chain root/n1/.../n5 plus a side branch under n2, every level offset, turned and scaled.
struct Rig {
  engine::World world{{40}};
  std::vector<Transform*> chain;
  Transform* side = nullptr;
  Rig() {
    engine::GameObject* parent = nullptr;
    // Each level differs from the others, so using the wrong parent shows. For i = 2 the position
    // is (1, 1, -0.25), the angles are (10, 30, 0) and the scale is 1.2; multiplied down to n5 the
    // scale is about 3.6.
    for (int i = 0; i < 6; ++i) {
      engine::GameObject& go = world.createObject("n" + std::to_string(i), parent);
      go.transform().setLocalPosition({0.5f * float(i), 1.0f, -0.25f});
      go.transform().setLocalEulerAngles({5.0f * float(i), 30.0f, 0.0f});
      go.transform().setLocalScale(glm::vec3(1.0f + 0.1f * float(i)));
      chain.push_back(&go.transform());
      parent = &go;
    }
    // The branch shares n0 to n2 with the chain but not n3 to n5, so a change at n2 must reach it
    // while one at n3 must not alter it.
    side = &world.createObject("side", &chain[2]->gameObject()).transform();
    side->setLocalPosition({2, 0, 0});
  }
  // Reads a position and an inverse-transformed point from all seven transforms, so both
  // directions have been computed before a change is made.
  void readAll() {
    for (Transform* t : {chain[0], chain[1], chain[2], chain[3], chain[4], chain[5], side}) {
      (void)t->position();
      (void)t->inverseTransformPoint({0, 0, 0});
    }
  }
  void expectAll() {
    for (Transform* t : chain) expectMatchesChain(*t);
    expectMatchesChain(*side);
  }
};

// The test applies one change twice to the same rig, so `apply` must cope with the state it left
// behind: it adds to it, swaps between two parents, or sets the same target again.
struct Change {
  std::string name;
  std::function<void(Rig&)> apply;
  // GoogleTest finds this function by argument lookup and prints the name instead of the raw bytes
  // of the struct.
  friend void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }
};

class TransformCache : public ::testing::TestWithParam<Change> {};

// Every read is warmed first, so a stale cache (a missed dirty mark) shows as a mismatch.
TEST_P(TransformCache, ReadsMatchTheUncachedChainAfterTheChange) {
  Rig rig;
  rig.readAll();
  GetParam().apply(rig);
  rig.expectAll();
  // A second change after reading again, so marks reach subtrees cleaned by the first reads.
  rig.readAll();
  GetParam().apply(rig);
  rig.expectAll();
}

// The side branch starts under n2, which is neither of the two parents tested for, so the first
// run hangs it under n4 and the second under n1. In the same way n3 is first detached with n4 and
// n5 below it, then hung under n0.
INSTANTIATE_TEST_SUITE_P(
    Changes, TransformCache,
    ::testing::Values(
        Change{"RootMoved",
               [](Rig& r) { r.chain[0]->setLocalPosition(r.chain[0]->localPosition() + glm::vec3(3, 0, 1)); }},
        Change{"MiddleTurned",
               [](Rig& r) {
                 r.chain[2]->rotate({0, 45, 0});
               }},
        Change{"MiddleScaled", [](Rig& r) { r.chain[3]->setLocalScale(r.chain[3]->localScale() * 2.0f); }},
        Change{"LeafWorldPositionSet", [](Rig& r) { r.chain[5]->setPosition(r.chain[5]->position() + glm::vec3(1)); }},
        Change{"SideReparentedKeepingWorld",
               [](Rig& r) { r.side->setParent(r.side->parent() == r.chain[4] ? r.chain[1] : r.chain[4]); }},
        Change{"SideReparentedKeepingLocal",
               [](Rig& r) { r.side->setParent(r.side->parent() == r.chain[4] ? r.chain[1] : r.chain[4], false); }},
        Change{"SubtreeMovedToRoot",
               [](Rig& r) { r.chain[3]->setParent(r.chain[3]->parent() ? nullptr : r.chain[0]); }},
        Change{"LookAt",
               [](Rig& r) {
                 r.chain[1]->lookAt({10, 3, 7});
               }},
        Change{"WorldRotationSetDeep",
               [](Rig& r) {
                 r.chain[4]->setRotation(engine::math::euler({10, 200, 5}));
               }}),
    qvtest::CaseName());

TEST(TransformCacheVersion, MovesWhenAnAncestorChangesAndNotOtherwise) {
  Rig rig;
  Transform& leaf = *rig.chain[5];
  const uint64_t before = leaf.version();
  // Asking for the version must not move it, or a caller that stores it could not tell a change
  // from its own read.
  EXPECT_EQ(leaf.version(), before);
  rig.side->setLocalPosition({9, 9, 9});  // another branch
  EXPECT_EQ(leaf.version(), before);
  // None of the leaf's own local values change here. The number has to move because n1 is four
  // levels above it.
  rig.chain[1]->setLocalPosition({0, 2, 0});
  const uint64_t afterAncestor = leaf.version();
  // Only growth is checked, not the step, so one change may raise the number by more than one.
  EXPECT_GT(afterAncestor, before);
  leaf.setLocalScale(glm::vec3(0.5f));
  const uint64_t afterScale = leaf.version();
  EXPECT_GT(afterScale, afterAncestor);

  // Writing back what is held is no change, for the leaf and below an ancestor; any other bit is one (-0 too).
  const glm::quat turn = engine::math::euler({0, 30, 0});
  leaf.setLocalRotation(turn);
  const uint64_t afterTurn = leaf.version();
  EXPECT_GT(afterTurn, afterScale);
  rig.chain[1]->setLocalPosition({0, 2, 0});
  leaf.setLocalRotation(turn);
  leaf.setLocalScale(glm::vec3(0.5f));
  EXPECT_EQ(leaf.version(), afterTurn);
  const glm::vec3 p = leaf.localPosition();
  // The leaf was built with x = 0.5 * 5 = 2.5, so this writes -2.5. A zero would become -0.0,
  // which compares equal to 0.0 and differs only in its sign bit.
  leaf.setLocalPosition({p.x == 0.0f ? -0.0f : -p.x, p.y, p.z});
  EXPECT_GT(leaf.version(), afterTurn);
}

// A 24-deep chain moved at the root, read only at the leaf.
TEST(TransformCacheVersion, DeepChainFollowsItsRoot) {
  engine::World world({40});
  engine::GameObject* parent = nullptr;
  std::vector<Transform*> chain;
  for (int i = 0; i < 24; ++i) {
    engine::GameObject& go = world.createObject("d" + std::to_string(i), parent);
    go.transform().setLocalPosition({0, 0, 1});
    go.transform().setLocalEulerAngles({0, 15, 0});
    chain.push_back(&go.transform());
    parent = &go;
  }
  for (int step = 0; step < 5; ++step) {
    // Step 0 already is a change, since the root was built at (0, 0, 1). With the turn at d12, two
    // marks from different depths are pending when the leaf is read.
    chain[0]->setLocalPosition({float(step), 0, 0});
    chain[12]->rotate({0, 0, 7});
    expectMatchesChain(*chain.back());
  }
}

}  // namespace
