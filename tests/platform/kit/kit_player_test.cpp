// KitPlayer: damage and the death routine with its hooks, revives, the time scale at start, the use key, healing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kit/hooks.h"
#include "platform/kit/kit_health_pickup.h"
#include "tests/platform/kit/kit_rig.h"

namespace {

using kittest::Rig;

// Death hooks that write their name into a shared list, as the mode controllers would stop time.
class DeathHook : public engine::Component, public kit::PlayerDeathHook {
  QV_COMPONENT(DeathHook)
 public:
  std::string label;
  std::vector<std::string>* calls = nullptr;
  void PlayerDiedFun() override { calls->push_back(label); }
};
const engine::MethodTable& DeathHook::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

class ObjectiveCounter : public engine::Component, public kit::ObjectiveHook {
  QV_COMPONENT(ObjectiveCounter)
 public:
  int reports = 0;
  void LevelObjectiveisCompleted() override { ++reports; }
};
const engine::MethodTable& ObjectiveCounter::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

// A usable thing (a friendly NPC stand-in) that counts its commands.
class Switch : public engine::Component, public kit::Usable {
  QV_COMPONENT(Switch)
 public:
  bool usable = true;
  int commands = 0;
  bool canUse() const override { return usable; }
  void useCommand() override { ++commands; }
};
const engine::MethodTable& Switch::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

class PlayerTest : public Rig {
 protected:
  DeathHook& hook(const std::string& label, kit::DeathHookSlot slot) {
    auto& h = world.createObject(label).addComponent<DeathHook>();
    h.label = label;
    h.calls = &calls;
    kit::hooks::setPlayerDeathHook(slot, &h);
    return h;
  }
  std::vector<std::string> calls;
};

TEST_F(PlayerTest, DeathRoutineRunsOnceCallingMissionThenSurvivalAndAgainAfterARevive) {
  hook("survival", kit::DeathHookSlot::Survival);  // registered first, still called second
  hook("mission", kit::DeathHookSlot::Mission);
  frames(2);
  player->applyDamage(60.0f);
  EXPECT_FLOAT_EQ(player->hitPoints, 40.0f);
  EXPECT_TRUE(calls.empty());
  player->applyDamage(39.5f);  // 0.5 left: below 1 is death
  EXPECT_EQ(calls, (std::vector<std::string>{"mission", "survival"}));
  EXPECT_TRUE(player->dead);

  // Further damage while below 1 only sets the hit points to 0.
  player->applyDamage(10.0f);
  EXPECT_FLOAT_EQ(player->hitPoints, 0.0f);
  frames(3);
  player->applyDamage(5.0f, nullptr, true);
  EXPECT_EQ(player->deathCount, 1);
  EXPECT_EQ(calls.size(), 2u);

  // The revive writes the hit points directly; the next fall below 1 dies again.
  player->hitPoints = 100.0f;
  frames(1);
  EXPECT_FALSE(player->dead);
  player->applyDamage(100.0f);
  EXPECT_EQ(player->deathCount, 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"mission", "survival", "mission", "survival"}));

  // A killing hit in the same frame as the revive, before the player's update, is a death too.
  player->hitPoints = 100.0f;
  player->applyDamage(150.0f);
  EXPECT_TRUE(player->dead);
  frames(2);
  EXPECT_EQ(player->deathCount, 3);
  EXPECT_EQ(calls.size(), 6u);
}

TEST_F(PlayerTest, DeathHooksAreEachCalledOnlyIfPresent) {
  struct Case {
    bool mission;
    bool survival;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {{true, false, {"mission"}},
                                   {false, true, {"survival"}},
                                   {false, false, {}},
                                   {true, true, {"mission", "survival"}}};
  for (const Case& c : cases) {
    kit::hooks::clear();
    calls.clear();
    player->hitPoints = 100.0f;
    frames(1);
    if (c.mission) hook("mission", kit::DeathHookSlot::Mission);
    if (c.survival) hook("survival", kit::DeathHookSlot::Survival);
    player->applyDamage(200.0f);
    EXPECT_EQ(calls, c.expected);
  }
}

TEST_F(PlayerTest, AHookWhoseObjectWasDestroyedIsSkipped) {
  DeathHook& mission = hook("mission", kit::DeathHookSlot::Mission);
  hook("survival", kit::DeathHookSlot::Survival);
  world.destroy(mission.gameObject());
  frames(1);
  player->applyDamage(150.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"survival"}));
}

TEST_F(PlayerTest, InvulnerablePlayerTakesNoDamageUntilTheFlagIsCleared) {
  frames(1);
  player->invulnerable = true;
  player->applyDamage(player->maximumHitPoints + 1.0f);
  EXPECT_FLOAT_EQ(player->hitPoints, 100.0f);
  player->invulnerable = false;
  player->applyDamage(player->maximumHitPoints + 1.0f);
  EXPECT_TRUE(player->dead);
}

TEST_F(PlayerTest, StartSetsTheTimeScaleBackToOne) {
  world.time().setTimeScale(0.0f);
  frames(1);  // the player's first frame
  EXPECT_FLOAT_EQ(world.time().timeScale(), 1.0f);
}

