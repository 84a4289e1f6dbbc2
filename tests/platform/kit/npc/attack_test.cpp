// KitNpcAttack: the shot aims at the agent's last known target position and stops at the first collider on
// the agent's search mask, damaging the player or an NPC there.
#include <gtest/gtest.h>

#include "platform/kit/npc/kit_npc_attack.h"
#include "tests/platform/kit/npc/npc_test_scene.h"

namespace {

using npctest::TestAgent;

// A wall across the line of fire at z = 4 on `layer`, 4 m wide and 3 m tall.
engine::GameObject& wall(engine::Scene& s, int layer, bool trigger = false) {
  auto& go = s.createObject("Wall");
  go.setLayer(layer);
  go.transform().setPosition({0.0f, 1.5f, 4.0f});
  // The box is 0.2 m thick, so its near face is at z = 4 - 0.1 = 3.9, the point where a blocked
  // shot must end. As a trigger it keeps the same shape and place, so only the flag differs
  // between those cases.
  go.addComponent<engine::BoxCollider>(glm::vec3(4.0f, 3.0f, 0.2f)).setTrigger(trigger);
  return go;
}

// What stands between shooter and target. The walls on and off the mask differ only in their
// layer, 0 or 5.
enum class Blocker { None, WallOnMask, WallOffMask, TriggerOnMask, OwnHead };

// One row of the table. When expectTargetHurt is false, the shot must instead end on the blocker
// and do no damage, so such a row needs a blocker that exists.
struct ShotCase {
  const char* name;
  Blocker blocker;
  bool targetIsPlayer;
  bool expectTargetHurt;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in a failure,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

const std::vector<ShotCase> kShots = {
    {"clear line hits the player", Blocker::None, true, true},
    {"clear line hits an npc", Blocker::None, false, true},
    {"a wall on the mask stops the shot", Blocker::WallOnMask, true, false},
    {"a wall off the mask is shot through", Blocker::WallOffMask, true, true},
    {"a trigger volume does not stop it", Blocker::TriggerOnMask, false, true},
    {"the npcs own head is skipped", Blocker::OwnHead, false, true},
};

class NpcShot : public npctest::NpcScene, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(NpcShot, StopsAtTheFirstBlockingCollider) {
  const ShotCase& c = GetParam();
  TestAgent* shooter = nullptr;
  TestAgent* victim = nullptr;
  engine::GameObject* blocker = nullptr;
  load([&](engine::Scene& s) {
    // The player exists in every case, but is moved 6 m aside when an NPC is the target so as not
    // to stand in the line of fire.
    makePlayer(s, {c.targetIsPlayer ? 0.0f : 6.0f, 0.0f, 8.0f});
    shooter = &makeNpc(s, "Shooter", {0.0f, 0.0f, 0.0f}, 2);
    shooter->eyeHeight = 1.2f;
    auto& attack = shooter->gameObject().addComponent<kit::KitNpcAttack>();
    attack.inaccuracy = 0.0f;
    attack.damage = 25.0f;
    if (!c.targetIsPlayer) victim = &makeNpc(s, "Victim", {0.0f, 0.0f, 8.0f}, 1);
    switch (c.blocker) {
      case Blocker::None:
        break;
      case Blocker::WallOnMask:
        blocker = &wall(s, 0);
        break;
      case Blocker::WallOffMask:
        blocker = &wall(s, 5);
        break;
      case Blocker::TriggerOnMask:
        blocker = &wall(s, 0, true);
        break;
      case Blocker::OwnHead: {
        // A head collider on the shooter, in front of its eye and on the NPC layer.
        auto& head = s.createObject("Head", &shooter->gameObject());
        head.setLayer(npctest::kNpcLayer);
        // The sphere reaches from z = 0.05 to 0.55 at the height of the eye, so a ray leaving the
        // eye starts outside it and would strike it first if the shooter's own colliders were not
        // passed over.
        head.transform().setLocalPosition({0.0f, 1.2f, 0.3f});
        head.addComponent<engine::SphereCollider>(0.25f);
        blocker = &head;
        break;
      }
    }
  });
  // Set by hand, so the test does not depend on the agent having seen anything. The point is as
  // high as the shooter's eye, 1.2, which makes the shot level and its direction +z.
  shooter->lastVisibleTargetPosition = {0.0f, 1.2f, 8.0f};
  auto& attack = *shooter->gameObject().getComponent<kit::KitNpcAttack>();
  // Remembered so that the check works from the loss of 25 and not from a fixed starting health.
  const float playerBefore = player->hitPoints;

