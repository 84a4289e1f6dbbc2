// Explosive props on real physics with the kit's player: the blast's fall-off and line of sight, the push, the
// chain, the objective variant, the clean-up of scene and pooled props, and what the gameplay channel hears.
#include <gtest/gtest.h>

#include <vector>

#include "game/world/props/explosive_object.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/audio/synth.h"
#include "platform/engine/events/gameplay_events.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/kit/kit_arrow.h"
#include "platform/kit/kit_breakable.h"
#include "platform/kit/kit_decal.h"
#include "platform/kit/kit_impact_effects.h"
#include "platform/kit/kit_object_pool.h"
#include "platform/kit/npc/kit_npc_damage.h"
#include "tests/platform/kit/kit_rig.h"

namespace {

using kittest::box;

// A closed box mesh, counter-clockwise seen from outside, `size` across and centred on the object.
engine::MeshCollider& boxMesh(engine::GameObject& go, const glm::vec3& size) {
  // Bit 0 of the corner's number picks the side in x, bit 1 in y and bit 2 in z, so corner 5
  // (binary 101) is (+x, -y, +z).
  const glm::vec3 h = size * 0.5f;
  std::vector<glm::vec3> v;
  for (int i = 0; i < 8; ++i) v.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
  // Four corners to a face, in an order that turns counter-clockwise seen from outside. The first
  // face 0, 2, 3, 1 goes up and then right on the -z side, which gives a normal towards -z.
  // Reordering a face would turn it inside out. Each face is then cut into triangles 0-1-2 and
  // 0-2-3, 12 in all.
  const std::vector<uint32_t> quads = {0, 2, 3, 1, 4, 5, 7, 6, 0, 1, 5, 4, 2, 6, 7, 3, 0, 4, 6, 2, 1, 3, 7, 5};
  std::vector<uint32_t> tris;
  for (size_t q = 0; q < quads.size(); q += 4)
    for (const uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) tris.push_back(quads[q + k]);
  return go.addComponent<engine::MeshCollider>(std::move(v), std::move(tris));
}

// The parts an explosive needs on its object, as content builds them; its bang lasts 1 s.
void fillExplosive(engine::GameObject& go) {
  // Made once and shared by the explosives of every test. Its length matters: the waits further
  // down are chosen so that they end before or after this one second, stretched by the pitch.
  static const engine::audio::ClipPtr bang = engine::audio::synthNoise({.seconds = 1.0f, .name = "bang"});
  go.setLayer(kit::kPropsLayer);
  boxMesh(go, {0.6f, 0.9f, 0.6f});
  go.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box);
  auto& sound = go.addComponent<engine::AudioSource>();
  sound.playOnAwake = false;
  sound.clip = bang;
  // Added last, when the collider, the renderer and the sound are already on the object.
  go.addComponent<game::ExplosiveObject>();
}

// The objective report as the mission controller takes it.
class Objective : public engine::Component, public kit::ObjectiveHook {
  QV_COMPONENT(Objective)
 public:
  int reports = 0;
  void LevelObjectiveisCompleted() override { ++reports; }
};
// The table adds no entries of its own and just chains to the base component's. The report arrives
// through the virtual call of the hook interface, not through this table.
const engine::MethodTable& Objective::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

class Explosives : public kittest::Rig {
 protected:
  // The silent audio system goes in before the rig is built. It has to keep time, because a spent
  // prop stays until its bang is over and the removal tests wait for that.
  void build() override {
    engine::audio::DeviceDef silent;
    silent.output = engine::audio::OutputRequest::Silent;  // voices keep time; nothing is heard
    world.addSystem<engine::AudioSystem>(silent);
    kittest::Rig::build();
    effects = &body->addComponent<kit::KitImpactEffects>();
    effects->pushForce = 0.0f;  // the look only: the prop's own blast pushes
    // The player stands well away unless a test brings it closer.
    body->transform().setPosition({0, 1.05f, -40});
  }

