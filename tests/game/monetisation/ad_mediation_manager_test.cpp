// The ad manager on the local ad network: singleton lifecycle, named operations, the thirteen
// subscriptions, loads after either configuration answer, the banner, interstitial reloads and the
// privacy calls.
#include <vector>

#include "monetisation_fixture.h"
#include "platform/engine/ui/button.h"

namespace {
using Lines = std::vector<std::string>;
using qvtest::MonetisationTest;

// The log of one complete load round, in call order, for the default placement. Tests compare
// whole logs, so adding, removing or reordering a load in the manager changes this list.
const Lines kLoadAll = {"loadInterstitial default", "loadVideoInterstitial default", "loadRewardedVideo default",
                        "requestBanner standard default"};

TEST_F(MonetisationTest, ManagerRenamesItselfSurvivesLoadsAndIsFoundOnFirstUse) {
  boot();
  EXPECT_EQ(manager->gameObject().name, "AdMediationManager");
  // Compared by address: the manager must have moved to the persistent scene, which is why it
  // outlives the scene load below.
  EXPECT_EQ(&manager->gameObject().scene(), &world.scenes().persistent());
  EXPECT_EQ(game::AdMediationManager::Instance(), manager);
  world.scenes().load(1);
  world.step();
  EXPECT_EQ(world.scenes().active()->name(), "MainMenu");
  EXPECT_EQ(game::AdMediationManager::Instance(), manager);
  EXPECT_EQ(manager->placementTag, "default");
  EXPECT_TRUE(manager->rewardVerify.empty());
  // A destroyed manager empties the cache; the next use finds the new one.
  world.destroy(manager->gameObject());
  // The step lets the destruction take effect before the instance is asked for again.
  world.step();
  EXPECT_EQ(game::AdMediationManager::Instance(), nullptr);
  auto& again = world.createObject("Later").addComponent<game::AdMediationManager>();
  EXPECT_EQ(game::AdMediationManager::Instance(), &again);
  // The object was created as "Later", so the renaming happens for every new manager and not just
  // for the one from the boot scene.
  EXPECT_EQ(again.gameObject().name, "AdMediationManager");
}

TEST_F(MonetisationTest, EveryOperationCanBeBoundByName) {
  boot();
  // Buttons find these operations by text at run time, so the spelling and capitals are part of
  // the contract: renaming one would break its bindings without a compile error. Only
  // GetRewardVerify takes an argument.
  const std::vector<std::pair<const char*, engine::ArgKind>> ops = {
      {"Loadallads", engine::ArgKind::None},
      {"ShowBanner", engine::ArgKind::None},
      {"ShowBannerBottom", engine::ArgKind::None},
      {"HideBanner", engine::ArgKind::None},
      {"DestroyBanner", engine::ArgKind::None},
      {"ShowStaticInterstitial", engine::ArgKind::None},
      {"ShowVideoInterstitial", engine::ArgKind::None},
      {"ShowRewardedVideoInterstitial", engine::ArgKind::None},
      {"ShowRewardedVideoInterstitialWithUserId", engine::ArgKind::None},
      {"GetRewardVerify", engine::ArgKind::Text},
      {"muteadsound", engine::ArgKind::None},
      {"OnClickInitialise", engine::ArgKind::None},
  };
  for (const auto& [name, kind] : ops) {
    const engine::MethodEntry* e = game::AdMediationManager::staticMethods().find(name);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(e->arg, kind) << name;
  }
  // The lookup is case-sensitive: ShowBanner is in the table, this spelling is not.
  EXPECT_EQ(game::AdMediationManager::staticMethods().find("showbanner"), nullptr);
  // A button bound to an operation calls it.
  engine::UiBuilder b(*world.scenes().active());
  engine::GameObject& canvas = b.canvas();
  // The text is stored with the binding and passed on at the press, ending up in rewardVerify. The
  // builder collects binding errors in its status, which is checked once after both buttons.
  b.button(canvas, {.name = "Tag"}, *manager, "GetRewardVerify", std::string("survive"));
  b.button(canvas, {.name = "Mute"}, *manager, "muteadsound");
  EXPECT_TRUE(b.status().ok) << b.status().message;
  ASSERT_TRUE(ui.press("Canvas/Tag").ok);
  ASSERT_TRUE(ui.press("Canvas/Mute").ok);
  EXPECT_EQ(manager->rewardVerify, "survive");
  EXPECT_TRUE(net->muted());
}

TEST_F(MonetisationTest, ThirteenCallbacksSubscribedInOrderAndRemovedOnDisable) {
  boot();
  // Gathers the tokens of every callback in the order the manager should subscribe: two for the
  // configuration, ten ad events and the reward validation, 13 in all. Only the ten share one
  // delegate type, so the others are added separately.
  auto order = [this] {
    const std::vector<const ads::Delegate<const ads::AdEvent&>*> events = {
        &net->adAvailable,  &net->adNotAvailable,    &net->adRefreshed, &net->adFailedToRefresh, &net->adWillDisplay,
        &net->adDidDisplay, &net->adFailedToDisplay, &net->adClicked,   &net->adClosed,          &net->adError};
    std::vector<std::vector<ads::DelegateToken>> tokens = {net->configurationLoaded.tokens(),
                                                           net->configurationFailed.tokens()};
    for (const auto* d : events) tokens.push_back(d->tokens());
    tokens.push_back(net->rewardedVideoValidated.tokens());
    return tokens;
  };
  // Tokens grow with each subscription, so strictly rising values across the callbacks prove the
  // order. Exactly one token per callback rules out both a missing and a doubled subscription.
  auto expectOneEachInOrder = [&] {
    const auto tokens = order();
    ASSERT_EQ(tokens.size(), 13u);
    for (size_t i = 0; i < tokens.size(); ++i) {
      ASSERT_EQ(tokens[i].size(), 1u) << "callback " << i;
      if (i > 0) {
        EXPECT_LT(tokens[i - 1][0], tokens[i][0]) << "callback " << i;
      }
    }
  };
  expectOneEachInOrder();
  manager->setEnabled(false);
  EXPECT_EQ(net->subscriberCount(), 0u);
  // Enabling again subscribes afresh. Anything left over from the first time would give a callback
  // two tokens, and the count would pass 13.
  manager->setEnabled(true);
  expectOneEachInOrder();
  EXPECT_EQ(net->subscriberCount(), 13u);
  // After the second enable one reward is paid once.
  world.runSeconds(1.1);
  // Switching the popup on asks for a rewarded video; the 5.1 seconds that follow let it play long
  // enough to earn the reward. A doubled validation callback would pay more than the 100 expected.
  popupRoot->setActive(true);
  world.runSeconds(5.1);
  net->closeNow();
  world.step();
  EXPECT_EQ(cash(), 100);
  EXPECT_EQ(heading(), "Congrats");
}

TEST_F(MonetisationTest, StartInitialisesAndLoadsEverythingAgainAfterEitherConfigurationAnswer) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "configuration fails" : "configuration loads");
    ads::LocalAdNetworkDef d = def();
    d.configurationFails = fails;
    boot(d);
    // One initialise, then two load rounds: the first made at start, the second made on the
    // configuration answer, whichever answer it is. That makes nine lines.
    Lines expected = {"initialise"};
    expected.insert(expected.end(), kLoadAll.begin(), kLoadAll.end());
    expected.insert(expected.end(), kLoadAll.begin(), kLoadAll.end());
    EXPECT_EQ(net->callLog(), expected);
    EXPECT_EQ(net->configuration(), fails ? ads::ConfigurationState::Failed : ads::ConfigurationState::Loaded);
    world.runSeconds(1.1);
    // On failure the loads made before the answer were dropped: these ads come from the second round.
    EXPECT_TRUE(net->isInterstitialReady("default"));
    EXPECT_TRUE(net->isVideoInterstitialReady("default"));
    EXPECT_TRUE(net->isRewardedVideoReady("default"));
    EXPECT_TRUE(net->isBannerReady("default"));
    // The second round only repeats the loads; it must not initialise the network again.
    EXPECT_EQ(calls("initialise"), 1);
    // Takes down this pass's network and manager, so the second pass boots with neither left over.
    ads::useAdSdk(nullptr);
    world.destroy(manager->gameObject());
    world.step();
  }
}

