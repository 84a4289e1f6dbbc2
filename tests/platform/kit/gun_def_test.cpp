// Guns as data: the shipped guns file with its figures, a gun built from a definition, and guns files that are
// refused with the field that is wrong.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/engine/audio/sound_bank.h"
#include "platform/engine/core/world.h"
#include "platform/engine/data/content_dir.h"
#include "platform/kit/gun_def.h"
#include "platform/kit/kit_weapon_holder.h"

namespace {

// Reads gun records from JSON, builds a weapon object from a definition and compares refusals with
// their full error text. Loading and parsing both give a GunsResult, which tests as true on
// success and otherwise carries errors. The gun() helper finds a definition by name, or null; its
// pointer leads into the result's own list and is good only while that result lives.
const kit::GunDef* gun(const kit::GunsResult& r, const std::string& name) {
  for (const kit::GunDef& g : r.guns)
    if (g.name == name) return &g;
  return nullptr;
}

TEST(GunsFile, TheShippedFileHoldsTheFiveGunsTheKnifeAndTheGrenadeWithTheirOwnFigures) {
  engine::content::setFolder({});
  const kit::GunsResult r = kit::loadGuns(engine::content::file("guns.json"));
  // The message after the assertion is evaluated only on failure, so errors[0] is not read from an
  // empty list.
  ASSERT_TRUE(r) << r.errors[0];
  ASSERT_EQ(r.guns.size(), 7u);
  const kit::GunDef* shotgun = gun(r, "Shotgun");
  ASSERT_NE(shotgun, nullptr);
  EXPECT_EQ(shotgun->slot, 3);
  EXPECT_EQ(shotgun->shopIndex, 2);
  EXPECT_EQ(shotgun->magazine, 6);
  EXPECT_EQ(shotgun->reserve, 24);
  EXPECT_EQ(shotgun->pellets, 8);
  EXPECT_FLOAT_EQ(shotgun->damage, 12.0f);
  EXPECT_FLOAT_EQ(shotgun->reloadTime, 1.8f);
  EXPECT_EQ(shotgun->sound, "shotgun-shot");
  EXPECT_EQ(shotgun->reloadSound, "reload-shells");
  const kit::GunDef* grenade = gun(r, "FragGrenade");
  ASSERT_NE(grenade, nullptr);
  EXPECT_EQ(grenade->kind, kit::WeaponKind::Thrown);
  EXPECT_EQ(grenade->slot, kit::kGrenadePosition);
  EXPECT_FLOAT_EQ(grenade->blastDamage, 150.0f);
  const kit::GunDef* knife = gun(r, "Knife");
  ASSERT_NE(knife, nullptr);
  EXPECT_TRUE(knife->carried);
  EXPECT_FLOAT_EQ(knife->meleeDamage, 50.0f);
  // The pistol's melee blow is no longer its bullet damage.
  EXPECT_FLOAT_EQ(gun(r, "Pistol")->damage, 20.0f);
  EXPECT_FLOAT_EQ(gun(r, "Pistol")->meleeDamage, 50.0f);
}

TEST(GunsFile, AGunIsBuiltFromItsDefinition) {
  engine::World world({40});
  engine::GameObject& holderObj = world.createObject("Weapons");
  engine::Scene& scene = holderObj.scene();
  auto& holder = holderObj.addComponent<kit::KitWeaponHolder>();
  kit::GunDef def;
  def.name = "Carbine";
  def.slot = 6;
  def.magazine = 20;
  def.reserve = 60;
  // Bullet and melee damage get different values, as do magazine and reserve, so a mix-up between
  // two fields in buildGun() would show.
  def.damage = 30.0f;
  def.meleeDamage = 40.0f;
  def.reloadTime = 2.5f;
  def.sound = "rifle-shot";
  def.reloadSound = "reload-magazine";
  kit::KitWeapon& w = kit::buildGun(scene, holder, def);
  EXPECT_EQ(w.gameObject().name, "Carbine");
  // A built gun starts inactive, even though it already has its place in the holder.
  EXPECT_FALSE(w.gameObject().activeSelf());
  // Slot 6 is used directly as an index, so the list needs at least 7 entries before it can be
  // read.
  ASSERT_GE(holder.weaponOrder.size(), 7u);
  EXPECT_EQ(holder.weaponOrder[6].get(), &w.gameObject());
  // The magazine figure sets both the clip size and the rounds loaded at the start, while the
  // reserve becomes the separate ammo count.
  EXPECT_EQ(w.bulletsPerClip, 20);
  EXPECT_EQ(w.bulletsLeft, 20);
  EXPECT_EQ(w.ammo, 60);
  EXPECT_FLOAT_EQ(w.damage, 30.0f);
  EXPECT_FLOAT_EQ(w.meleeDamage, 40.0f);
  EXPECT_FLOAT_EQ(w.reloadTime, 2.5f);
  ASSERT_NE(w.fireSound, nullptr);
  EXPECT_EQ(w.fireSound->name(), "rifle-shot");
  ASSERT_NE(w.reloadSound, nullptr);
  EXPECT_EQ(w.reloadSound->name(), "reload-magazine");
}

TEST(GunsFile, EveryGunOfTheShippedFileSoundsItsOwnShotFromTheSoundsFile) {
  engine::content::setFolder({});
  const kit::GunsResult r = kit::loadGuns(engine::content::file("guns.json"));
  ASSERT_TRUE(r) << r.errors[0];
  engine::audio::SoundBank bank;
  ASSERT_TRUE(bank.load(engine::content::file("sounds.json")).empty());
  std::set<std::string> shots;
  for (const kit::GunDef& g : r.guns) {
    // Entries of other kinds, such as the thrown grenade, are passed over, which leaves five of
    // the seven.
    if (g.kind != kit::WeaponKind::Hitscan) continue;
    SCOPED_TRACE(g.name);
    EXPECT_TRUE(bank.has(g.sound)) << g.sound;
    EXPECT_TRUE(bank.has(g.reloadSound)) << g.reloadSound;
    // insert() reports false in second when the name is already in the set, so two guns sharing a
    // shot sound fail here. Reload sounds may be shared and are just looked up in the bank.
    EXPECT_TRUE(shots.insert(g.sound).second) << "another gun already sounds " << g.sound;
  }
  EXPECT_EQ(shots.size(), 5u);
}

TEST(GunsFile, BadGunsAreRefusedWithTheirField) {
  // Valid by itself, so in the cases that add a second gun the error must point at records[1].
  // With the pistol on shop number 0, a second gun on 2 leaves 1 unused.
  const std::string pistol = R"({"type": "gun", "name": "Pistol", "slot": 1, "shopIndex": 0})";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"type": "gun", "name": "P", "slot": 1, "fireRat": 4})",
       "g.json: records[0].fireRat: unknown field of a gun record (line 1)"},
      {R"({"type": "gun", "name": "P"})", "g.json: records[0].slot: missing (a gun needs it) (line 1)"},
      {R"({"type": "gun", "name": "P", "slot": 11})", "g.json: records[0].slot: must be 0 to 10, got 11 (line 1)"},
      {R"({"type": "gun", "name": "P", "slot": 1, "fireRate": 0})",
       "g.json: records[0].fireRate: must be above 0, got 0 (line 1)"},
      {pistol + R"(, {"type": "gun", "name": "SMG", "slot": 1})",
       "g.json: records[1].slot: slot 1 is taken by records[0] (line 1)"},
      {pistol + R"(, {"type": "gun", "name": "SMG", "slot": 2, "shopIndex": 2})",
       "g.json: records[1].shopIndex: shop numbers run 0, 1, 2, ... without a gap; 1 is missing (line 1)"},
  };
  for (const auto& [records, error] : cases) {
    SCOPED_TRACE(records);
    const kit::GunsResult r = kit::parseGuns(R"({"records": [)" + records + "]}", "g.json");
    ASSERT_FALSE(r);
    // One bad record refuses the whole file: the valid pistol is not handed out either.
    EXPECT_TRUE(r.guns.empty());
    EXPECT_EQ(r.errors[0], error);
  }
}

}  // namespace