  // The prop is placed before its parts are added. All props made here share one effects
  // component, so its explosionCount is the total over the scene and not the count of one prop.
  game::ExplosiveObject& explosive(const std::string& name, const glm::vec3& at) {
    engine::GameObject& go = world.createObject(name);
    go.transform().setPosition(at);
    fillExplosive(go);
    auto& e = *go.getComponent<game::ExplosiveObject>();
    e.EffectsComponent = effects;
    return e;
  }

  // A breakable that takes a blast without breaking, so what reached it is read off its hit points.
  kit::KitBreakable& sturdy(const std::string& name, const glm::vec3& at, float mass = 0.0f) {
    engine::GameObject& go = box(world, name, at, {0.5f, 0.5f, 0.5f}, mass);
    auto& b = go.addComponent<kit::KitBreakable>();
    b.hitPoints = 10000.0f;
    return b;
  }
  // Floats near 10000 are about 0.001 apart, so the result carries that much rounding. The
  // comparisons allow 0.01 for it.
  static float taken(const kit::KitBreakable& b) { return 10000.0f - b.hitPoints; }

  kit::KitImpactEffects* effects = nullptr;
};

// One blast is measured against five targets at once: hit points show the damage and positions
// show the push. The two must agree, so a target that loses nothing must not move either.
TEST_F(Explosives, DamageFallsOffWithDistanceAndNothingBelowOneHurtsOrPushes) {
  struct Case {
    float distance;
    float damage;  // 200 × (1 − d / 7); nothing under 1
  };
  // At 2 m the damage is 200 × (1 − 2/7) = 142.857. At 6.97 m the formula still gives 0.857, but
  // that is under 1 and counts as nothing, while 7.5 m lies outside the 7 m radius altogether.
  const std::vector<Case> cases = {{2.0f, 142.857f}, {5.0f, 57.143f}, {6.9f, 2.857f}, {6.97f, 0.0f}, {7.5f, 0.0f}};
  std::vector<kit::KitBreakable*> targets;
  for (size_t i = 0; i < cases.size(); ++i) {
    // Spread round the prop so none stands in another's way; light bodies, to see the push.
    const float a = glm::radians(72.0f * static_cast<float>(i));
    targets.push_back(&sturdy("T" + std::to_string(i),
                              {cases[i].distance * std::sin(a), 0.25f, cases[i].distance * std::cos(a)}, 2.0f));
  }
  // At the height of the boxes' centres, so the distances are the ones in the table.
  game::ExplosiveObject& barrel = explosive("Barrel", {0, 0.25f, 0});
  frames(20);  // the bodies settle on the floor
  std::vector<glm::vec3> before;
  for (kit::KitBreakable* t : targets) before.push_back(t->transform().position());

  // The hit takes exactly the 100 hit points the prop starts with, which is enough to set it off.
  // The call marks it detonated at once, and the blast follows 0.2 s later: not yet at 0.15 s,
  // done by 0.25 s.
  barrel.ApplyDamage(100.0f);
  EXPECT_TRUE(barrel.detonated);
  EXPECT_FALSE(barrel.exploded);
  seconds(0.15);
  EXPECT_FALSE(barrel.exploded) << "waits damageDelay";
  seconds(0.1);
  EXPECT_TRUE(barrel.exploded);
  EXPECT_EQ(effects->explosionCount, 1);
  // The push needs a few steps to become a visible displacement. The limits below leave a gap
  // between 0.1 mm for a body at rest and 2 mm for the weakest push, at 6.9 m.
  frames(4);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_NEAR(taken(*targets[i]), cases[i].damage, 0.01f) << cases[i].distance << " m";
    const float moved = glm::distance(targets[i]->transform().position(), before[i]);
    if (cases[i].damage > 0.0f) {
      EXPECT_GT(moved, 2e-3f) << cases[i].distance << " m: pushed";
    } else {
      EXPECT_LT(moved, 1e-4f) << cases[i].distance << " m: not pushed";
    }
  }
}