  attack.Fire();
  const kit::NpcShot& shot = attack.lastShot();
  ASSERT_TRUE(shot.fired);
  ASSERT_TRUE(shot.hit);
  EXPECT_NEAR(shot.direction.z, 1.0f, 1e-4f);
  engine::GameObject* target = c.targetIsPlayer ? playerObject : &victim->gameObject();
  if (c.expectTargetHurt) {
    EXPECT_EQ(shot.hitObject.get(), target);
    EXPECT_TRUE(shot.damaged);
    EXPECT_NEAR(shot.point.z, 7.6f, 0.05f) << "the near side of the target's capsule";
  } else {
    EXPECT_EQ(shot.hitObject.get(), blocker);
    EXPECT_FALSE(shot.damaged) << "the wall has no damage receiver";
    EXPECT_NEAR(shot.point.z, 3.9f, 0.05f);
  }
  if (c.targetIsPlayer) {
    EXPECT_FLOAT_EQ(player->hitPoints, playerBefore - (c.expectTargetHurt ? 25.0f : 0.0f));
  } else {
    auto& damage = *victim->gameObject().getComponent<kit::KitNpcDamage>();
    // An NPC starts at 100 here, so one hit leaves 100 - 25 = 75.
    EXPECT_FLOAT_EQ(damage.hitPoints, c.expectTargetHurt ? 75.0f : 100.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, NpcShot, ::testing::ValuesIn(kShots), npctest::CaseName());

class NpcAttack : public npctest::NpcScene {};

TEST_F(NpcAttack, AShotAtNothingReachesItsRangeAndAShotWithoutAgentIsRefused) {
  TestAgent* shooter = nullptr;
  engine::GameObject* bare = nullptr;
  load([&](engine::Scene& s) {
    shooter = &makeNpc(s, "Shooter", {0.0f, 0.0f, 0.0f}, 2);
    auto& attack = shooter->gameObject().addComponent<kit::KitNpcAttack>();
    attack.inaccuracy = 0.0f;
    attack.range = 20.0f;
    bare = &s.createObject("Turret");
    bare->addComponent<kit::KitNpcAttack>();
  });
  shooter->lastVisibleTargetPosition = {0.0f, 5.0f, 10.0f};  // up and away: nothing there
  auto& attack = *shooter->gameObject().getComponent<kit::KitNpcAttack>();
  attack.Fire();
  EXPECT_TRUE(attack.lastShot().fired);
  EXPECT_FALSE(attack.lastShot().hit);
  // A miss still fills in an end point: origin plus direction times the range, which is 20 m away
  // however near the aimed point was.
  EXPECT_NEAR(glm::distance(attack.lastShot().point, attack.lastShot().origin), 20.0f, 1e-3f);

  auto& turret = *bare->getComponent<kit::KitNpcAttack>();
  // The call by name succeeds because the method is found. That the shot was refused shows only in
  // lastShot and in the log.
  EXPECT_TRUE(turret.callMethod("Fire"));
  EXPECT_FALSE(turret.lastShot().fired);
  EXPECT_TRUE(engine::LogSink::contains("KitNpcAttack on 'Turret' has no NpcAgent to aim for"));
}

TEST_F(NpcAttack, SpreadStaysWithinTheCone) {
  TestAgent* shooter = nullptr;
  load([&](engine::Scene& s) {
    shooter = &makeNpc(s, "Shooter", {0.0f, 0.0f, 0.0f}, 2);
    shooter->gameObject().addComponent<kit::KitNpcAttack>().inaccuracy = 5.0f;
  });
  // Straight ahead of the eye, so that +z is the axis of the cone and the angle to it is the
  // deviation of each shot.
  shooter->lastVisibleTargetPosition = shooter->eyePosition() + glm::vec3(0.0f, 0.0f, 10.0f);
  auto& attack = *shooter->gameObject().getComponent<kit::KitNpcAttack>();
  float widest = 0.0f;
  for (int i = 0; i < 200; ++i) {
    attack.Fire();
    widest = std::max(widest, engine::math::angle(attack.lastShot().direction, glm::vec3(0.0f, 0.0f, 1.0f)));
  }
  // The small margin allows for rounding in the angle. The lower bound after it matters as well:
  // with no spread at all, the upper bound alone would still pass.
  EXPECT_LE(widest, 5.0f + 1e-3f);
  EXPECT_GT(widest, 2.0f) << "the shots do spread";
}

}  // namespace
