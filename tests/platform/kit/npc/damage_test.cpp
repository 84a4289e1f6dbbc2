// KitNpcDamage: the alert rules of a hit, the death (event once, registry and spawner, navigation, routines,
// the body) and the hit zones that feed it.
#include <gtest/gtest.h>

#include "platform/engine/events/gameplay_events.h"
#include "platform/engine/physics/physics.h"
#include "platform/kit/npc/kit_npc_damage.h"
#include "platform/kit/npc/kit_npc_hit_zone.h"
#include "platform/kit/npc/kit_npc_spawner.h"
#include "tests/platform/kit/npc/npc_test_scene.h"

namespace {

using kit::DamageInfo;
using kit::KitNpcDamage;
using npctest::TestAgent;

// Counts calls bound by name from content.
class KillCounter : public engine::Component {
  QV_COMPONENT(KillCounter)
 public:
  int kills = 0;
  void EnemyKilled() { ++kills; }
};

// Lists EnemyKilled under its name, which is what lets the death event bind to it from a string.
// Other names are passed on to the component base.
const engine::MethodTable& KillCounter::staticMethods() {
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods()).method("EnemyKilled", &KillCounter::EnemyKilled);
  return t;
}

// Fills in both the attacker object and the separate flag for the player. The hits from NPCs in
// the table below set only the object.
DamageInfo playerHit(engine::GameObject& player, float amount) {
  DamageInfo hit;
  hit.amount = amount;
  hit.attacker = &player;
  hit.attackerIsPlayer = true;
  return hit;
}

enum class Attacker { Player, HostileNpc, SameFactionNpc, None };

// One row of the table: who hits, the state the NPC is in beforehand, and whether the second hit
// must turn it. The hunter and alreadyDamaged fields are copied to the agent's huntPlayer and
// damaged.
struct AlertCase {
  const char* name;
  Attacker attacker;
  bool ignoreFriendlyFire;
  bool explosion;
  bool hunter;
  bool alreadyDamaged;
  bool expectAlert;
};

void PrintTo(const AlertCase& c, std::ostream* os) { *os << c.name; }

// The NPC has 100 hit points; a first hit of 40 leaves it at 60, below 0.65 of its full health, so the second
// hit is the one that may turn it.
const std::vector<AlertCase> kAlertCases = {
    {"player turns a friendly npc", Attacker::Player, false, false, false, false, true},
    {"ignore friendly fire keeps it friendly", Attacker::Player, true, false, false, false, false},
    {"an explosion alerts nobody", Attacker::Player, false, true, false, false, false},
    {"a hit without attacker alerts nobody", Attacker::None, false, false, false, false, false},
    {"a hunter is not turned", Attacker::Player, false, false, true, false, false},
    {"an alerted npc is not turned again", Attacker::Player, false, false, false, true, false},
    {"a hostile npc becomes the target", Attacker::HostileNpc, false, false, false, false, true},
    {"the same faction is not fought back", Attacker::SameFactionNpc, false, false, false, false, false},
};

class DamageAlert : public npctest::NpcScene, public ::testing::WithParamInterface<AlertCase> {};