TEST_F(MonetisationTest, BannerShowsAtTheTopWhenItArrivesAfterAnEarlierShowBannerDidNothing) {
  boot();
  // No banner has loaded yet, so neither request reaches the network, and neither is remembered:
  // the banner later appears at the top although the bottom was asked for last.
  manager->ShowBanner();
  manager->ShowBannerBottom();
  EXPECT_EQ(calls("showBanner top default") + calls("showBanner bottom default"), 0);
  EXPECT_FALSE(net->bannerVisible());
  world.runSeconds(1.1);
  EXPECT_TRUE(net->bannerVisible());
  EXPECT_EQ(net->bannerPosition(), ads::BannerPosition::Top);
  // A single call in the log, made when the banner arrived.
  EXPECT_EQ(calls("showBanner top default"), 1);
  manager->ShowBannerBottom();
  EXPECT_EQ(net->bannerPosition(), ads::BannerPosition::Bottom);
  manager->HideBanner();
  EXPECT_FALSE(net->bannerVisible());
  // Hiding keeps the banner loaded, so it can return at once without a new load.
  manager->ShowBanner();
  EXPECT_TRUE(net->bannerVisible());
  // Destroying also drops the loaded banner, so the ShowBanner after it has nothing to show.
  manager->DestroyBanner();
  EXPECT_FALSE(net->bannerVisible());
  EXPECT_FALSE(net->isBannerReady("default"));
  manager->ShowBanner();
  EXPECT_FALSE(net->bannerVisible());
}

