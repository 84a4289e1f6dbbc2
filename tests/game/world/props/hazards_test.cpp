// The hazard and trigger components on real physics and the kit's player: the kill volume and its
// trigger box, the random presence roll, the monster trap, the climb trigger and the head-shot marker.
#include <gtest/gtest.h>

#include "game/world/props/hazards.h"
#include "platform/engine/base/random.h"
#include "tests/platform/kit/kit_rig.h"
#include "tests/support/case_name.h"

namespace {

using kittest::box;

class Hazards : public kittest::Rig {
 protected:
  // A kill volume 4 m on a side, 20 m ahead, made as content building makes it.
  game::InstantDeathCollider& killVolume(bool killInvulnerable = true) {
    // Centre and scale make it reach from 18 to 22 m ahead and from the floor to 4 m up. The
    // trigger box that addTo supplies takes its size from this scale.
    engine::GameObject& go = world.createObject("KillZone");
    go.transform().setPosition({0, 2, 20});
    go.transform().setLocalScale({4, 4, 4});
    auto& kill = game::InstantDeathCollider::addTo(go);
    kill.killInvulnerable = killInvulnerable;
    return kill;
  }
  // Puts the player straight into the middle of the volume and gives the trigger three frames to
  // notice.
  void walkIn() {
    body->transform().setPosition({0, 1.05f, 20});
    frames(3);
  }
};

TEST_F(Hazards, AKillVolumeGetsATriggerBoxOnlyWhereThereIsNoCollider) {
  game::InstantDeathCollider& kill = killVolume();
  auto* boxCollider = kill.gameObject().getComponent<engine::BoxCollider>();
  ASSERT_NE(boxCollider, nullptr);
  EXPECT_TRUE(boxCollider->isTrigger());
  EXPECT_TRUE(kill.killInvulnerable);

  // An object that brings its own shape keeps it: the sphere stays the one collider and no box is
  // put over it.
  engine::GameObject& shaped = world.createObject("Shaped");
  shaped.addComponent<engine::SphereCollider>(3.0f);
  game::InstantDeathCollider::addTo(shaped);
  EXPECT_EQ(shaped.getComponent<engine::BoxCollider>(), nullptr);
  EXPECT_EQ(shaped.getComponents<engine::Collider>().size(), 1u);
}

// The last field is the expected outcome. The two flags before it are the player's invulnerability
// and whether the volume overrides that.
struct KillCase {
  const char* name;
  bool invulnerable;
  bool killInvulnerable;
  bool dies;
};

class KillVolume : public Hazards, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillVolume, ThePlayerDiesEvenAtFullHealth) {
  const KillCase& c = GetParam();
  frames(2);
  player->hitPoints = player->maximumHitPoints;
  player->invulnerable = c.invulnerable;
  killVolume(c.killInvulnerable);
  // The volume exists but the player is still 20 m away, so a death seen after walkIn comes from
  // entering it.
  frames(2);
  EXPECT_FALSE(player->dead);
  walkIn();
  EXPECT_EQ(player->dead, c.dies);
  // Death and hit points have to tell the same story: below 1 exactly in the cases where the
  // player dies.
  EXPECT_EQ(player->hitPoints < 1.0f, c.dies);
  // A volume that overrides invulnerability also leaves the flag cleared. The case that starts
  // without the flag passes this as well.
  if (c.killInvulnerable) {
    EXPECT_FALSE(player->invulnerable);
  }
}

// Of the four combinations just one spares the player: invulnerable, in a volume that does not
// override it. The last case shows that such a volume still kills an ordinary player.
INSTANTIATE_TEST_SUITE_P(Hazards, KillVolume,
                         ::testing::Values(KillCase{"FullHealth", false, true, true},
                                           KillCase{"InvulnerableKilled", true, true, true},
                                           KillCase{"InvulnerableSpared", true, false, false},
                                           KillCase{"FullHealthSparingVolume", false, false, true}),
                         qvtest::CaseName());