TEST_P(DamageAlert, SecondHitFollowsTheAlertRules) {
  const AlertCase& c = GetParam();
  TestAgent* npc = nullptr;
  TestAgent* hostile = nullptr;
  TestAgent* friendNpc = nullptr;
  load([&](engine::Scene& s) {
    makePlayer(s, {0.0f, 0.0f, -6.0f});
    npc = &makeNpc(s, "Friend", {0.0f, 0.0f, 0.0f}, 1);
    hostile = &makeNpc(s, "Hostile", {5.0f, 0.0f, 0.0f}, 3);
    // An unusual height, so that finding 0.7 in targetEyeHeight later shows it was taken from this
    // agent.
    hostile->eyeHeight = 0.7f;
    friendNpc = &makeNpc(s, "Buddy", {-5.0f, 0.0f, 0.0f}, 1);
  });
  // Fixed because the eye height expected for a player target, 0.5, goes with a capsule of this
  // height.
  motor->capsuleHeight = 2.0f;
  npc->ignoreFriendlyFire = c.ignoreFriendlyFire;
  npc->huntPlayer = c.hunter;
  npc->damaged = c.alreadyDamaged;
  auto& damage = *npc->gameObject().getComponent<KitNpcDamage>();

  auto hitFrom = [&](float amount) {
    DamageInfo hit;
    hit.amount = amount;
    hit.explosion = c.explosion;
    switch (c.attacker) {
      case Attacker::Player:
        // Replaces the whole struct, including the explosion flag set above, so that flag has to
        // be set again.
        hit = playerHit(*playerObject, amount);
        hit.explosion = c.explosion;
        break;
      case Attacker::HostileNpc:
        hit.attacker = &hostile->gameObject();
        break;
      case Attacker::SameFactionNpc:
        hit.attacker = &friendNpc->gameObject();
        break;
      case Attacker::None:
        break;
    }
    return hit;
  };

  // Moves the clock away from zero, so that attackedTime can match it only if the hit has written
  // it. The half second before the second hit does the same for the new time.
  world.runSeconds(1.0);
  damage.applyDamage(hitFrom(40.0f));
  EXPECT_FLOAT_EQ(npc->attackedTime, world.time().time());
  EXPECT_FALSE(npc->playerAttacked) << "a hit from full health never turns it";
  EXPECT_FALSE(npc->target);

  world.runSeconds(0.5);
  damage.applyDamage(hitFrom(10.0f));
  // 100 - 40 - 10 = 50: damage counts in every case, whether or not the NPC turns on anyone.
  EXPECT_FLOAT_EQ(damage.hitPoints, 50.0f);
  EXPECT_FLOAT_EQ(npc->attackedTime, world.time().time());
  const bool turnedOnPlayer = c.attacker == Attacker::Player && c.expectAlert;
  const bool turnedOnNpc = c.attacker == Attacker::HostileNpc && c.expectAlert;
  EXPECT_EQ(npc->playerAttacked, turnedOnPlayer);
  // The flag is set either because this hit turned the NPC or because the case began with it set;
  // nothing clears it.
  EXPECT_EQ(npc->damaged, c.expectAlert || c.alreadyDamaged);
  if (turnedOnPlayer) {
    EXPECT_TRUE(npc->target == &playerObject->transform());
    EXPECT_FLOAT_EQ(npc->targetEyeHeight, 0.5f);
    // The player has no agent, so only the transform is kept as a target. An NPC target fills in
    // both.
    EXPECT_FALSE(npc->TargetAIComponent);
  } else if (turnedOnNpc) {
    EXPECT_TRUE(npc->target == &hostile->transform());
    EXPECT_EQ(npc->TargetAIComponent.get(), hostile);
    EXPECT_FLOAT_EQ(npc->targetEyeHeight, 0.7f);
  } else {
    EXPECT_FALSE(npc->target);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DamageAlert, ::testing::ValuesIn(kAlertCases), npctest::CaseName());

class NpcDeath : public npctest::NpcScene {};

TEST_F(NpcDeath, FiresOnceUpdatesRegistryAndSpawnerStopsEverythingAndRemovesTheBody) {
  kit::KitNpcSpawner* spawner = nullptr;
  KillCounter* counter = nullptr;
  load([&](engine::Scene& s) {
    makePlayer(s, {0.0f, 0.0f, -10.0f});
    auto& sp = s.createObject("Spawner");
    sp.transform().setPosition({3.0f, 0.0f, 3.0f});
    spawner = &sp.addComponent<kit::KitNpcSpawner>();
    // The template is a name and a function that builds the object, so the spawner makes the same
    // kind of NPC as the other tests. The cast to TestAgent further down relies on that builder.
    spawner->npcTemplate = {"Soldier", [](engine::GameObject& go) { npctest::buildNpc(go, 2); }};
    counter = &s.createObject("Mission").addComponent<KillCounter>();
  });
  kit::NpcAgent* spawnedAgent = spawner->spawn();
  ASSERT_NE(spawnedAgent, nullptr);
  auto& npc = static_cast<TestAgent&>(*spawnedAgent);
  registry->addNpc(npc);
  auto& damage = *npc.gameObject().getComponent<KitNpcDamage>();
  damage.bodyLifetime = 2.0f;
  // The event is heard in two ways, through a method bound by name and through a plain listener,
  // and each must fire exactly once.
  ASSERT_TRUE(damage.deathEvent.bind(*counter, "EnemyKilled").ok);
  int listened = 0;
  damage.deathEvent.addListener([&] { ++listened; });
  auto& channel = world.addSystem<engine::GameplayEvents>();
  std::vector<engine::GameplayEvent> posted;
  channel.listen(*registry, [&](const engine::GameplayEvent& e) { posted.push_back(e); });
  world.runSeconds(0.5);
  auto* nav = npc.gameObject().getComponent<engine::NavMeshAgent>();
  ASSERT_TRUE(nav->isOnNavMesh());
  ASSERT_GT(world.routines().activeCount(), 0u);
  // Silence of 16000 samples at 8000 a second lasts 2 s. The voice is thus still playing when the
  // NPC dies, and finding it stopped afterwards shows that the death cut it off.
  auto clip = std::make_shared<engine::audio::Clip>("shout", 1, 8000, std::vector<int16_t>(16000, 0));
  npc.vocalFx->clip = clip;
  npc.vocalFx->play();
  ASSERT_TRUE(npc.vocalFx->isPlaying());
  // A reference that turns null when the object is destroyed, so the test can ask about the body
  // after it has gone.
  engine::Ref<engine::GameObject> body = npc.gameObject();

  // The first hit exceeds the 100 hit points and kills. The second hit and the direct call to Die
  // must then change nothing, or the kill would be counted more than once.
  damage.applyDamage(playerHit(*playerObject, 150.0f));
  damage.applyDamage(playerHit(*playerObject, 150.0f));
  damage.Die();

  EXPECT_TRUE(damage.dead());
  EXPECT_EQ(counter->kills, 1);
  EXPECT_EQ(listened, 1);
  world.step();  // the channel delivers after the frame's routines
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].kind, engine::GameplayEventKind::Death);
  // False although the player dealt the fatal hit; the event's source is the NPC that died.
  EXPECT_FALSE(posted[0].byPlayer);
  EXPECT_EQ(posted[0].source.get(), body.get());
  EXPECT_FALSE(registry->contains(npc));
  EXPECT_EQ(spawner->liveCount(), 0);
  EXPECT_FALSE(npc.vocalFx->isPlaying());
  EXPECT_FALSE(nav->enabled());
  EXPECT_TRUE(nav->isStopped());
  EXPECT_FALSE(npc.enabled());
  EXPECT_FALSE(npc.isActiveAndEnabled()) << "others drop a dead NPC as a target";
  for (auto* c : body->getComponentsInChildren<engine::Collider>(true)) EXPECT_FALSE(c->enabled());

  // The body topples over, then goes.
  world.runSeconds(1.0);
  ASSERT_TRUE(body);
  // The two unit vectors have a dot product below 0.2 when the body leans more than about 78
  // degrees, so it is nearly flat.
  EXPECT_LT(glm::dot(body->transform().up(), glm::vec3(0.0f, 1.0f, 0.0f)), 0.2f);
  // Together with the second already run this makes 2.2 s, just past the bodyLifetime of 2.
  world.runSeconds(1.2);
  EXPECT_FALSE(body);
  EXPECT_EQ(counter->kills, 1);
}

