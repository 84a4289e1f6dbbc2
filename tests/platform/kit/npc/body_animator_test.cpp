// The NPC's figure reads the NPC: walking pace from its movement, the rifle raised in the animator's
// aim and fire states, a flinch for each hit and the fall at its death.
#include <gtest/gtest.h>

#include "platform/art/humanoid.h"
#include "platform/engine/anim/animation_system.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/controller_file.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_system.h"
#include "platform/kit/npc/kit_npc_body_animator.h"
#include "platform/kit/npc/kit_npc_damage.h"

namespace {

// The states the enemy agent's controller has, driven by "AnimState" and the "Attack" trigger.
constexpr const char* kController = R"({
  "parameters": [{"name": "AnimState", "type": "int", "default": 0}, {"name": "Attack", "type": "trigger"}],
  "states": [{"name": "Idle", "length": 2.0, "loop": true}, {"name": "Walk", "length": 1.0, "loop": true},
             {"name": "Aim", "length": 1.0, "loop": true}, {"name": "Fire", "length": 0.25}],
  "defaultState": "Idle",
  "transitions": [
    {"from": "any", "to": "Idle", "conditions": [{"parameter": "AnimState", "mode": "equals", "value": 0}]},
    {"from": "any", "to": "Walk", "conditions": [{"parameter": "AnimState", "mode": "equals", "value": 1}]},
    {"from": "Idle", "to": "Aim", "conditions": [{"parameter": "AnimState", "mode": "equals", "value": 3}]},
    {"from": "Aim", "to": "Fire", "conditions": [{"parameter": "Attack", "mode": "trigger"}]},
    {"from": "Fire", "to": "Aim", "exitTime": 1.0}
  ]
})";

// An NPC with a collider and damage on its root, and below it a model with an animator, the figure
// and the driver. The tests act on the root or the animator, run frames, and read what the driver
// has written to the figure's input.
class BodyAnimator : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::LogSink::setEcho(false);
    world.addSystem<engine::PhysicsSystem>();
    world.addSystem<engine::AnimationSystem>();
    npc = &world.createObject("Enemy");
    npc->addComponent<engine::CapsuleCollider>(0.4f, 1.8f);
    damage = &npc->addComponent<kit::KitNpcDamage>();
    // Longer than any test here runs, so the body and its figure are still there to be read after
    // the death.
    damage->bodyLifetime = 30.0f;
    auto& model = world.createObject("Model", npc);
    art::buildHumanoid(model);
    const engine::anim::ControllerResult c = engine::anim::parseController(kController, "test");
    ASSERT_TRUE(c.controller) << c.error;
    animator = &model.addComponent<engine::Animator>(c.controller);
    driver = &model.addComponent<kit::KitNpcBodyAnimator>();
    // The figure's component was put on the model by buildHumanoid, so it can be fetched only
    // after that call.
    figure = model.getComponent<art::HumanoidAnimator>();
    // Lets the components start and the driver take its first readings before a test moves or
    // hurts the NPC.
    world.runFrames(2);
  }
  engine::World world{engine::WorldDef{40}};
  engine::GameObject* npc = nullptr;
  kit::KitNpcDamage* damage = nullptr;
  engine::Animator* animator = nullptr;
  kit::KitNpcBodyAnimator* driver = nullptr;
  art::HumanoidAnimator* figure = nullptr;
};

TEST_F(BodyAnimator, MovementGivesTheStrideAndAimStatesRaiseTheRifle) {
  // The world runs 40 frames a second, so 1.5 / 40 m in each of 40 frames is a walk of 1.5 m at
  // 1.5 m/s. The position is set directly, so the driver has to work out the pace from the change.
  for (int i = 0; i < 40; ++i) {
    npc->transform().setPosition(npc->transform().position() + glm::vec3(0, 0, 1.5f / 40.0f));
    world.runFrames(1);
  }
  EXPECT_NEAR(driver->speed, 1.5f, 0.2f);
  EXPECT_NEAR(figure->input.distance, 1.5f, 0.1f);
  world.runFrames(20);
  EXPECT_LT(driver->speed, 0.1f) << "standing again";

  EXPECT_LT(figure->input.aim, 0.01f);
  // The controller enters Aim only from Idle, where it still is because AnimState has been 0 until
  // now.
  animator->setInteger("AnimState", 3);
  world.runSeconds(0.5);
  EXPECT_GT(figure->input.aim, 0.99f);
  // Only the transition from Aim to Fire uses this trigger, so the rifle must already be raised.
  // Few frames are run, because the kick is read while it is still strong.
  animator->setTrigger("Attack");
  world.runFrames(3);
  EXPECT_GT(figure->input.fireKick, 0.5f) << "entering Fire kicks the rifle";
  animator->setInteger("AnimState", 0);
  world.runSeconds(0.5);
  EXPECT_LT(figure->input.aim, 0.01f);
}

TEST_F(BodyAnimator, HitsFlinchAndDeathStartsTheFall) {
  damage->ApplyDamage(10.0f);
  world.runFrames(1);
  EXPECT_GT(figure->input.hitFlinch, 0.8f);
  EXPECT_EQ(driver->hitsSeen, 1);
  world.runSeconds(1.0);
  EXPECT_LT(figure->input.hitFlinch, 0.05f);
  // A negative time means the NPC is alive. From the death on it counts seconds, hence about 1.0
  // after the second that follows the fatal hit.
  EXPECT_LT(figure->input.deathTime, 0.0f);
  damage->ApplyDamage(500.0f);
  world.runSeconds(1.0);
  EXPECT_TRUE(damage->dead());
  EXPECT_NEAR(figure->input.deathTime, 1.0f, 0.05f);
}

}  // namespace