TEST_F(Hazards, LoosePropsVanishInAKillVolumeAndStaticOnesStay) {
  killVolume();
  // The crate has 3.75 m to fall before its underside reaches the top of the volume, which takes
  // under a second, so two seconds are ample. It is switched off rather than destroyed, so the
  // reference can still be read.
  engine::GameObject& prop = box(world, "Crate", {0, 8, 20}, {0.5f, 0.5f, 0.5f}, 5.0f);  // falls in
  engine::GameObject& wall = box(world, "Wall", {0, 1, 21.5f}, {1, 1, 1});               // stands in it
  world.runSeconds(2.0);
  EXPECT_FALSE(prop.activeSelf());
  EXPECT_TRUE(wall.activeSelf());
  EXPECT_FALSE(player->dead);
}

TEST_F(Hazards, ThePresenceRollKeepsAboutItsShareOfObjects) {
  // A fixed seed gives the same rolls on each run, so the range for 0.25 cannot fail now and then
  // by chance.
  engine::random().reseed(7);
  // A chance of 0.25 should keep about 100 of 400, with a spread of roughly 9, so 70 to 130 is
  // wide. Chances of 1 and above keep every object, and a negative one keeps none.
  const struct {
    float chance;
    int minKept, maxKept;  // of 400
  } cases[] = {{1.0f, 400, 400}, {1.5f, 400, 400}, {0.25f, 70, 130}, {0.0f, 0, 2}, {-0.5f, 0, 0}};
  for (const auto& c : cases) {
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < 400; ++i) {
      engine::GameObject& go = world.createObject("Maybe");
      go.addComponent<game::ObjRandomSpawnChance>().randomSpawnChance = c.chance;
      objects.push_back(&go);
    }
    frames(2);
    const int kept = static_cast<int>(world.findObjectsOfType<game::ObjRandomSpawnChance>().size());
    EXPECT_GE(kept, c.minKept) << c.chance;
    EXPECT_LE(kept, c.maxKept) << c.chance;
    // The survivors are counted by their component across the whole world, so any left over would
    // be added to the next case's count. The frame after this lets the removal finish.
    for (auto* r : world.findObjectsOfType<game::ObjRandomSpawnChance>()) world.destroy(r->gameObject());
    frames(1);
  }
}

TEST_F(Hazards, AMonsterTrapHidesItsMonstersAndSkipsEmptyEntries) {
  engine::GameObject& a = world.createObject("MonsterA");
  engine::GameObject& b = world.createObject("MonsterB");
  engine::GameObject& bystander = world.createObject("Bystander");
  auto& trap = world.createObject("Trap").addComponent<game::MonsterItemTrap>();
  // Two kinds of empty entry are tried: one that never pointed at anything, and one whose object
  // is destroyed before the trap's first frame. Neither may stop the trap from reaching the
  // monsters listed around them.
  trap.npcsToTrigger = {a, nullptr, b};
  engine::GameObject& gone = world.createObject("Gone");
  trap.npcsToTrigger.emplace_back(gone);
  world.destroy(gone);
  frames(2);
  EXPECT_FALSE(a.activeSelf());
  EXPECT_FALSE(b.activeSelf());
  EXPECT_TRUE(bystander.activeSelf());
  // Something else may wake them; the trap does not hide them again.
  a.setActive(true);
  frames(5);
  EXPECT_TRUE(a.activeSelf());
}