TEST_F(MonetisationTest, ClosedInterstitialIsReloadedByTheManagerAndTheVideoKindsByTheNetwork) {
  bootLoaded();
  net->clearCallLog();
  manager->ShowStaticInterstitial();
  EXPECT_EQ(net->showing(), ads::AdKind::Interstitial);
  net->closeNow();
  world.step();
  // The reload follows from the close event, without the test asking for it.
  EXPECT_EQ(net->callLog(), (Lines{"showInterstitial default", "loadInterstitial default"}));
  world.runSeconds(1.1);
  EXPECT_TRUE(net->isInterstitialReady("default"));

  // The manager asks for no new video interstitial; the network has loaded the next one by itself.
  net->clearCallLog();
  manager->ShowVideoInterstitial();
  EXPECT_EQ(net->showing(), ads::AdKind::VideoInterstitial);
  world.runSeconds(3.0);
  net->closeNow();
  world.runSeconds(2.0);
  // Only the show is logged, although the next video is ready: that load never went through the
  // manager.
  EXPECT_EQ(net->callLog(), Lines{"showVideoInterstitial default"});
  EXPECT_TRUE(net->isVideoInterstitialReady("default"));
  manager->ShowVideoInterstitial();
  EXPECT_EQ(net->showing(), ads::AdKind::VideoInterstitial);
  // When the network's next load finds no fill, the request after that shows nothing.
  net->forceFill(false);
  world.runSeconds(1.1);
  net->closeNow();
  world.step();
  // No video is ready now, so this request stops in the manager. The static interstitial reloaded
  // earlier is still waiting and is shown instead, and the count of video shows stays at the two
  // made before.
  manager->ShowVideoInterstitial();
  manager->ShowStaticInterstitial();
  EXPECT_EQ(net->showing(), ads::AdKind::Interstitial);
  EXPECT_EQ(calls("showVideoInterstitial default"), 2);
}

TEST_F(MonetisationTest, RewardedVideoWithUserIdPassesTheSdkIdAndIsDispatchedByTheLastTag) {
  bootLoaded();
  popupRoot->setActive(true);  // stores "freeCoin" and takes the loaded video
  EXPECT_EQ(manager->rewardVerify, "freeCoin");
  // Closed straight away, before the reward is earned, hence "Try Again" and no cash.
  net->closeNow();
  world.step();
  EXPECT_EQ(heading(), "Try Again");
  // The test loads the next video on the network directly and gives it 1.1 seconds to arrive.
  net->loadRewardedVideo("default");
  world.runSeconds(1.1);
  net->forceFill(false);  // the video that loads after this show finds no fill
  // This call sets no tag of its own. The "freeCoin" left by the popup still decides the reward,
  // so 100 is paid.
  manager->ShowRewardedVideoInterstitialWithUserId();
  EXPECT_EQ(calls("showRewardedVideo default " + net->userId()), 1);
  world.runSeconds(5.0);
  net->closeNow();
  world.step();
  EXPECT_EQ(heading(), "Congrats");
  EXPECT_EQ(cash(), 100);
  // With none ready it shows nothing and sets no popup text.
  popup->heading_Dialouge->text = "unchanged";
  manager->ShowRewardedVideoInterstitialWithUserId();
  world.step();
  EXPECT_EQ(heading(), "unchanged");
  EXPECT_FALSE(net->showing().has_value());
}

TEST_F(MonetisationTest, PrivacyAnswersAreSentInOrderWithoutInitialising) {
  boot();
  net->clearCallLog();
  manager->OnClickInitialise();
  manager->muteadsound();
  // The log was cleared after boot, so an exact match also proves that no initialise was sent. The
  // order of the privacy calls is fixed by this list.
  EXPECT_EQ(net->callLog(), (Lines{"setContentRating MA", "setAgeRestrictedUser yes", "setSubjectToUsPrivacy yes",
                                   "setUsPrivacyStatus yes", "setAdvertiserTrackingEnabled true",
                                   "setSubjectToGdpr yes", "setConsentGiven yes", "setMuted true"}));
  EXPECT_EQ(net->privacy().consentGiven, ads::TriState::Yes);
}

TEST_F(MonetisationTest, WithoutAnInstalledSdkNothingLoadsAndRewardedRequestsFail) {
  // The scene is loaded directly instead of through boot(), so no ad network is installed.
  world.scenes().loadNow(0);
  world.runSeconds(2.0);
  popupRoot->setActive(true);
  // The popup gets an answer even without a network, while the banner and video requests below
  // simply do nothing.
  EXPECT_EQ(heading(), "Failed");
  manager->ShowBanner();
  manager->ShowVideoInterstitial();
  world.step();
  EXPECT_TRUE(engine::LogSink::contains("ads: no ad SDK installed; no ad will load"));
}

}  // namespace
