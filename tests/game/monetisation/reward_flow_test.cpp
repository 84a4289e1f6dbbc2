// Rewarded videos end to end through the local ad network, the video popup, and the reward
// dispatch by exact tag.
#include "game/monetisation/reward_dispatch.h"
#include "monetisation_fixture.h"

namespace {
using qvtest::MonetisationTest;

struct FlowCase {
  const char* name;
  ads::Viewer viewer;
  const char* heading;
  const char* description;
  int cash;
};

TEST_F(MonetisationTest, FreeCoinOfferEndsByWhatTheViewerDid) {
  const FlowCase cases[] = {
      {"watched", ads::Viewer::Watch, "Congrats", "100 Coins Rewarded Succesfully!", 100},
      {"closed early", ads::Viewer::Close, "Try Again", "Please Complete The Video To Get Your Reward", 0},
      {"no fill", ads::Viewer::NoFill, "Failed", "Video Is Not Available Please Try Again Later Thanks!", 0},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Prefs::resetInMemory();
    bootLoaded(def(c.viewer));
    popupRoot->setActive(true);
    EXPECT_EQ(manager->rewardVerify, "freeCoin");
    if (c.viewer == ads::Viewer::NoFill) {
      // No video: the texts are set at once, before any frame.
      EXPECT_EQ(heading(), c.heading);
    } else {
      EXPECT_EQ(net->showing(), ads::AdKind::RewardedVideo);
      EXPECT_EQ(heading(), qvtest::kInitialHeading);
    }
    world.runSeconds(6.0);
    EXPECT_FALSE(net->showing().has_value());
    EXPECT_EQ(heading(), c.heading);
    EXPECT_EQ(description(), c.description);
    EXPECT_EQ(cash(), c.cash);
    EXPECT_TRUE(popupRoot->activeSelf());  // the popup never hides itself
    ads::useAdSdk(nullptr);
    world.destroy(manager->gameObject());
    world.destroy(popup->gameObject());
    world.step();
  }
}

TEST_F(MonetisationTest, PopupRenamesItselfSurvivesLoadsAndAsksAgainOnEverySwitchOn) {
  bootLoaded(def(ads::Viewer::Watch));
  EXPECT_EQ(game::videoPopup::Instance(), popup);  // found while switched off, so every outcome reaches it
  net->forceFill(false);                           // the video the network loads after this show
  popupRoot->setActive(true);
  EXPECT_EQ(popupRoot->name, "videoPopup");
  EXPECT_EQ(&popupRoot->scene(), &world.scenes().persistent());
  EXPECT_EQ(game::videoPopup::Instance(), popup);
  world.runSeconds(5.1);
  EXPECT_EQ(cash(), 100);
  world.scenes().load(1);
  world.step();
  EXPECT_EQ(game::videoPopup::Instance(), popup);

  // Switched on again while no video is loaded: a new request, "Failed" at once.
  manager->GetRewardVerify("survive");
  popupRoot->setActive(false);
  popupRoot->setActive(true);
  EXPECT_EQ(manager->rewardVerify, "freeCoin");
  EXPECT_EQ(heading(), "Failed");
  EXPECT_EQ(calls("showRewardedVideo default"), 1);
  // Loaded again, the next switch-on plays a new video and pays again.
  net->forceFill(std::nullopt);
  net->loadRewardedVideo("default");
  world.runSeconds(1.1);
  popupRoot->setActive(false);
  popupRoot->setActive(true);
  EXPECT_EQ(calls("showRewardedVideo default"), 2);
  world.runSeconds(5.1);
  EXPECT_EQ(cash(), 200);
}

// The manager reloads only the static interstitial; every later offer still finds a video because the
// network loads the next one after each show.
TEST_F(MonetisationTest, EveryFreeCoinOfferOfARunFindsAVideo) {
  bootLoaded(def(ads::Viewer::Watch));
  const int managerLoads = calls("loadRewardedVideo default");
  for (int offer = 1; offer <= 3; ++offer) {
    SCOPED_TRACE(offer);
    popupRoot->setActive(false);
    popupRoot->setActive(true);
    EXPECT_EQ(net->showing(), ads::AdKind::RewardedVideo);
    world.runSeconds(5.1);
    EXPECT_EQ(heading(), "Congrats");
    EXPECT_EQ(cash(), 100 * offer);
  }
  EXPECT_EQ(calls("loadRewardedVideo default"), managerLoads);  // no load asked for after start
}

// The revive's and the ammunition's videos did not open the popup: their outcome opens it, so the player sees
// why nothing came, and opening it that way starts no free-coins offer (the stored tag stays the feature's).
TEST_F(MonetisationTest, AnotherFeaturesUnpaidVideoOpensThePopupWithItsOutcomeAndNoOffer) {
  struct Case {
    const char* name;
    ads::Viewer viewer;
    const char* heading;
  };
  for (const Case& c :
       {Case{"no fill", ads::Viewer::NoFill, "Failed"}, Case{"closed early", ads::Viewer::Close, "Try Again"}}) {
    for (const char* tag : {"survive", "reloadBullets"}) {
      SCOPED_TRACE(std::string(c.name) + " " + tag);
      bootLoaded(def(c.viewer));
      ASSERT_FALSE(popupRoot->activeSelf());
      net->clearCallLog();
      manager->GetRewardVerify(tag);
      manager->ShowRewardedVideoInterstitial();
      world.runSeconds(2.0);
      EXPECT_TRUE(popupRoot->activeSelf());
      EXPECT_EQ(heading(), c.heading);
      EXPECT_EQ(manager->rewardVerify, tag);
      EXPECT_EQ(calls("showRewardedVideo default"), c.viewer == ads::Viewer::NoFill ? 0 : 1);
      EXPECT_EQ(cash(), 0);
      ads::useAdSdk(nullptr);
      world.destroy(manager->gameObject());
      world.destroy(popup->gameObject());
      world.step();
    }
  }
}

TEST_F(MonetisationTest, UnfinishedVideoShowsTryAgainWhateverTheTag) {
  bootLoaded(def(ads::Viewer::Close));
  net->forceFill(false);
  popupRoot->setActive(true);  // takes the loaded video; closed early
  world.runSeconds(1.1);
  EXPECT_EQ(heading(), "Try Again");
  popup->heading_Dialouge->text = "reset";
  net->forceFill(true);
  net->loadRewardedVideo("default");
  world.runSeconds(1.1);
  manager->GetRewardVerify("survive");
  manager->ShowRewardedVideoInterstitial();
  world.runSeconds(1.1);
  EXPECT_EQ(heading(), "Try Again");
  EXPECT_EQ(manager->rewardVerify, "survive");  // never cleared
}

TEST_F(MonetisationTest, ValidRewardWithAnEmptyOrMiscasedTagChangesNothing) {
  for (const char* tag : {"", "FreeCoin", "freecoin", "freeCoin "}) {
    SCOPED_TRACE(std::string("tag '") + tag + "'");
    engine::Prefs::resetInMemory();
    bootLoaded(def(ads::Viewer::Watch));
    popupRoot->setActive(true);  // the popup's own request is answered "Failed": none is ready now
    net->forceFill(false);
    world.runSeconds(5.1);
    net->forceFill(true);
    net->loadRewardedVideo("default");
    world.runSeconds(1.1);
    popup->heading_Dialouge->text = qvtest::kInitialHeading;
    manager->GetRewardVerify(tag);
    manager->ShowRewardedVideoInterstitial();
    ASSERT_EQ(net->showing(), ads::AdKind::RewardedVideo);
    world.runSeconds(5.1);
    EXPECT_FALSE(net->showing().has_value());
    EXPECT_EQ(heading(), qvtest::kInitialHeading);
    EXPECT_EQ(cash(), 100);  // only the popup's own first video paid
    ads::useAdSdk(nullptr);
    world.destroy(manager->gameObject());
    world.destroy(popup->gameObject());
    world.step();
  }
}

TEST_F(MonetisationTest, DispatchComparesTagsExactly) {
  struct Case {
    const char* tag;
    game::RewardTarget target;
    int cash;
  };
  bootLoaded(def(ads::Viewer::NoFill));
  popupRoot->setActive(true);
  for (const Case& c :
       {Case{"freeCoin", game::RewardTarget::FreeCoin, 100}, Case{"FREECOIN", game::RewardTarget::None, 0},
        Case{"freecoin", game::RewardTarget::None, 0}, Case{"", game::RewardTarget::None, 0},
        Case{"reloadBullets", game::RewardTarget::ReloadBullets, 0}, Case{"survive", game::RewardTarget::Survive, 0},
        Case{"Survive", game::RewardTarget::None, 0}}) {
    SCOPED_TRACE(std::string("tag '") + c.tag + "'");
    engine::Prefs::resetInMemory();
    popup->heading_Dialouge->text = qvtest::kInitialHeading;
    EXPECT_EQ(game::dispatchValidReward(c.tag), c.target);
    EXPECT_EQ(cash(), c.cash);
    EXPECT_EQ(heading(), c.cash > 0 ? "Congrats" : qvtest::kInitialHeading);
  }
  // With no popup to reach, "freeCoin" still matches and pays nothing.
  engine::Prefs::resetInMemory();
  world.destroy(popup->gameObject());
  world.step();
  EXPECT_EQ(game::dispatchValidReward("freeCoin"), game::RewardTarget::FreeCoin);
  EXPECT_EQ(cash(), 0);
}

TEST_F(MonetisationTest, PopupTextsAndPayment) {
  bootLoaded(def(ads::Viewer::NoFill));
  popupRoot->setActive(true);
  engine::Prefs::setInt(game::keys::kTotalCash, 250);
  popup->adNotComplt();
  EXPECT_EQ(heading(), "Try Again");
  EXPECT_EQ(description(), "Please Complete The Video To Get Your Reward");
  popup->adFaild();
  EXPECT_EQ(heading(), "Failed");
  EXPECT_EQ(description(), "Video Is Not Available Please Try Again Later Thanks!");
  EXPECT_EQ(cash(), 250);
  popup->congrats();
  EXPECT_EQ(heading(), "Congrats");
  EXPECT_EQ(description(), "100 Coins Rewarded Succesfully!");
  EXPECT_EQ(cash(), 350);
}

}  // namespace
