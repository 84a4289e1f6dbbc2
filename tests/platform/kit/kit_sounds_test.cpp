// The sounds the kit plays on its own: footsteps at the motor's pace, a reload, the player's hurt and death cries.
// Read from the audio system's log of what started when.
#include <gtest/gtest.h>

#include <string>

#include "kit_rig.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/audio/synth.h"
#include "platform/kit/kit_footsteps.h"

namespace {

engine::audio::ClipPtr named(const char* name) {
  return engine::audio::synthTone({.frequency = 300, .seconds = 0.05f, .name = name});
}

class KitSounds : public kittest::Rig {
 protected:
  void build() override {
    engine::audio::DeviceDef def;
    def.output = engine::audio::OutputRequest::Silent;  // voices keep time; nothing is heard
    audio = &world.addSystem<engine::AudioSystem>(def);
    Rig::build();
    body->addComponent<engine::AudioSource>().playOnAwake = false;
    weapons->addComponent<engine::AudioSource>().playOnAwake = false;
  }
  int count(const std::string& clip) const {
    int n = 0;
    for (const auto& p : audio->played()) n += p.clip == clip ? 1 : 0;
    return n;
  }
  engine::AudioSystem* audio = nullptr;
};

TEST_F(KitSounds, FootstepsFollowThePaceOfTheBodyAndStopWithIt) {
  auto& steps = body->addComponent<kit::KitFootsteps>();
  steps.sounds = {named("step-a"), named("step-b")};
  seconds(1.0);  // standing: none
  EXPECT_EQ(steps.steps, 0);
  input->script.moveY = 1.0f;
  seconds(2.0);  // walking, a step every 0.5 s, the first after 0.25 s
  EXPECT_NEAR(steps.steps, 4, 1);
  const int walked = steps.steps;
  input->script.sprint = true;
  seconds(2.0);  // running, every 0.32 s
  EXPECT_NEAR(steps.steps - walked, 6, 1);
  EXPECT_EQ(count("step-a") + count("step-b"), steps.steps);
  EXPECT_GT(count("step-a"), 0);
  EXPECT_GT(count("step-b"), 0);
  input->script = {};
  seconds(0.5);
  const int stopped = steps.steps;
  seconds(1.5);
  EXPECT_EQ(steps.steps, stopped);
}

TEST_F(KitSounds, AReloadSoundsAsItStartsAndTheHurtAndDeathCriesAsThePlayerFalls) {
  kit::KitWeapon& gun = addWeapon(1);
  gun.reloadSound = named("reload");
  equip(1);
  gun.bulletsLeft = 1;
  ASSERT_TRUE(gun.reload());
  EXPECT_FALSE(gun.reload());  // already reloading: no second sound
  EXPECT_EQ(count("reload"), 1);

  player->hurtSound = named("ouch");
  player->deathSound = named("death");
  player->applyDamage(30.0f, nullptr, false);
  player->applyDamage(30.0f, nullptr, false);
  player->applyDamage(60.0f, nullptr, false);  // the fall
  player->applyDamage(10.0f, nullptr, false);  // already dead: nothing more
  EXPECT_EQ(count("ouch"), 2);
  EXPECT_EQ(count("death"), 1);
}

}  // namespace