// Open is the control: at 3 m with a clear line it would take about 114, so the zeros of the other
// two come from what stands between and not from distance. Walled is also 3 m away, and Shadowed
// at 4 m is well inside the radius.
TEST_F(Explosives, WhatStandsBehindAWallOrAnotherObjectIsNeitherHurtNorPushed) {
  kit::KitBreakable& open = sturdy("Open", {3, 0.3f, 0}, 2.0f);
  kit::KitBreakable& walled = sturdy("Walled", {-3, 0.3f, 0}, 2.0f);
  box(world, "Wall", {-1.5f, 1.0f, 0}, {0.3f, 2.0f, 3.0f});
  kit::KitBreakable& shadowed = sturdy("Shadowed", {0, 0.3f, 4}, 2.0f);
  sturdy("InFront", {0, 0.3f, 2}, 0.0f);  // static, and in the way of the one behind it
  game::ExplosiveObject& barrel = explosive("Barrel", {0, 0.3f, 0});
  frames(20);
  const glm::vec3 walledAt = walled.transform().position();
  const glm::vec3 shadowedAt = shadowed.transform().position();
  // More than the prop has, which sets it off just as an exact hit does. The 0.4 s after it cover
  // the 0.2 s delay and leave as long again for a push to show.
  barrel.ApplyDamage(150.0f);
  seconds(0.4);
  EXPECT_GT(taken(open), 1.0f);
  EXPECT_EQ(taken(walled), 0.0f);
  EXPECT_EQ(taken(shadowed), 0.0f);
  EXPECT_LT(glm::distance(walled.transform().position(), walledAt), 1e-3f);
  EXPECT_LT(glm::distance(shadowed.transform().position(), shadowedAt), 1e-3f);
}

TEST_F(Explosives, TwoPropsFiveApartChainAfterTheSecondsDelayWhenItsHitPointsAllow) {
  struct Case {
    float secondHitPoints;
    bool chains;
  };
  // A blast at 5 m takes 57.143. That leaves 50 at −7.143 and 57 at −0.143, so both go off, while
  // 60 keeps 2.857 and stays whole. The middle case sits just below the limit.
  for (const Case c : {Case{50.0f, true}, Case{57.0f, true}, Case{60.0f, false}}) {
    SCOPED_TRACE(c.secondHitPoints);
    game::ExplosiveObject& first = explosive("First", {0, 0.45f, 0});
    game::ExplosiveObject& second = explosive("Second", {5, 0.45f, 0});
    second.hitPoints = c.secondHitPoints;
    frames(1);  // both started
    first.ApplyDamage(100.0f);
    // Stepping singly stops on the very frame of the first blast, from which the second prop's
    // delay is counted below. The cap of 20 frames, 0.5 s, keeps a prop that never explodes from
    // hanging the test.
    for (int i = 0; i < 20 && !first.exploded; ++i) frames(1);
    ASSERT_TRUE(first.exploded);
    EXPECT_NEAR(second.hitPoints, c.secondHitPoints - 200.0f * (1.0f - 5.0f / 7.0f), 0.01f);
    EXPECT_EQ(second.detonated, c.chains);
    frames(7);  // 0.175 s
    EXPECT_FALSE(second.exploded) << "its own delay runs from the first blast";
    frames(1);  // 0.2 s
    EXPECT_EQ(second.exploded, c.chains);
    EXPECT_EQ(effects->explosionCount, c.chains ? 2 : 1);
    if (!c.chains) world.destroy(second.gameObject());  // a spent one removes itself once its bang is over
    // Long enough for the slowest bang: 1 s of sound at pitch 0.75 lasts 1.33 s. Both names must
    // be free again, since the next case creates and looks up props called the same.
    seconds(1.5);
    EXPECT_EQ(world.find("First"), nullptr);
    EXPECT_EQ(world.find("Second"), nullptr);
    // The effects component outlives the pass, so its count has to start again from zero.
    effects->explosionCount = 0;
  }
}

