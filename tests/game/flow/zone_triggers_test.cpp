// The objective's health bar, the respawn zone and the survival kill trigger on real physics.
#include <gtest/gtest.h>

#include "game/flow/zone_triggers.h"
#include "game/world/props/explosive_object.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/ui/image.h"
#include "platform/kit/npc/kit_npc_damage.h"
#include "tests/game/flow/survival_rig.h"
#include "tests/platform/kit/kit_rig.h"

namespace {

using kittest::box;

// An NPC body on the NPC layer: a kinematic capsule and, when asked, a second collider on a child (a head).
kit::KitNpcDamage& npcBody(engine::World& world, const std::string& name, const glm::vec3& at, bool head) {
  engine::GameObject& go = world.createObject(name);
  go.setLayer(kit::kNpcLayer);
  go.transform().setPosition(at);
  // Kinematic, so the body stays where a test puts it and moves only when its position is set.
  go.addComponent<engine::Rigidbody>(80.0f, true);
  go.addComponent<engine::CapsuleCollider>(0.4f, 1.8f);
  if (head) {
    engine::GameObject& h = world.createObject("Head", &go);
    h.setLayer(kit::kNpcLayer);
    h.transform().setLocalPosition({0, 0.7f, 0});
    // The head has a body of its own besides its own collider, so a trigger can meet two colliders
    // that belong to one NPC.
    h.addComponent<engine::Rigidbody>(5.0f, true);
    h.addComponent<engine::SphereCollider>(0.2f);
  }
  // Only the root carries the damage receiver. The head is its child and goes when the root is
  // removed.
  return go.addComponent<kit::KitNpcDamage>();
}

engine::GameObject& triggerBox(engine::World& world, const std::string& name, const glm::vec3& at,
                               const glm::vec3& size) {
  engine::GameObject& go = world.createObject(name);
  go.transform().setPosition(at);
  go.addComponent<engine::BoxCollider>(size).setTrigger(true);
  return go;
}

// Moves `go` into place in steps, so physics sees it enter; stops if it is removed on the way.
void walk(engine::World& world, engine::GameObject& go, const glm::vec3& to) {
  // A trigger may destroy the object during a step. The handle then tests false and ends the loop,
  // where using `go` again would touch a dead object.
  const engine::Ref<engine::GameObject> walker(&go);
  const glm::vec3 from = go.transform().position();
  for (int i = 1; i <= 10 && walker; ++i) {
    // Each position is worked out from the start, not from the last one, so no error adds up and
    // step 10 lands exactly on `to`. From z 20 to z 10 that is 1 m a step: 19, 18, down to 10.
    walker->transform().setPosition(from + (to - from) * (static_cast<float>(i) / 10.0f));
    world.step();
  }
}

class ObjectiveBar : public kittest::Rig {};

TEST_F(ObjectiveBar, TheBarShowsTheShareLeftKeepsItsLastFillAndFacesThePlayer) {
  engine::GameObject& depot = world.createObject("Depot");
  depot.transform().setPosition({0, 0.45f, 10});
  depot.tag = "Destroy";
  depot.addComponent<engine::BoxCollider>(glm::vec3(1.0f));
  depot.addComponent<engine::MeshRenderer>();
  world.createObject("Wreck", &depot).setActive(false);
  auto& target = depot.addComponent<game::ExplosiveObject>();
  // Set before the first frame, because the bar takes its full value from the target once running:
  // 200 here, which every later share is divided by.
  target.hitPoints = 200.0f;
  engine::GameObject& barObject = world.createObject("Bar");
  barObject.transform().setPosition({0, 2.0f, 10});
  auto& fill = world.createObject("Fill", &barObject).addComponent<engine::Image>();
  auto& bar = barObject.addComponent<game::objectveHealth>();
  bar.Script1 = target;
  bar.Player = body->transform();
  bar.HealthBar = fill;
  frames(2);
  EXPECT_FLOAT_EQ(bar.initialHitPoints, 200.0f);
  EXPECT_FLOAT_EQ(fill.fillAmount(), 1.0f);

  struct Step {
    float damage;
    float fill;
  };
  // From 200 hit points, 100 off leaves 100/200 = 0.5 and 50 more leaves 50/200 = 0.25. The next
  // 60 exceeds the 50 left, so no positive share remains and the fill stays at 0.25, as it does
  // after the fourth hit.
  for (const Step s : {Step{100, 0.5f}, Step{50, 0.25f}, Step{60, 0.25f}, Step{40, 0.25f}}) {
    target.ApplyDamage(s.damage);
    frames(1);
    EXPECT_FLOAT_EQ(fill.fillAmount(), s.fill) << "hit points " << target.hitPoints;
  }
  // Its forward points at the player wherever the player goes.
  body->transform().setPosition({6, 1.05f, 4});
  frames(1);
  // Both vectors have length 1, so the dot product is the cosine of the angle between them; above
  // 0.999 means within about 2.6 degrees.
  const glm::vec3 toPlayer = glm::normalize(bodyPosition() - barObject.transform().position());
  EXPECT_GT(glm::dot(barObject.transform().forward(), toPlayer), 0.999f);
}

class RespawnZone : public kittest::Rig {};

TEST_F(RespawnZone, AnythingEnteringSendsThePlayerToTheRespawnPoint) {
  engine::GameObject& respawn = world.createObject("Respawn");
  respawn.transform().setPosition({-5, 1.05f, 3});
  // The box covers 8.5 to 11.5 in x and z. The enemy starts outside it at z 20, and the player
  // stands at (2, 2), outside it too.
  auto& zone = triggerBox(world, "DeathZone", {10, 1, 10}, {3, 2, 3}).addComponent<game::deathZone>();
  zone.Player_Postion = respawn.transform();
  kit::KitNpcDamage& enemy = npcBody(world, "Enemy", {10, 0.9f, 20}, false);
  body->transform().setPosition({2, 1.05f, 2});
  // Lets the zone find the player before anything enters it.
  frames(3);
  EXPECT_EQ(zone.Player.get(), body) << "found by its tag";
  walk(world, enemy.gameObject(), {10, 0.9f, 10});
  frames(2);
  EXPECT_NEAR(glm::distance(bodyPosition(), glm::vec3(-5, 1.05f, 3)), 0.0f, 0.05f);
  int touches = 0;
  // The comparison adds 1 for each line that mentions the touch. The enemy spends more than one
  // step inside, yet one entry must give one line.
  for (const std::string& line : engine::LogSink::lines()) touches += line.find("Touch") != std::string::npos;
  EXPECT_EQ(touches, 1);
}

class KillTrigger : public qvsurvival::SurvivalRig {};

TEST_F(KillTrigger, EveryEnteringColliderCountsAndAnEnemyGoesWithoutItsDeathEvent) {
  // Opened first, so that the survival controller is there to receive the count. The whole test
  // runs for well under a second of game time, and the first wave enemy comes at 7 s, so no
  // spawned enemy can alter the totals.
  open();
  // Covers 18 to 22 in x and z, well clear of the vehicle's route, which stays within 8 m of the
  // centre on both axes.
  triggerBox(world, "KillTrigger", {20, 1, 20}, {4, 4, 4}).addComponent<game::CollisionDetection>();
  kit::KitNpcDamage& twoColliders = npcBody(world, "Brute", {20, 0.9f, 30}, true);
  int deaths = 0;
  twoColliders.deathEvent.addListener([&] { ++deaths; });
  engine::GameObject& crate = world.createObject("Crate");
  crate.transform().setPosition({28, 1, 20});
  // A body with no damage receiver, which is what sets it apart from an enemy.
  crate.addComponent<engine::Rigidbody>(5.0f, true);
  crate.addComponent<engine::BoxCollider>(glm::vec3(0.5f));
  frames(2);

  walk(world, twoColliders.gameObject(), {20, 0.9f, 20});
  frames(2);
  EXPECT_EQ(sm->TotalKilled, 2) << "once for each of its colliders";
  // Looked up by name, since `twoColliders` refers to a component of the object that was just
  // removed.
  EXPECT_EQ(world.find("Brute"), nullptr);
  // The two counts above therefore came from the colliders entering, not from a death being
  // reported.
  EXPECT_EQ(deaths, 0);
  walk(world, crate, {20, 1, 20});
  EXPECT_EQ(sm->TotalKilled, 3) << "whatever enters counts";
  EXPECT_NE(world.find("Crate"), nullptr) << "only enemies are removed";
  bool named = false;
  for (const std::string& line : engine::LogSink::lines()) named |= line.find("Crate") != std::string::npos;
  EXPECT_TRUE(named);
}

class KillTriggerInAMission : public kittest::Rig {};

TEST_F(KillTriggerInAMission, ItRemovesEnemiesAndCountsNothing) {
  triggerBox(world, "KillTrigger", {0, 1, 10}, {4, 4, 4}).addComponent<game::CollisionDetection>();
  kit::KitNpcDamage& enemy = npcBody(world, "Enemy", {0, 0.9f, 20}, false);
  frames(2);
  // The instance is static, so this also proves that no controller from an earlier test is left to
  // take the count.
  ASSERT_EQ(game::SurvivalModeManager::m_instance.get(), nullptr);
  walk(world, enemy.gameObject(), {0, 0.9f, 10});
  frames(2);
  EXPECT_EQ(world.find("Enemy"), nullptr);
}

}  // namespace
