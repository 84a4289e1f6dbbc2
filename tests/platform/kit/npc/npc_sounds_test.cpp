// A soldier's hit and death sounds, played where he stands. Read from the audio system's log of what started when.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/audio/synth.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/kit/npc/kit_npc_damage.h"

namespace {

// Damages a soldier without an NPC scene and checks which clips the audio system logs as started,
// and where they sound. Clips are short synthesized tones told apart by name, so counting log
// entries per name gives the number of cries. The silent output request keeps the test quiet while
// the log still fills.
engine::audio::ClipPtr named(const char* name) {
  return engine::audio::synthTone({.frequency = 300, .seconds = 0.05f, .name = name});
}

TEST(NpcSounds, ASoldierCriesOutWhereHeStandsOnEachHitAndOnceAsHeDies) {
  engine::LogSink::setEcho(false);
  engine::World world({40});
  engine::audio::DeviceDef def;
  def.output = engine::audio::OutputRequest::Silent;
  auto& audio = world.addSystem<engine::AudioSystem>(def);
  const auto count = [&](const std::string& clip) {
    int n = 0;
    for (const auto& p : audio.played()) n += p.clip == clip ? 1 : 0;
    return n;
  };
  engine::GameObject& soldier = world.createObject("Soldier");
  soldier.transform().setPosition({4, 1, 9});
  auto& damage = soldier.addComponent<kit::KitNpcDamage>();
  damage.hitSound = named("hit");
  damage.deathSound = named("dies");
  world.step();
  damage.ApplyDamage(40.0f);
  world.step();
  // One step has passed since the hit, 25 ms at 40 fps, so the 50 ms tone's temporary object still
  // exists to be inspected.
  const engine::GameObject* oneShot = world.find("One shot audio");
  ASSERT_NE(oneShot, nullptr);
  EXPECT_EQ(oneShot->transform().position(), glm::vec3(4, 1, 9));
  EXPECT_FLOAT_EQ(oneShot->getComponent<engine::AudioSource>()->spatialBlend, 1.0f);
  damage.ApplyDamage(40.0f);
  // The third hit adds to "dies" and not to "hit", which is why two cries are expected from four
  // calls.
  damage.ApplyDamage(40.0f);  // dies
  damage.ApplyDamage(40.0f);  // a body takes no more
  EXPECT_EQ(count("hit"), 2);
  EXPECT_EQ(count("dies"), 1);
  world.runSeconds(1.0);
  EXPECT_EQ(world.find("One shot audio"), nullptr) << "removed once played";
}

}  // namespace
