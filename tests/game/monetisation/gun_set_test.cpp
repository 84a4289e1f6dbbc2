// The in-game gun set: owned guns carried and the chosen gun in hand one second after the scene starts, an out of
// range choice (a tampered store) replaced by an owned gun with a warning, and the game's access to the weapon in
// hand.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/game/monetisation/mission_rig.h"

namespace {

using engine::LogSink;
using engine::Prefs;
using game::WeaponSystemControll;
using qvmission::kGunsIndexs;
namespace keys = game::keys;

class GunSetTest : public qvmission::MissionRig {
 protected:
  std::set<int> carried() const {
    std::set<int> out;
    for (int i = 0; i < holder->weaponCount(); ++i)
      if (holder->weaponAt(i)->haveWeapon) out.insert(i);
    return out;
  }
};

TEST_F(GunSetTest, AFreshGameCarriesGunZeroAndHoldsItAboutOneSecondAfterTheSceneStarts) {
  Prefs::setInt(keys::gunKey(0), 1);  // as the main menu's start writes it
  open();
  EXPECT_EQ(WeaponSystemControll::instance.get(), guns);
  seconds(0.95);
  EXPECT_EQ(holder->currentWeapon, -1);
  EXPECT_TRUE(carried().empty());
  EXPECT_EQ(WeaponSystemControll::weaponInHand(), nullptr);
  seconds(0.1);
  EXPECT_EQ(carried(), (std::set<int>{kGunsIndexs[0]}));
  EXPECT_EQ(holder->currentWeapon, kGunsIndexs[0]);
  EXPECT_TRUE(weapon(kGunsIndexs[0]).gameObject().activeSelf());
  EXPECT_EQ(WeaponSystemControll::weaponInHand(), &weapon(kGunsIndexs[0]));
}

struct OwnershipCase {
  const char* name;
  std::vector<int> gunKeys;  // values of "Gun0".. as stored; missing ones stay absent
  int selectedGun;
  std::set<int> carried;  // holder positions
  int inHand;             // holder position; -1 for none
  int fallback = -1;      // the menu gun carried instead of an out-of-range choice
};
std::ostream& operator<<(std::ostream& os, const OwnershipCase& c) { return os << c.name; }

class GunOwnership : public GunSetTest, public ::testing::WithParamInterface<OwnershipCase> {};

TEST_P(GunOwnership, OwnedGunsAreCarriedAndTheChosenOneIsCarriedAndSelected) {
  const OwnershipCase& c = GetParam();
  for (size_t i = 0; i < c.gunKeys.size(); ++i) Prefs::setInt(keys::gunKey(static_cast<int>(i)), c.gunKeys[i]);
  Prefs::setInt(keys::kSelectedGun, c.selectedGun);
  open();
  seconds(1.1);
  EXPECT_EQ(carried(), c.carried) << c.name;
  EXPECT_EQ(holder->currentWeapon, c.inHand) << c.name;
  const bool outOfRange = c.selectedGun < 0 || c.selectedGun >= static_cast<int>(kGunsIndexs.size());
  EXPECT_EQ(LogSink::count("WeaponSystemControll: SelectedGun " + std::to_string(c.selectedGun) +
                           " is outside guns 0..4; carrying gun " + std::to_string(c.fallback)),
            outOfRange ? 1 : 0)
      << c.name;
  EXPECT_EQ(Prefs::getInt(keys::kSelectedGun), c.selectedGun) << "the stored choice is left as it is";
}

INSTANTIATE_TEST_SUITE_P(
    GunSet, GunOwnership,
    ::testing::Values(
        OwnershipCase{"fresh_game", {1}, 0, {3}, 3},
        // Gun 3 is chosen but not owned: it is carried and selected all the same. "Gun2" = 5 is not ownership.
        OwnershipCase{"chosen_gun_three_not_owned", {1, 1, 5, 0, 0}, 3, {3, 0, 1}, 1},
        OwnershipCase{"every_gun_owned_the_last_chosen", {1, 1, 1, 1, 1}, 4, {3, 0, 5, 1, 7}, 7},
        OwnershipCase{"nothing_stored_at_all", {}, 0, {3}, 3},
        // Out of range: the first owned gun instead (gun 0 when none is), so the match can still be won.
        OwnershipCase{"chosen_gun_past_the_list", {1, 1}, 5, {3, 0}, 3, 0},
        OwnershipCase{"chosen_gun_seven_gun_one_owned", {0, 1}, 7, {0}, 0, 1},
        OwnershipCase{"negative_chosen_gun", {1}, -1, {3}, 3, 0},
        OwnershipCase{"chosen_gun_int_max", {0, 0, 0, 1}, std::numeric_limits<int>::max(), {1}, 1, 3},
        OwnershipCase{"chosen_gun_int_min_nothing_owned", {}, std::numeric_limits<int>::min(), {3}, 3, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(GunSetTest, AnEntryPastTheHoldersOrderIsLoggedAndTheOtherGunsStillCome) {
  Prefs::setInt(keys::gunKey(0), 1);
  Prefs::setInt(keys::gunKey(2), 1);
  Prefs::setInt(keys::kSelectedGun, 2);
  open();
  guns->GunsIndexs = {3, 0, 42, 1, 7};
  weapon(9).haveWeapon = true;  // carried for another reason: the gun set never clears a flag
  seconds(1.1);
  EXPECT_EQ(carried(), (std::set<int>{3, 9}));
  EXPECT_EQ(holder->currentWeapon, -1);
  EXPECT_TRUE(LogSink::contains("WeaponSystemControll: no weapon at position 42 of the 11 in the holder's order"));
}

TEST_F(GunSetTest, AllGunsOnAgainSelectsTheChosenGunWhateverIsInHand) {
  Prefs::setInt(keys::gunKey(0), 1);
  Prefs::setInt(keys::gunKey(1), 1);
  Prefs::setInt(keys::kSelectedGun, 1);
  open();
  seconds(1.1);
  ASSERT_EQ(holder->currentWeapon, kGunsIndexs[1]);
  holder->startRoutine(holder->selectWeapon(kGunsIndexs[0], false, true), "selectWeapon");
  ASSERT_EQ(holder->currentWeapon, kGunsIndexs[0]);
  ASSERT_TRUE(guns->callMethod("AllGunsOn"));
  seconds(holder->lowerTime + 0.1);  // the gun in hand goes down first
  EXPECT_EQ(holder->currentWeapon, kGunsIndexs[1]);
  EXPECT_EQ(carried(), (std::set<int>{kGunsIndexs[0], kGunsIndexs[1]}));
}

TEST_F(GunSetTest, TheNewestGunSetIsTheInstanceAndAnUnloadedOneCountsAsAbsent) {
  open();
  WeaponSystemControll* first = guns;
  ASSERT_EQ(WeaponSystemControll::instance.get(), first);
  world.scenes().load(1);
  world.step();
  EXPECT_FALSE(WeaponSystemControll::instance);
  EXPECT_EQ(WeaponSystemControll::weaponInHand(), nullptr);
  world.scenes().load(2);
  world.step();
  EXPECT_EQ(WeaponSystemControll::instance.get(), guns);
}

}  // namespace