TEST_F(PlayerTest, HealingStopsAtTheMaximumAndDoesNothingWhileDead) {
  frames(1);
  player->applyDamage(70.0f);
  player->heal(20.0f);
  EXPECT_FLOAT_EQ(player->hitPoints, 50.0f);
  player->heal(500.0f);
  EXPECT_FLOAT_EQ(player->hitPoints, 100.0f);
  player->applyDamage(100.0f);
  player->heal(50.0f);
  EXPECT_FLOAT_EQ(player->hitPoints, 0.0f);
}

class UseKey : public PlayerTest {
 protected:
  void build() override {
    PlayerTest::build();
    engine::GameObject& door = kittest::box(world, "Door", {0, 1.75f, 1.5f}, {1, 1, 0.2f});
    target = &door.addComponent<Switch>();
    reticle = &world.createObject("Reticle");
    player->useReticle = reticle;
  }
  void holdUse(bool down, int n) {
    input->script.use = down;
    frames(n);
  }
  Switch* target = nullptr;
  engine::GameObject* reticle = nullptr;
};

TEST_F(UseKey, CallsTheCommandOncePerPressOnThePressEdge) {
  frames(3);
  EXPECT_TRUE(player->useReticleVisible);
  EXPECT_TRUE(reticle->activeSelf());
  holdUse(true, 10);
  EXPECT_EQ(target->commands, 1);
  holdUse(false, 2);
  EXPECT_EQ(target->commands, 1);
  holdUse(true, 1);
  holdUse(false, 1);
  holdUse(true, 1);
  EXPECT_EQ(target->commands, 3);
}

TEST_F(UseKey, NothingHappensWhenTheTargetCannotBeUsedOrIsOutOfReach) {
  target->usable = false;
  frames(2);
  EXPECT_FALSE(player->useReticleVisible);
  EXPECT_FALSE(reticle->activeSelf());
  holdUse(true, 2);
  EXPECT_EQ(target->commands, 0);
  holdUse(false, 1);
  target->usable = true;
  target->gameObject().transform().setPosition({0, 1.75f, player->useRange + 1.0f});
  frames(2);
  holdUse(true, 2);
  EXPECT_EQ(target->commands, 0);
  EXPECT_FALSE(player->useReticleVisible);
}

TEST_F(UseKey, APressHeldFromBeforeTheTargetCameIntoViewDoesNotCount) {
  target->gameObject().transform().setPosition({5, 1.75f, 1.5f});
  holdUse(true, 3);
  target->gameObject().transform().setPosition({0, 1.75f, 1.5f});
  frames(3);
  EXPECT_TRUE(player->useReticleVisible);
  EXPECT_EQ(target->commands, 0);
}

// In third person the view sits 6.5 m behind the body, out of reach of the 2.5 m use ray: the ray leaves the eye
// toward what the camera aims at, so the door ahead is still used, and it keeps working after the body moves.
TEST_F(UseKey, InThirdPersonTheRayLeavesTheEyeTowardTheCamerasAimPoint) {
  auto& cam = world.createObject("Main Camera").addComponent<kittest::CameraStandIn>();
  kit::hooks::setPlayerCamera(&cam);
  cam.thirdPerson = true;
  look->thirdPerson = true;
  kittest::box(world, "WallBehind", {0, 2.0f, -2.0f}, {4, 4, 0.3f});
  for (const float step : {0.0f, 0.6f}) {
    SCOPED_TRACE(step);
    target->gameObject().transform().setPosition(bodyPosition() + glm::vec3(0, 0.7f, 1.5f));
    pivot->transform().setPosition(bodyPosition() + glm::vec3(0.3f, 0.95f, -6.5f));
    frames(2);
    EXPECT_TRUE(player->useReticleVisible);
    const int before = target->commands;
    holdUse(true, 1);
    holdUse(false, 1);
    EXPECT_EQ(target->commands, before + 1);
    input->script.moveY = 1.0f;  // walk on a little; the camera follows
    seconds(step / motor->settings.walkSpeed);
    input->script.moveY = 0.0f;
  }
}

TEST_F(PlayerTest, HealthPickupHealsReportsTheObjectiveAndRemovesItself) {
  auto& objective = world.createObject("Mission").addComponent<ObjectiveCounter>();
  kit::hooks::setObjectiveHook(&objective);
  engine::GameObject& pack = world.createObject("Medkit");
  pack.transform().setPosition({0, 1.0f, 3.0f});
  auto& pickup = pack.addComponent<kit::KitHealthPickup>();
  pickup.healthToAdd = 30.0f;
  frames(2);
  player->applyDamage(50.0f);
  input->script.moveY = 1.0f;  // walk into it
  const engine::Ref<kit::KitHealthPickup> ref(pickup);
  seconds(1.5);
  EXPECT_FALSE(ref);  // removed from the level
  EXPECT_EQ(world.find("Medkit"), nullptr);
  EXPECT_FLOAT_EQ(player->hitPoints, 80.0f);
  EXPECT_EQ(objective.reports, 1);
}

}  // namespace
