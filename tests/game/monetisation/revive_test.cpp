// The revive offer on the local ad network: a watched "survive" video brings the player back, an unfinished or
// missing one leaves the player dead with the offer open.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/monetisation/mission_rig.h"

namespace {

using engine::Prefs;
using game::LevelManager;
using game::ReviveAdController;
using qvmission::kGunsIndexs;
namespace keys = game::keys;

class ReviveTest : public qvmission::MissionRig {
 protected:
  // A match with guns 0 and 1 owned and gun 1 chosen, the ads loaded and the chosen gun in hand.
  void startMatch(ads::Viewer viewer) {
    withAds(viewer);
    Prefs::setInt(keys::gunKey(0), 1);
    Prefs::setInt(keys::gunKey(1), 1);
    Prefs::setInt(keys::kSelectedGun, 1);
    open();
    seconds(1.2);
    ASSERT_EQ(holder->currentWeapon, kGunsIndexs[1]);
    ASSERT_EQ(net->isRewardedVideoReady("default"), viewer != ads::Viewer::NoFill);
  }
  void die() {
    player->applyDamage(150.0f);
    ASSERT_EQ(world.time().timeScale(), 0.0f);
    ASSERT_TRUE(lm->RevivePanel->activeSelf());
  }
};

TEST_F(ReviveTest, TheControllerRenamesItsObjectAndIsTheInstanceOfItsScene) {
  open();
  EXPECT_EQ(revive->gameObject().name, "ReviveAdController");
  EXPECT_EQ(ReviveAdController::Instance(), revive);
  world.scenes().load(1);
  world.step();
  EXPECT_EQ(ReviveAdController::Instance(), nullptr);
  world.scenes().load(2);
  world.step();
  EXPECT_EQ(ReviveAdController::Instance(), revive);  // the new scene's controller
}

TEST_F(ReviveTest, AWatchedSurviveVideoRevivesThePlayerWithTimeRunningAndTheChosenGunBack) {
  startMatch(ads::Viewer::Watch);
  holder->startRoutine(holder->selectWeapon(kGunsIndexs[0], false, true), "selectWeapon");  // another gun at death
  seconds(0.5);
  die();
  EXPECT_FALSE(playerRoot->activeSelf());
  const std::string timerAtDeath = lm->TimerText->text;

  ASSERT_TRUE(revive->callMethod("Adbutton"));  // the revive panel's video button
  ASSERT_EQ(net->showing(), ads::AdKind::RewardedVideo);
  // The video plays on unscaled time while the game stands still; the reward arrives when it ends.
  const double took = until([&] { return player->hitPoints >= 100.0f; }, 10.0);
  EXPECT_NEAR(took, 5.0, 0.2);
  EXPECT_EQ(lm->TimerText->text, timerAtDeath);
  EXPECT_EQ(world.time().timeScale(), 1.0f);
  EXPECT_EQ(player->hitPoints, 100.0f);
  EXPECT_FALSE(lm->RevivePanel->activeSelf());
  EXPECT_TRUE(playerRoot->activeSelf());
  EXPECT_EQ(panels(), "0001011");

  // Time runs again, the chosen gun comes back up, and the match can be paused again.
  seconds(1.1);
  EXPECT_NE(lm->TimerText->text, timerAtDeath);
  EXPECT_EQ(holder->currentWeapon, kGunsIndexs[1]);
  EXPECT_EQ(lm->m_state, game::MissionState::Playing);
  lm->PausedBtnFun();
  EXPECT_TRUE(lm->m_paused);
  lm->PausedBtnFun();

  // A later fall below 1 is a new death with a new offer.
  player->applyDamage(150.0f);
  EXPECT_EQ(player->deathCount, 2);
  EXPECT_TRUE(lm->RevivePanel->activeSelf());
  EXPECT_EQ(world.time().timeScale(), 0.0f);
}

class UnpaidRevive : public ReviveTest, public ::testing::WithParamInterface<ads::Viewer> {};

TEST_P(UnpaidRevive, AVideoClosedEarlyOrNotAvailableLeavesThePlayerDeadWithTheOfferOpen) {
  startMatch(GetParam());
  die();
  revive->Adbutton();
  seconds(8.0);
  EXPECT_LT(player->hitPoints, 1.0f);
  EXPECT_EQ(world.time().timeScale(), 0.0f);
  EXPECT_TRUE(lm->RevivePanel->activeSelf());
  EXPECT_FALSE(playerRoot->activeSelf());
  // The player can still give up.
  lm->LevelFailedFun();
  EXPECT_EQ(panels(), "0100100");
}

INSTANTIATE_TEST_SUITE_P(Revive, UnpaidRevive, ::testing::Values(ads::Viewer::Close, ads::Viewer::NoFill),
                         [](const auto& param) { return std::string(ads::viewerName(param.param)); });

TEST_F(ReviveTest, WithoutAMissionControllerBesideItTheReviveOnlyStartsTime) {
  open();
  auto& lone = world.createObject("Lone").addComponent<ReviveAdController>();
  world.time().setTimeScale(0.0f);
  lone.watchVideotoRevive();
  EXPECT_EQ(world.time().timeScale(), 1.0f);
  EXPECT_FALSE(lm->RevivePanel->activeSelf());
}

}  // namespace