// With no delay a prop explodes inside the ApplyDamage call that spends it, and its blast calls
// the next one in turn. No frame runs between the first hit and the checks, so the whole line must
// be done when that call returns.
TEST_F(Explosives, WithoutADelayAChainRunsDownTheLineWithinTheOneHit) {
  std::vector<game::ExplosiveObject*> line;
  for (int i = 0; i < 12; ++i) {
    game::ExplosiveObject& e = explosive("Drum" + std::to_string(i), {0, 0.45f, 5.0f * static_cast<float>(i)});
    e.damageDelay = 0.0f;
    e.hitPoints = 50.0f;
    line.push_back(&e);
  }
  frames(1);
  line.front()->ApplyDamage(100.0f);
  for (const game::ExplosiveObject* e : line) EXPECT_TRUE(e->exploded);
  EXPECT_EQ(effects->explosionCount, 12);
  // The last drum has a single neighbour within 7 m, the next being 10 m off, so it takes 57.143
  // once and ends at −7.143.
  EXPECT_NEAR(line.back()->hitPoints, 50.0f - 200.0f * (1.0f - 5.0f / 7.0f), 0.01f) << "one blast reached it";
}

TEST_F(Explosives, AnObjectivePropNeverExplodesAndEachHitOnceSpentShowsItsWreckAndReports) {
  auto& objective = world.createObject("Mission").addComponent<Objective>();
  kit::hooks::setObjectiveHook(&objective);
  game::ExplosiveObject& target = explosive("Depot", {0, 0.45f, 0});
  target.gameObject().tag = "Destroy";
  // The wreck is linked to the prop by nothing but being its child, and it starts hidden.
  engine::GameObject& wreck = world.createObject("Wreck", &target.gameObject());
  wreck.setActive(false);
  frames(1);

  // 100 − 60 leaves 40, so nothing happens yet. The three hits of the loop take it to −20, −80 and
  // −140, and each of them reports again, because being spent already does not stop the report.
  target.ApplyDamage(60.0f);
  EXPECT_FALSE(wreck.activeSelf());
  EXPECT_EQ(objective.reports, 0);
  for (int hit = 1; hit <= 3; ++hit) {
    target.ApplyDamage(60.0f);
    EXPECT_TRUE(wreck.activeSelf());
    EXPECT_EQ(objective.reports, hit);
  }
  seconds(1.0);
  EXPECT_FALSE(target.detonated);
  EXPECT_FALSE(target.exploded);
  EXPECT_EQ(effects->explosionCount, 0);
  EXPECT_FLOAT_EQ(target.hitPoints, -140.0f);
  EXPECT_TRUE(target.gameObject().getComponent<engine::MeshRenderer>()->enabled());
}

TEST_F(Explosives, FurtherDamageAfterTheDetonationOnlyLowersTheHitPoints) {
  game::ExplosiveObject& barrel = explosive("Barrel", {0, 0.45f, 0});
  frames(1);
  barrel.ApplyDamage(120.0f);
  barrel.ApplyDamage(30.0f);
  // The third hit lands during the wait for the blast. The sum 100 − 120 − 30 − 30 = −80 shows
  // that the later hits still count, and the single explosion shows that they do not start a
  // second one.
  seconds(0.1);
  barrel.ApplyDamage(30.0f);
  EXPECT_FLOAT_EQ(barrel.hitPoints, -80.0f);
  seconds(0.3);
  EXPECT_EQ(effects->explosionCount, 1);
}