TEST_F(Hazards, AnythingEnteringTheClimbTriggerArmsItsTarget) {
  for (const char* what : {"player", "enemy", "thrown"}) {
    SCOPED_TRACE(what);
    engine::GameObject& armed = world.createObject(std::string("Armed ") + what);
    // Far from the edge trigger, so the entrant cannot touch the target itself. If it is switched
    // on, the edge trigger did it.
    armed.transform().setPosition({30, 1, 30});
    auto& target = armed.addComponent<engine::BoxCollider>(glm::vec3(2.0f));
    target.setTrigger(true);
    target.setEnabled(false);
    engine::GameObject& edge = world.createObject(std::string("Edge ") + what);
    edge.transform().setPosition({-20, 1, 0});
    edge.addComponent<engine::BoxCollider>(glm::vec3(2.0f)).setTrigger(true);
    edge.addComponent<game::EdgeClimbTriggerActivate>().triggerToActivate = target;
    frames(2);
    EXPECT_FALSE(target.enabled());
    engine::GameObject* entrant = nullptr;
    if (std::string(what) == "player") {
      body->transform().setPosition({-20, 1.05f, 0});
    } else if (std::string(what) == "enemy") {
      entrant = &box(world, "Npc", {-20, 1, 0}, {0.6f, 1.8f, 0.6f}, 70.0f);
      entrant->setLayer(kit::kNpcLayer);
    } else {
      // It falls 1.9 m before it meets the top of the trigger at 2 m, in about 0.6 s, so the
      // one-second run covers the entry.
      entrant = &box(world, "Rock", {-20, 4, 0}, {0.2f, 0.2f, 0.2f}, 1.0f);  // dropped through it
    }
    world.runSeconds(1.0);
    EXPECT_TRUE(target.enabled());
    body->transform().setPosition({0, 1.05f, 0});
    world.runSeconds(1.0);
    EXPECT_TRUE(target.enabled());  // never disarmed
    // Each pass uses the same spot. An entrant left lying there would set off the next pass's
    // trigger before its own entrant arrived.
    world.destroy(edge);
    if (entrant != nullptr) world.destroy(*entrant);
    frames(2);
  }
}

TEST_F(Hazards, AHeadShotMarkerRisesFacingThePlayerAndLivesSevenTenths) {
  for (int speed : {0, 3, 50}) {
    SCOPED_TRACE(speed);
    engine::GameObject& marker = world.createObject("HeadShot");
    marker.transform().setPosition({4, 2, 6});
    auto& hs = marker.addComponent<game::HeadShot>();
    hs.speed = speed;
    world.step();  // starts, turns and takes its first step
    EXPECT_EQ(hs.targetObj.get(), body);
    const float startTime = world.time().time();
    // Ten steps take about a quarter of a second, well inside the 0.7 s lifetime, so the marker
    // can still be read throughout.
    for (int i = 0; i < 10; ++i) {
      const glm::vec3 before = marker.transform().position();
      world.step();
      const glm::vec3 step = marker.transform().position() - before;
      // Turned to the player from where it stood, then moved along its own up by speed x dt.
      const glm::vec3 toPlayer = glm::normalize(body->transform().position() - before);
      EXPECT_GT(glm::dot(marker.transform().forward(), toPlayer), 0.9999f);
      EXPECT_NEAR(glm::length(step), static_cast<float>(speed) * world.time().deltaTime(), 1e-3f);
      // At speed 0 the step has no length and therefore no direction to compare.
      if (speed > 0) {
        EXPECT_GT(glm::dot(glm::normalize(step), marker.transform().up()), 0.9999f);
      }
    }
    while (world.find("HeadShot") != nullptr && world.time().time() - startTime < 2.0f) world.step();
    // The clock was read after the marker's first step, and its end is seen only at a whole step,
    // so the margin is a little over one frame.
    EXPECT_NEAR(world.time().time() - startTime, game::HeadShot::kLifetime, 0.03f);
  }
}

TEST_F(Hazards, AHeadShotWithoutAPlayerKeepsRisingWithoutTurning) {
  body->setActive(false);
  engine::GameObject& marker = world.createObject("HeadShot");
  auto& hs = marker.addComponent<game::HeadShot>();
  hs.speed = 2;
  world.step();
  EXPECT_FALSE(hs.targetObj);
  const float y0 = marker.transform().position().y;
  world.runSeconds(0.5);
  // 2 m/s for 0.5 s is 1 m. The margin of 0.06 covers about one step's travel, and as the marker
  // never turns, its own up stays the world's.
  EXPECT_NEAR(marker.transform().position().y - y0, 1.0f, 0.06f);
  EXPECT_NEAR(glm::dot(marker.transform().forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
}

}  // namespace