TEST_F(NpcDeath, StopsTheAgentsRoutinesAndRaysPassTheBody) {
  TestAgent* npc = nullptr;
  load([&](engine::Scene& s) { npc = &makeNpc(s, "Grunt", {0.0f, 0.0f, 0.0f}); });
  world.runSeconds(0.5);
  ASSERT_TRUE(npc->spawnRoutine.running());
  engine::RaycastHit hit;
  // The same ray is cast before and after the death. This first hit shows that it does cross the
  // body, without which the later miss would prove nothing.
  ASSERT_TRUE(engine::Physics::raycast({-3.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, hit, 6.0f));
  EXPECT_EQ(hit.gameObject, &npc->gameObject());

  npc->gameObject().getComponent<KitNpcDamage>()->ApplyDamage(1000.0f);
  EXPECT_FALSE(npc->spawnRoutine.running());
  // Gives physics a step to take in the colliders that the death switched off before the ray is
  // cast again.
  world.step();
  EXPECT_FALSE(engine::Physics::raycast({-3.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, hit, 6.0f, 1u << npctest::kNpcLayer));
}

TEST_F(NpcDeath, AReplacementBodyTakesTheNpcsPlace) {
  TestAgent* npc = nullptr;
  load([&](engine::Scene& s) { npc = &makeNpc(s, "Grunt", {4.0f, 0.0f, 2.0f}); });
  auto& damage = *npc->gameObject().getComponent<KitNpcDamage>();
  damage.deadReplacement = {"Corpse", [](engine::GameObject& go) { go.name = "Corpse"; }};
  engine::Ref<engine::GameObject> body = npc->gameObject();
  damage.ApplyDamage(100.0f);
  world.step();
  // With a replacement the old body is gone after one step and does not lie there for its
  // bodyLifetime.
  EXPECT_FALSE(body);
  engine::GameObject* corpse = world.find("Corpse");
  ASSERT_NE(corpse, nullptr);
  EXPECT_NEAR(glm::distance(corpse->transform().position(), glm::vec3(4.0f, 0.0f, 2.0f)), 0.0f, 0.05f);
}

TEST_F(NpcDeath, AHeadZoneMultipliesAndALimbFeedsTheSameBody) {
  TestAgent* npc = nullptr;
  engine::GameObject* head = nullptr;
  load([&](engine::Scene& s) {
    npc = &makeNpc(s, "Grunt", {0.0f, 0.0f, 0.0f});
    head = &s.createObject("Head", &npc->gameObject());
    head->setLayer(npctest::kNpcLayer);
    head->transform().setLocalPosition({0.0f, 1.9f, 0.0f});
    head->addComponent<engine::SphereCollider>(0.2f);
    head->addComponent<kit::KitNpcHitZone>().damageMultiplier = 3.0f;
  });
  auto& damage = *npc->gameObject().getComponent<KitNpcDamage>();
  DamageInfo hit;
  hit.amount = 10.0f;
  EXPECT_TRUE(kit::dealDamage(*head, hit));
  // The zone triples the 10 before passing it to the body: 100 - 30 = 70. The next hit lands on
  // the root with no zone and takes a plain 10, leaving 60.
  EXPECT_FLOAT_EQ(damage.hitPoints, 70.0f);
  EXPECT_TRUE(kit::dealDamage(npc->gameObject(), hit));
  EXPECT_FLOAT_EQ(damage.hitPoints, 60.0f);
  // 20 x 3 = 60 is exactly what is left, so reaching zero is enough to die.
  head->getComponent<kit::KitNpcHitZone>()->ApplyDamage(20.0f);
  EXPECT_TRUE(damage.dead());
}

}  // namespace