TEST_F(Explosives, ASceneExplosiveDropsItsArrowsReturnsItsDecalsAndIsRemoved) {
  auto& pool = world.createObject("Pool").addComponent<kit::KitObjectPool>();
  pool.pools.push_back({kit::KitDecal::prefab("Hole", 0), 2, true});
  game::ExplosiveObject& barrel = explosive("Barrel", {0, 0.45f, 0});
  frames(1);
  // On the prop's front face, half its depth of 0.6 m from the centre, and facing the same way as
  // that face.
  kit::KitDecal* decal = kit::KitDecal::place(0, {0, 0.45f, -0.3f}, {0, 0, -1}, &barrel.gameObject());
  ASSERT_NE(decal, nullptr);
  // From z = −3 at 30 m/s the arrow reaches the face at −0.3 in about 0.09 s, so it is well stuck
  // after the 0.3 s wait.
  kit::KitArrow& arrow = kit::KitArrow::launch(body->scene(), {0, 0.45f, -3}, {0, 0, 30}, body);
  seconds(0.3);
  ASSERT_TRUE(arrow.stuck);
  ASSERT_EQ(arrow.transform().parent(), &barrel.transform());
  engine::MeshCollider* mesh = barrel.gameObject().getComponent<engine::MeshCollider>();

  barrel.ApplyDamage(100.0f);
  seconds(0.25);
  EXPECT_FALSE(mesh->enabled()) << "a scene prop's mesh collider goes with the blast";
  EXPECT_FALSE(barrel.gameObject().getComponent<engine::MeshRenderer>()->enabled());
  // This reference is good only while the prop exists, so it is read before the waits that end in
  // the removal.
  const engine::AudioSource& bang = *barrel.aSource;
  EXPECT_TRUE(bang.isPlaying());
  EXPECT_GE(bang.pitch, 0.75f);
  EXPECT_LE(bang.pitch, 1.0f);
  // Now about 0.65 s after the blast, less than the 1 s of the shortest bang. The next second
  // brings it to 1.65 s, past the 1.33 s of the longest, so the prop must be gone by then.
  seconds(0.6);
  ASSERT_NE(world.find("Barrel"), nullptr) << "kept while its bang plays";
  EXPECT_TRUE(arrow.stuck);
  seconds(1.0);
  EXPECT_EQ(world.find("Barrel"), nullptr);
  // The decal and the arrow are still read here although the prop is destroyed. Both were its
  // children, so they must have been detached before it went.
  EXPECT_EQ(decal->transform().parent()->parent(), &pool.transform()) << "the decal's holder is back in the pool";
  EXPECT_EQ(pool.idleCount(0), 1);
  EXPECT_EQ(pool.outCount(0), 0);
  EXPECT_TRUE(arrow.falling);
  EXPECT_EQ(arrow.gameObject().tag, "Usable");
  EXPECT_EQ(arrow.transform().parent(), nullptr);
  EXPECT_FALSE(arrow.gameObject().getComponent<engine::BoxCollider>()->isTrigger());
  EXPECT_FALSE(arrow.gameObject().getComponent<engine::Rigidbody>()->isKinematic());
}

