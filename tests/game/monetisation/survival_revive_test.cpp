// The survival half of the revive on the local ad network: the revive panel's video button starts a "survive"
// video; a watched one brings the player back to the waves, an unfinished or missing one leaves the offer open
// with the popup saying why; the free-coins button opens the popup, which asks for its own video.
#include <gtest/gtest.h>

#include <string>

#include "game/monetisation/video_popup.h"
#include "platform/engine/ui/ui_builder.h"
#include "tests/game/flow/survival_rig.h"

namespace {

using game::SurvivalModeManager;

class SurvivalRevive : public qvsurvival::SurvivalRig {
 protected:
  // The ads and the video result popup (switched off) in the persistent scene, then the match; the free-coins
  // button opens that popup.
  void startMatch(ads::Viewer viewer) {
    withAds(viewer);
    engine::UiBuilder b(world.scenes().persistent());
    popupRoot = &b.canvas({.name = "Popup", .sortOrder = 5});
    popup = &popupRoot->addComponent<game::videoPopup>();
    popup->heading_Dialouge = b.text(*popupRoot, {.name = "Heading", .text = "FREE COINS"});
    popup->description_Dialouge = b.text(*popupRoot, {.name = "Description", .text = ""});
    popupRoot->setActive(false);
    open();
    sm->FreeCoinButton = *popupRoot;
    seconds(7.2);  // the first raider is out
    ASSERT_EQ(net->isRewardedVideoReady("default"), viewer != ads::Viewer::NoFill);
  }
  void die() {
    player->applyDamage(150.0f);
    ASSERT_EQ(world.time().timeScale(), 0.0f);
    ASSERT_TRUE(sm->RevivePanel->activeSelf());
  }
  game::AdMediationManager& ads() { return *game::AdMediationManager::Instance(); }

  game::videoPopup* popup = nullptr;
  engine::GameObject* popupRoot = nullptr;
};

TEST_F(SurvivalRevive, AWatchedVideoBringsThePlayerBackToTheWaves) {
  startMatch(ads::Viewer::Watch);
  die();
  const std::string timer = sm->TimerText->text;
  const int spawnedAtDeath = spawnedCount();
  ASSERT_TRUE(sm->callMethod("ReviveAdBtnFun"));
  EXPECT_EQ(ads().rewardVerify, "survive");
  ASSERT_EQ(net->showing(), ads::AdKind::RewardedVideo);
  const double took = until([&] { return player->hitPoints >= 100.0f; }, 10.0);
  EXPECT_NEAR(took, 5.0, 0.2);
  EXPECT_EQ(sm->TimerText->text, timer) << "game time stood while the video played";
  EXPECT_EQ(world.time().timeScale(), 1.0f);
  EXPECT_EQ(player->hitPoints, 100.0f);
  EXPECT_FALSE(sm->RevivePanel->activeSelf());
  EXPECT_TRUE(playerRoot->activeSelf());
  EXPECT_EQ(panels(), "000101");
  EXPECT_EQ(sm->m_state, game::SurvivalState::Playing);
  seconds(1.1);
  EXPECT_GT(spawnedCount(), spawnedAtDeath);
  // A later death is a new offer.
  player->applyDamage(150.0f);
  EXPECT_TRUE(sm->RevivePanel->activeSelf());
  EXPECT_EQ(world.time().timeScale(), 0.0f);
}

TEST_F(SurvivalRevive, AnUnfinishedOrMissingVideoLeavesTheOfferOpenAndThePopupSaysWhy) {
  struct Case {
    ads::Viewer viewer;
    const char* heading;
    const char* description;
  };
  for (const Case c : {Case{ads::Viewer::Close, "Try Again", "Please Complete The Video To Get Your Reward"},
                       Case{ads::Viewer::NoFill, "Failed", "Video Is Not Available Please Try Again Later Thanks!"}}) {
    SCOPED_TRACE(c.heading);
    startMatch(c.viewer);
    die();
    sm->ReviveAdBtnFun();
    seconds(8.0);  // frames of unscaled time: the video (if any) plays out
    EXPECT_LT(player->hitPoints, 1.0f);
    EXPECT_EQ(world.time().timeScale(), 0.0f);
    EXPECT_TRUE(sm->RevivePanel->activeSelf());
    EXPECT_TRUE(popupRoot->activeSelf());
    EXPECT_EQ(popup->heading_Dialouge->text, c.heading);
    EXPECT_EQ(popup->description_Dialouge->text, c.description);
    EXPECT_EQ(ads().rewardVerify, "survive");
    // The player can still give up, and is paid for the kills.
    sm->LevelFailedFun();
    EXPECT_EQ(panels(), "010010");
    ads::useAdSdk(nullptr);
    for (game::AdMediationManager* m : world.findObjectsOfType<game::AdMediationManager>(true))
      world.destroy(m->gameObject());
    world.destroy(*popupRoot);
    world.step();
  }
}

TEST_F(SurvivalRevive, TheFreeCoinsButtonOpensThePopupWhichAsksForItsVideo) {
  startMatch(ads::Viewer::Watch);
  const int cash = this->cash();
  ASSERT_TRUE(sm->callMethod("FreeCoinsAdBtnFun"));
  EXPECT_TRUE(popupRoot->activeSelf());
  EXPECT_EQ(ads().rewardVerify, "freeCoin");
  EXPECT_EQ(net->showing(), ads::AdKind::RewardedVideo);
  until([&] { return popup->heading_Dialouge->text == "Congrats"; }, 10.0);
  EXPECT_EQ(this->cash(), cash + 100);
}

}  // namespace