TEST_F(Explosives, APooledExplosiveComesBackWhole) {
  auto& pool = world.createObject("Pool").addComponent<kit::KitObjectPool>();
  pool.pools.push_back({kit::KitDecal::prefab("Hole", 0), 0, true});
  pool.pools.push_back({{"PooledBarrel",
                         [](engine::GameObject& go) {
                           // The index is this entry's place in the pool's list, with the decal
                           // entry at 0. The two must stay in step if an entry is added or moved.
                           fillExplosive(go);
                           go.getComponent<game::ExplosiveObject>()->objectPoolIndex = 1;
                         }},
                        1,
                        false});
  frames(1);
  engine::GameObject* out = pool.spawnPooledObj(1, {0, 0.45f, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(out, nullptr);
  frames(1);
  auto* barrel = out->getComponent<game::ExplosiveObject>();
  barrel->ApplyDamage(130.0f);
  seconds(0.25);
  EXPECT_TRUE(barrel->exploded);
  EXPECT_TRUE(out->getComponent<engine::MeshCollider>()->enabled()) << "a pooled prop keeps its collider";
  seconds(1.6);
  EXPECT_FALSE(out->activeSelf());
  EXPECT_EQ(pool.idleCount(1), 1);

  engine::GameObject* again = pool.spawnPooledObj(1, {3, 0.45f, 0}, glm::quat(1, 0, 0, 0));
  // The pool has one barrel, so the same object returns and `barrel` still points at it. No frame
  // runs after the spawn, so the state must be restored within the spawn itself.
  ASSERT_EQ(again, out);
  EXPECT_FLOAT_EQ(barrel->hitPoints, barrel->initialHitPoints);
  EXPECT_FLOAT_EQ(barrel->hitPoints, 100.0f);
  EXPECT_FALSE(barrel->detonated);
  EXPECT_FALSE(barrel->exploded);
  EXPECT_EQ(barrel->state(), game::ExplosiveState::Intact);
  EXPECT_TRUE(again->getComponent<engine::MeshRenderer>()->enabled());
}

TEST_F(Explosives, AnEmptyOverlapLeavesTheMeshColliderOn) {
  game::ExplosiveObject& barrel = explosive("Barrel", {0, 0.45f, 0});
  // The collider is switched off only when the blast's overlap finds something. Normally the prop
  // finds at least itself; this mask leaves the overlap empty.
  barrel.blastMask = kit::layerBit(kit::kNpcLayer);  // not even its own collider's layer
  frames(1);
  barrel.ApplyDamage(100.0f);
  seconds(0.25);
  ASSERT_TRUE(barrel.exploded);
  EXPECT_TRUE(barrel.gameObject().getComponent<engine::MeshCollider>()->enabled());
}

TEST_F(Explosives, ThePlayerAndEnemiesAreHurtAndTheChannelHearsWhoSetItOff) {
  auto& channel = world.addSystem<engine::GameplayEvents>();
  std::vector<engine::GameplayEvent> heard;
  channel.listen(*player, [&](const engine::GameplayEvent& e) { heard.push_back(e); });
  body->transform().setPosition({0, 1.05f, -4});
  engine::GameObject& enemy = world.createObject("Enemy");
  enemy.setLayer(kit::kNpcLayer);
  enemy.transform().setPosition({3, 0.9f, 0});
  enemy.addComponent<engine::Rigidbody>(80.0f, true);
  enemy.addComponent<engine::CapsuleCollider>(0.4f, 1.8f);
  auto& npc = enemy.addComponent<kit::KitNpcDamage>();
  npc.hitPoints = 500.0f;
  game::ExplosiveObject& barrel = explosive("Barrel", {0, 0.45f, 0});
  frames(20);
  const float hp = player->hitPoints;

  kit::DamageInfo shot;
  shot.amount = 100.0f;
  // The attacker is given with the shot, but the event is sent after the delay, so the prop has to
  // remember who set it off until then.
  shot.attackerIsPlayer = true;
  barrel.applyDamage(shot);
  seconds(0.3);
  // The player's position is read after the blast and may have shifted a little, hence the wider
  // margin than for the enemy. At about 4.04 m the loss is near 84, and the enemy at 3.03 m loses
  // about 113.
  EXPECT_NEAR(hp - player->hitPoints, 200.0f * (1.0f - glm::distance(bodyPosition(), {0, 0.45f, 0}) / 7.0f), 1.0f);
  EXPECT_NEAR(500.0f - npc.hitPoints, 200.0f * (1.0f - glm::distance(glm::vec3(3, 0.9f, 0), {0, 0.45f, 0}) / 7.0f),
              0.5f);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].kind, engine::GameplayEventKind::Explosion);
  EXPECT_TRUE(heard[0].byPlayer);
  EXPECT_FLOAT_EQ(heard[0].radius, 7.0f);
  EXPECT_EQ(heard[0].position, glm::vec3(0, 0.45f, 0));
}

}  // namespace
