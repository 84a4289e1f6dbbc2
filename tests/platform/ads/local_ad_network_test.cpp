// The local ad network: configuration, loads on unscaled time, fill, the overlays and their
// countdown, the simulated viewer, and callbacks delivered only at the frame's phase.
#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "ad_fixture.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/ui/canvas.h"

namespace {
using ads::AdKind;
using qvtest::AdNetworkTest;
using Lines = std::vector<std::string>;

TEST_F(AdNetworkTest, ConfigurationIsAnsweredAtTheNextFramePhaseOnlyOnce) {
  // Each pass builds a new network on the same world. Both outcomes take the same path: one
  // callback at the first step, then a final state that a repeated initialise() does not reopen.
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "fails" : "loads");
    ads::LocalAdNetworkDef def = quickDef();
    def.configurationFails = fails;
    make(def);
    net->initialise();
    EXPECT_TRUE(rec->lines.empty());  // never from inside the call
    world.step();
    EXPECT_EQ(rec->take(),
              Lines{fails ? "configuration failed: configuration failed to load" : "configuration loaded"});
    EXPECT_EQ(net->configuration(), fails ? ads::ConfigurationState::Failed : ads::ConfigurationState::Loaded);
    net->initialise();  // a second initialise changes nothing
    world.runFrames(3);
    EXPECT_TRUE(rec->lines.empty());
  }
}

TEST_F(AdNetworkTest, CallsBeforeInitialiseReportAnErrorAndDoNothing) {
  make();
  net->loadRewardedVideo("default");
  net->showInterstitial("default");
  // Two seconds is twice the load delay, so a load that had been kept in spite of the error would
  // have been answered by now.
  world.runSeconds(2.0);
  EXPECT_EQ(rec->take(), (Lines{"error rewarded video default", "error interstitial default"}));
  EXPECT_EQ(rec->events[0].error.code, ads::AdErrorCode::NotInitialised);
  EXPECT_FALSE(net->isRewardedVideoReady("default"));
}

TEST_F(AdNetworkTest, LoadsWaitForTheConfigurationThenTakeTheDelayOnUnscaledTime) {
  ads::LocalAdNetworkDef def = quickDef();
  def.loadDelaySeconds = 2.0;
  make(def);
  world.time().setTimeScale(0.0f);  // the game is stopped; the ads are not
  net->initialise();
  net->loadRewardedVideo("default");  // before the configuration: held
  EXPECT_TRUE(net->isLoading(AdKind::RewardedVideo, "default"));
  // This step delivers the configuration and lets the held load start. The 2.0 s delay counts from
  // here: nothing at 1.9 s, available at 2.1 s.
  world.step();
  EXPECT_EQ(rec->take(), Lines{"configuration loaded"});
  world.runSeconds(1.9);
  EXPECT_FALSE(net->isRewardedVideoReady("default"));
  EXPECT_TRUE(rec->lines.empty());
  world.runSeconds(0.2);
  EXPECT_TRUE(net->isRewardedVideoReady("default"));
  EXPECT_FALSE(net->isRewardedVideoReady("other"));  // readiness is per placement tag
  EXPECT_FALSE(net->isInterstitialReady("default"));
  EXPECT_EQ(rec->take(), Lines{"available rewarded video default"});
  EXPECT_EQ(world.time().time(), 0.0f);
  // A load of an ad already loaded is not answered again.
  net->loadRewardedVideo("default");
  // Longer than the 2.0 s delay, so a load that had been started again would have shown up as a
  // second line.
  world.runSeconds(3.0);
  EXPECT_TRUE(rec->lines.empty());
}

TEST_F(AdNetworkTest, WhenTheConfigurationFailsHeldLoadsAreDroppedAndLaterOnesRun) {
  ads::LocalAdNetworkDef def = quickDef();
  def.configurationFails = true;
  make(def);
  net->initialise();
  net->loadInterstitial("default");
  net->requestBanner(ads::BannerSize::Standard, "default");
  world.step();
  // Dropped loads are answered kind by kind, before the configuration callback.
  EXPECT_EQ(rec->take(), (Lines{"not available banner default", "not available interstitial default",
                                "configuration failed: configuration failed to load"}));
  // Past the 1.0 s delay, so the held interstitial was really dropped and is not just late.
  world.runSeconds(2.0);
  EXPECT_FALSE(net->isInterstitialReady("default"));
  net->loadInterstitial("default");
  world.runSeconds(1.05);
  EXPECT_TRUE(net->isInterstitialReady("default"));
}

// One row of the fill table. An empty forced leaves the decision to the rate, the viewer and the
// banner switch; a value overrides them, as in the forced fill row, where rate 0 and the NoFill
// viewer both say no and the ad still comes.
struct FillCase {
  const char* name;
  float rate;
  ads::Viewer viewer;
  bool banner;
  std::optional<bool> forced;
  AdKind kind;
  bool filled;
};

TEST_F(AdNetworkTest, FillFollowsRateViewerBannerSwitchAndForcedFill) {
  // Only rates 0 and 1 are used, so no row depends on the seed.
  const FillCase cases[] = {
      {"rate 1", 1.0f, ads::Viewer::Manual, true, std::nullopt, AdKind::RewardedVideo, true},
      {"rate 0", 0.0f, ads::Viewer::Manual, true, std::nullopt, AdKind::RewardedVideo, false},
      {"nofill viewer", 1.0f, ads::Viewer::NoFill, true, std::nullopt, AdKind::Interstitial, false},
      {"banner switched off", 1.0f, ads::Viewer::Manual, false, std::nullopt, AdKind::Banner, false},
      {"banner switch leaves videos", 1.0f, ads::Viewer::Manual, false, std::nullopt, AdKind::VideoInterstitial, true},
      {"forced fill", 0.0f, ads::Viewer::NoFill, true, true, AdKind::RewardedVideo, true},
      {"forced no fill", 1.0f, ads::Viewer::Manual, true, false, AdKind::Banner, false},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    ads::LocalAdNetworkDef def = quickDef();
    def.fillRate = c.rate;
    def.viewer = c.viewer;
    def.banner = c.banner;
    make(def);
    net->forceFill(c.forced);
    net->initialise();
    world.step();
    rec->take();
    switch (c.kind) {
      case AdKind::Banner:
        net->requestBanner(ads::BannerSize::Standard, "default");
        break;
      case AdKind::Interstitial:
        net->loadInterstitial("default");
        break;
      case AdKind::VideoInterstitial:
        net->loadVideoInterstitial("default");
        break;
      case AdKind::RewardedVideo:
        net->loadRewardedVideo("default");
        break;
    }
    world.runSeconds(1.05);
    const std::string kind(ads::adKindName(c.kind));
    EXPECT_EQ(rec->take(), Lines{(c.filled ? "available " : "not available ") + kind + " default"});
    const bool ready = c.kind == AdKind::Banner              ? net->isBannerReady("default")
                       : c.kind == AdKind::Interstitial      ? net->isInterstitialReady("default")
                       : c.kind == AdKind::VideoInterstitial ? net->isVideoInterstitialReady("default")
                                                             : net->isRewardedVideoReady("default");
    EXPECT_EQ(ready, c.filled);
    if (!c.filled) {
      EXPECT_EQ(rec->events.back().error.code, ads::AdErrorCode::NoFill);
    }
    world.step();  // clears this case's overlay objects before the next network
  }
}

TEST_F(AdNetworkTest, FillDrawsRepeatWithTheSeed) {
  // Writes one digit for each of 24 loads, 1 for filled. With no load delay, advance(0.0)
  // completes a load without running a frame, so the string depends on the seed alone.
  auto pattern = [this](uint64_t seed) {
    ads::LocalAdNetworkDef def = quickDef();
    def.fillRate = 0.5f;
    def.loadDelaySeconds = 0.0;
    def.seed = seed;
    make(def);
    net->initialise();
    // Takes the configuration through first; loads asked for before it would be held.
    net->advance(0.0);
    std::string out;
    for (int i = 0; i < 24; ++i) {
      // The static interstitial does not load its successor during a show as the video kinds do,
      // so each round asks for one load.
      net->loadInterstitial("default");
      net->advance(0.0);
      out += net->isInterstitialReady("default") ? '1' : '0';
      // A filled ad has to be shown and closed, because a load of an ad already loaded is not
      // answered again and would only repeat the last 1.
      if (net->isInterstitialReady("default")) {
        net->showInterstitial("default");
        net->closeNow();
      }
    }
    return out;
  };
  const std::string a = pattern(42);
  EXPECT_EQ(a, pattern(42));
  EXPECT_NE(a.find('1'), std::string::npos);
  EXPECT_NE(a.find('0'), std::string::npos);
  EXPECT_NE(a, pattern(43));
}

TEST_F(AdNetworkTest, RewardedVideoWatchedToTheEndIsValidAndUsedUp) {
  make();
  loadReady(AdKind::RewardedVideo);
  net->forceFill(false);  // the next one, loading by itself during the show, is not filled
  net->showRewardedVideo("default", std::nullopt);
  EXPECT_FALSE(net->isRewardedVideoReady("default"));  // showing uses it up
  EXPECT_EQ(net->showing(), AdKind::RewardedVideo);
  EXPECT_TRUE(net->overlay().fullscreenVisible());
  EXPECT_EQ(net->overlay().title(), "Rewarded Video");
  EXPECT_EQ(net->overlay().countdown(), "Reward in 5 s");
  EXPECT_TRUE(rec->lines.empty());
  world.step();
  EXPECT_EQ(rec->take(), (Lines{"will display rewarded video default", "did display rewarded video default"}));
  // With the step above, 2.525 s have passed and 2.475 s are left. The text rounds up to 3, so it
  // does not read 0 while time remains.
  world.runSeconds(2.5);
  EXPECT_EQ(net->overlay().countdown(), "Reward in 3 s");
  // The network's own next load ran out its 1.0 s delay during the show and met the forced no
  // fill.
  EXPECT_EQ(rec->take(), Lines{"not available rewarded video default"});
  world.runSeconds(2.5);
  EXPECT_EQ(net->overlay().countdown(), "Reward earned");
  EXPECT_DOUBLE_EQ(net->countdownRemaining(), 0.0);
  // The manual viewer leaves the ad on screen until its close button is pressed.
  world.runSeconds(1.0);
  EXPECT_EQ(net->showing(), AdKind::RewardedVideo);
  ASSERT_TRUE(ui.press("AdOverlay/Fullscreen/CloseBtn").ok);
  // Closing acts on the screen at once, while its two callbacks wait in the queue for the next
  // frame. The reward is delivered before the close, so a closed handler already knows the
  // outcome.
  EXPECT_FALSE(net->overlay().fullscreenVisible());
  EXPECT_TRUE(rec->lines.empty());
  EXPECT_EQ(net->pendingCallbacks(), 2u);
  world.step();
  EXPECT_EQ(rec->take(), (Lines{"reward valid default", "closed rewarded video default"}));
  const ads::RewardRecord& r = rec->rewards.back();
  EXPECT_EQ(r.tag, "default");
  EXPECT_FALSE(r.eventId.empty());
  const nlohmann::json j = nlohmann::json::parse(r.json);
  EXPECT_EQ(j["isRewardValid"], true);
  EXPECT_EQ(j["tag"], "default");
  // The key is left out when the show is given no hashed user id, rather than written empty.
  EXPECT_FALSE(j.contains("hashedUserId"));
  // The unfilled next one leaves nothing to show until a load is asked for again.
  net->showRewardedVideo("default", std::nullopt);
  world.step();
  EXPECT_EQ(rec->take(), Lines{"failed to display rewarded video default"});
  EXPECT_EQ(rec->events.back().error.code, ads::AdErrorCode::NotReady);
}

// A mediation SDK keeps its video ads cached: after a show the next video interstitial or rewarded
// video loads by itself, with the load delay and the fill draw of any load. The static interstitial
// is left to its caller.
TEST_F(AdNetworkTest, AfterAShowTheNextVideoAdLoadsByItself) {
  // filled is the forced answer to the load that follows the show; reloads tells whether that load
  // happens without a call.
  struct Case {
    const char* name;
    AdKind kind;
    bool filled;
    bool reloads;
  };
  const Case cases[] = {
      {"rewarded video filled", AdKind::RewardedVideo, true, true},
      {"rewarded video not filled", AdKind::RewardedVideo, false, true},
      {"video interstitial filled", AdKind::VideoInterstitial, true, true},
      {"video interstitial not filled", AdKind::VideoInterstitial, false, true},
      {"static interstitial", AdKind::Interstitial, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads::LocalAdNetworkDef def = quickDef();
    // Shorter than both the 3 s interstitial and the 5 s video, so the checks at 1.9 s and 2.1 s
    // are made with the first ad still on screen.
    def.loadDelaySeconds = 2.0;
    make(def);
    loadReady(c.kind);
    auto show = [&] {
      if (c.kind == AdKind::RewardedVideo) {
        net->showRewardedVideo("default", std::nullopt);
      } else if (c.kind == AdKind::VideoInterstitial) {
        net->showVideoInterstitial("default");
      } else {
        net->showInterstitial("default");
      }
    };
    auto ready = [&] {
      return c.kind == AdKind::RewardedVideo       ? net->isRewardedVideoReady("default")
             : c.kind == AdKind::VideoInterstitial ? net->isVideoInterstitialReady("default")
                                                   : net->isInterstitialReady("default");
    };
    const std::string kindName(ads::adKindName(c.kind));
    // Set after loadReady(), so the first ad is filled in every row and only its successor takes
    // this answer.
    net->forceFill(c.filled);
    // Drops the calls made by loadReady(), so the log size of 1 below counts the show alone.
    net->clearCallLog();
    show();
    ASSERT_EQ(net->showing(), c.kind);
    EXPECT_FALSE(ready());
    EXPECT_EQ(net->isLoading(c.kind, "default"), c.reloads);
    world.runSeconds(1.9);
    EXPECT_FALSE(ready());
    world.runSeconds(0.2);
    EXPECT_EQ(ready(), c.reloads && c.filled);
    const Lines lines = rec->take();
    const std::string answer = std::string(c.filled ? "available " : "not available ") + kindName + " default";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), answer), c.reloads ? 1 : 0);
    // The network's own load is not a call anyone made.
    EXPECT_EQ(net->callLog().size(), 1u);
    net->closeNow();
    world.step();
    rec->take();
    // The second show works only where the network loaded and filled the next ad. In the other
    // rows there is nothing to show and showing() stays empty.
    show();
    EXPECT_EQ(net->showing().has_value(), c.reloads && c.filled);
    if (net->showing()) net->closeNow();
    world.step();
  }
}

TEST_F(AdNetworkTest, RewardedVideoClosedBeforeItsCountdownEndsIsNotValid) {
  make();
  loadReady(AdKind::RewardedVideo);
  net->showRewardedVideo("default", std::string("hashed-7"));
  world.runSeconds(4.9);
  EXPECT_TRUE(net->closeNow());
  EXPECT_FALSE(net->closeNow());
  world.step();
  // The available line between display and reward is the next video, loaded by the network 1.0 s
  // into the show.
  EXPECT_EQ(rec->take(),
            (Lines{"will display rewarded video default", "did display rewarded video default",
                   "available rewarded video default", "reward not valid default", "closed rewarded video default"}));
  EXPECT_EQ(rec->events.back().message, "closed early");
  EXPECT_EQ(nlohmann::json::parse(rec->rewards.back().json)["hashedUserId"], "hashed-7");
}

TEST_F(AdNetworkTest, CountdownRunsWhileTheTimeScaleIsZero) {
  ads::LocalAdNetworkDef def = quickDef();
  def.viewer = ads::Viewer::Watch;
  make(def);
  loadReady(AdKind::RewardedVideo);
  world.time().setTimeScale(0.0f);
  const float gameTime = world.time().time();
  net->showRewardedVideo("default", std::nullopt);
  // 5 - 3.0 leaves 2 s. The further 2.05 s pass the end at 5.0, where the Watch viewer closes the
  // ad, and leave frames for the delivery.
  world.runSeconds(3.0);
  EXPECT_EQ(net->overlay().countdown(), "Reward in 2 s");
  world.runSeconds(2.05);
  EXPECT_EQ(world.time().time(), gameTime);
  EXPECT_FALSE(net->showing().has_value());
  ASSERT_EQ(rec->rewards.size(), 1u);
  EXPECT_TRUE(rec->rewards[0].isRewardValid);
}

// A full-screen ad holds the engine's pause: the game's time stands still whatever the time scale, which a
// callback may set meanwhile (a revive in the reward handler) and which holds once the ad closes.
TEST_F(AdNetworkTest, AFullScreenAdStopsGameTimeUntilItClosesWhileItsOwnClockRuns) {
  for (const AdKind kind : {AdKind::Interstitial, AdKind::VideoInterstitial, AdKind::RewardedVideo}) {
    SCOPED_TRACE(std::string(ads::adKindName(kind)));
    make();
    loadReady(kind);
    world.time().setTimeScale(0.0f);  // the player's death, say
    // Raises the scale in the middle of the ad. The pause is held apart from the scale, so game
    // time stays still although the scale reads 1.
    const int token = net->adDidDisplay.add([this](const ads::AdEvent&) { world.time().setTimeScale(1.0f); });
    if (kind == AdKind::Interstitial) net->showInterstitial("default");
    if (kind == AdKind::VideoInterstitial) net->showVideoInterstitial("default");
    if (kind == AdKind::RewardedVideo) net->showRewardedVideo("default", std::nullopt);
    // The pause is taken inside the show call, before any frame or callback.
    EXPECT_TRUE(world.time().paused());
    const double gameTime = world.time().timeAsDouble();
    // A key set as down under the pause must still read as up to the game, which getKey() is asked
    // below.
    world.input().setKey("Mouse0", true);
    world.runSeconds(2.0);
    // Callbacks are delivered under the pause.
    const Lines lines = rec->take();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "did display " + std::string(ads::adKindName(kind)) + " default");
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1.0f);  // set by the callback and kept
    EXPECT_EQ(world.time().timeAsDouble(), gameTime);
    EXPECT_FALSE(world.input().getKey("Mouse0"));
    EXPECT_GT(net->countdownRemaining(), 0.0);
    // After 2.0 s, 3.0 s remain of the 5 s rewarded video and 1.0 s of the 3 s interstitials; 0.01
    // is tolerance.
    EXPECT_LT(net->countdownRemaining(), kind == AdKind::RewardedVideo ? 3.01 : 1.01);
    net->closeNow();
    EXPECT_FALSE(world.time().paused());
    world.input().setKey("Mouse0", false);
    world.runSeconds(1.0);
    EXPECT_NEAR(world.time().timeAsDouble() - gameTime, 1.0, 1e-6);
    net->adDidDisplay.remove(token);
    rec->take();
  }
  // The banner covers nothing: no pause.
  make();
  loadReady(AdKind::Banner);
  net->showBanner(ads::BannerPosition::Top, "default");
  EXPECT_TRUE(net->bannerVisible());
  EXPECT_FALSE(world.time().paused());
}

TEST_F(AdNetworkTest, ANetworkDestroyedUnderItsAdReleasesThePause) {
  make();
  loadReady(AdKind::RewardedVideo);
  net->showRewardedVideo("default", std::nullopt);
  ASSERT_TRUE(world.time().paused());
  // The ad was not closed first, so the destructor itself has to give the pause back; otherwise
  // the game would stand still with no ad left to close.
  net.reset();
  EXPECT_FALSE(world.time().paused());
}

TEST_F(AdNetworkTest, SimulatedViewersWatchOrCloseEarly) {
  struct Case {
    ads::Viewer viewer;
    double videoSeconds;
    double closedAfter;
    bool valid;
  };
  // Closing after 1.0 s of a 5 s video or after 0.5 s of a 1 s one both come before the countdown
  // ends, so the reward is not valid. Watch stays the full 5.0 s.
  for (const Case& c : {Case{ads::Viewer::Watch, 5.0, 5.0, true}, Case{ads::Viewer::Close, 5.0, 1.0, false},
                        Case{ads::Viewer::Close, 1.0, 0.5, false}}) {
    SCOPED_TRACE(std::string(ads::viewerName(c.viewer)) + " " + std::to_string(c.videoSeconds));
    ads::LocalAdNetworkDef def = quickDef();
    def.viewer = c.viewer;
    def.videoSeconds = c.videoSeconds;
    make(def);
    loadReady(AdKind::RewardedVideo);
    const double shownAt = world.time().unscaledTimeAsDouble();
    net->showRewardedVideo("default", std::nullopt);
    double closedAt = -1.0;
    // 400 frames are 10 s, twice the longest show, so a viewer that never closes ends the loop and
    // fails the check below instead of hanging.
    for (int i = 0; i < 400 && closedAt < 0.0; ++i) {
      world.step();
      if (!rec->rewards.empty()) closedAt = world.time().unscaledTimeAsDouble();
    }
    ASSERT_EQ(rec->rewards.size(), 1u);
    EXPECT_EQ(rec->rewards[0].isRewardValid, c.valid);
    // The close is seen at a frame, so it can come up to 0.025 s late; 0.03 allows for that.
    EXPECT_NEAR(closedAt - shownAt, c.closedAfter, 0.03);
    world.step();
  }
}

TEST_F(AdNetworkTest, InterstitialsShowOneAtATimeAndCloseWithoutAReward) {
  make();
  loadReady(AdKind::Interstitial);
  // The second call finds the network configured and only loads, so both kinds are ready side by
  // side.
  loadReady(AdKind::VideoInterstitial);
  net->showVideoInterstitial("default");
  EXPECT_EQ(net->overlay().title(), "Video Ad");
  EXPECT_EQ(net->overlay().countdown(), "Ad ends in 3 s");
  net->showInterstitial("default");  // another ad is on screen
  world.step();
  EXPECT_EQ(rec->take(), (Lines{"will display video interstitial default", "did display video interstitial default",
                                "failed to display interstitial default"}));
  // Told apart from NotReady: this interstitial is loaded, only the screen is taken.
  EXPECT_EQ(rec->events.back().error.code, ads::AdErrorCode::AlreadyShowing);
  EXPECT_TRUE(net->isInterstitialReady("default"));  // a refused show keeps the ad
  // A click is reported but does not close the ad, whose countdown runs on to its end.
  ASSERT_TRUE(ui.press("AdOverlay/Fullscreen/LearnMoreBtn").ok);
  world.runSeconds(3.0);
  EXPECT_EQ(net->overlay().countdown(), "Ad finished");
  net->closeNow();
  world.step();
  EXPECT_EQ(rec->take(), (Lines{"clicked video interstitial default", "available video interstitial default",
                                "closed video interstitial default"}));
  EXPECT_TRUE(rec->rewards.empty());
  net->showInterstitial("default");
  EXPECT_EQ(net->overlay().title(), "Interstitial Ad");
}

TEST_F(AdNetworkTest, BannerStripShowsAtTopOrBottomHidesAndIsReleased) {
  make();
  net->initialise();
  world.step();
  rec->take();
  net->showBanner(ads::BannerPosition::Top, "default");  // nothing loaded yet
  world.step();
  EXPECT_EQ(rec->take(), (Lines{"failed to display banner default"}));
  EXPECT_FALSE(net->bannerVisible());
  loadReady(AdKind::Banner);
  net->showBanner(ads::BannerPosition::Top, "default");
  world.step();
  EXPECT_EQ(rec->take(), (Lines{"will display banner default", "did display banner default"}));
  engine::GameObject* strip = ui.findPath("AdOverlay/Banner");
  ASSERT_NE(strip, nullptr);
  const float height = ui.canvasSize().y;
  // y grows downwards: the top strip starts at 0 and the bottom strip ends at the canvas height.
  // strip is the same object both times, so a move must not rebuild it.
  EXPECT_FLOAT_EQ(ui.rectOf(*strip)->min.y, 0.0f);
  net->showBanner(ads::BannerPosition::Bottom, "default");  // moved, not displayed again
  world.step();
  EXPECT_TRUE(rec->lines.empty());
  EXPECT_FLOAT_EQ(ui.rectOf(*strip)->max().y, height);
  // Hiding keeps the loaded ad, so the next show needs no request. destroyBanner() gives up the ad
  // as well, and isBannerReady() turns false.
  net->hideBanner("default");
  EXPECT_FALSE(net->bannerVisible());
  EXPECT_TRUE(net->isBannerReady("default"));
  net->showBanner(ads::BannerPosition::Top, "default");
  EXPECT_TRUE(net->bannerVisible());
  net->destroyBanner("default");
  EXPECT_FALSE(net->bannerVisible());
  EXPECT_FALSE(net->isBannerReady("default"));
}

TEST_F(AdNetworkTest, ShownBannerRefreshesAndCanBeClicked) {
  ads::LocalAdNetworkDef def = quickDef();
  def.bannerRefreshSeconds = 10.0;
  make(def);
  loadReady(AdKind::Banner);
  net->showBanner(ads::BannerPosition::Top, "default");
  world.step();
  rec->take();
  // With the step above, 10.025 s have passed, one refresh. The forced no fill then meets the
  // second one at about 20 s, and the banner already on screen stays.
  world.runSeconds(10.0);
  net->forceFill(false);
  world.runSeconds(10.0);
  ASSERT_TRUE(ui.press("AdOverlay/Banner").ok);
  world.step();
  EXPECT_EQ(rec->take(),
            (Lines{"refreshed banner default", "failed to refresh banner default", "clicked banner default"}));
  EXPECT_TRUE(net->bannerVisible());
}

TEST_F(AdNetworkTest, CallbacksCausedWhileDeliveringWaitForTheNextFrame) {
  ads::LocalAdNetworkDef def = quickDef();
  def.loadDelaySeconds = 0.0;
  make(def);
  // A handler that calls back into the network. Even with a delay of 0 the answer goes to the next
  // frame, so handlers that cause more callbacks cannot keep one frame's delivery running.
  net->configurationLoaded.add([this] { net->loadInterstitial("default"); });
  net->initialise();
  world.step();
  EXPECT_EQ(rec->take(), Lines{"configuration loaded"});
  world.step();
  EXPECT_EQ(rec->take(), Lines{"available interstitial default"});
}

TEST_F(AdNetworkTest, AdvanceMovesTheClockButDeliveryWaitsForTheFrame) {
  make();
  net->initialise();
  world.step();
  net->loadRewardedVideo("default");
  rec->take();
  // Readiness changes at once and the callback is only queued, so code that polls can see the ad
  // before the available handler runs.
  net->advance(1.0);
  EXPECT_TRUE(net->isRewardedVideoReady("default"));
  EXPECT_TRUE(rec->lines.empty());
  EXPECT_EQ(net->pendingCallbacks(), 1u);
  world.step();
  EXPECT_EQ(rec->take(), Lines{"available rewarded video default"});
}

TEST_F(AdNetworkTest, OverlayCanvasLivesInThePersistentSceneAboveOtherCanvases) {
  world.scenes().registerScene(
      1, {"MainMenu", [](engine::Scene& s) { s.createObject("Canvas").addComponent<engine::Canvas>(); }});
  world.scenes().registerScene(
      2, {"Gameplay", [](engine::Scene& s) { s.createObject("Hud").addComponent<engine::Canvas>(); }});
  world.scenes().loadNow(1);
  make();
  loadReady(AdKind::Banner);
  net->showBanner(ads::BannerPosition::Top, "default");
  engine::GameObject* root = net->overlay().root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(&root->scene(), &world.scenes().persistent());
  EXPECT_GT(root->getComponent<engine::Canvas>()->sortOrder, 1000);
  world.scenes().load(2);
  // The banner's objects belong to the persistent scene, so a change of scene does not take the ad
  // down.
  world.step();
  EXPECT_TRUE(net->bannerVisible());
  // A point near the top edge, where the strip lies; the high sort order puts it before the Hud
  // canvas.
  EXPECT_EQ(ui.hitTest({640, 10}), ui.findPath("AdOverlay/Banner"));
}

TEST_F(AdNetworkTest, PrivacyMuteAndUserIdAreStoredAndJournalled) {
  make();
  net->setContentRating("MA");
  net->setConsentGiven(ads::TriState::Yes);
  net->setAdvertiserTrackingEnabled(false);
  net->setMuted(true);
  EXPECT_EQ(net->privacy().contentRating, "MA");
  EXPECT_EQ(net->privacy().consentGiven, ads::TriState::Yes);
  // Not set here, so it stays Unknown; an unset answer is not taken for a refusal.
  EXPECT_EQ(net->privacy().subjectToGdpr, ads::TriState::Unknown);
  EXPECT_EQ(net->privacy().advertiserTrackingEnabled, false);
  EXPECT_TRUE(net->muted());
  // The log holds one entry for each setter in call order; reading the values back adds none.
  // initialise() was not needed for any of them.
  EXPECT_EQ(net->callLog(), (Lines{"setContentRating MA", "setConsentGiven yes", "setAdvertiserTrackingEnabled false",
                                   "setMuted true"}));
  // rfind() with position 0 can match only at the start, so this checks the prefix.
  EXPECT_EQ(net->userId().rfind("local-", 0), 0u);
  ads::LocalAdNetwork same(world, quickDef());
  EXPECT_EQ(same.userId(), net->userId());  // from the seed
}

TEST_F(AdNetworkTest, NetworkAndWorldMayEndInEitherOrder) {
  {
    auto w = std::make_unique<engine::World>(engine::WorldDef{40});
    auto n = std::make_unique<ads::LocalAdNetwork>(*w, quickDef());
    n->initialise();
    w->step();
    n->requestBanner(ads::BannerSize::Standard, "default");
    n->advance(1.0);
    n->showBanner(ads::BannerPosition::Top, "default");
    // The world goes while a banner is on screen. The calls after it have no callbacks to check;
    // they pass if the network no longer reaches into the dead world.
    w.reset();
    EXPECT_FALSE(n->bannerVisible());
    n->loadInterstitial("default");
    n->advance(2.0);
  }
  {
    auto w = std::make_unique<engine::World>(engine::WorldDef{40});
    auto n = std::make_unique<ads::LocalAdNetwork>(*w, quickDef());
    // The configuration answer is still waiting when the network goes, and the world's next frames
    // must not call into it.
    n->initialise();
    n.reset();
    w->runFrames(3);
  }
}

TEST(LocalAdNetworkSettings, ViewerAndTimesComeFromTheSettings) {
  engine::LogSink::setEcho(false);
  const auto parsed =
      engine::Settings::parse("", "test",
                              {"ads.viewer=close", "ads.load_delay=0.5", "ads.fill_rate=0.25", "ads.video_seconds=8",
                               "ads.interstitial_seconds=2", "ads.banner=false"});
  ASSERT_TRUE(parsed.settings.has_value()) << parsed.error;
  // The flag is true for a run without a window, where the viewer from the settings is used as
  // given.
  const ads::LocalAdNetworkDef headless = ads::localAdNetworkDefFromSettings(*parsed.settings, true);
  EXPECT_EQ(headless.viewer, ads::Viewer::Close);
  EXPECT_DOUBLE_EQ(headless.loadDelaySeconds, 0.5);
  EXPECT_FLOAT_EQ(headless.fillRate, 0.25f);
  EXPECT_DOUBLE_EQ(headless.videoSeconds, 8.0);
  EXPECT_DOUBLE_EQ(headless.interstitialSeconds, 2.0);
  EXPECT_FALSE(headless.banner);
  // In a window a person closes the ads; no fill holds either way.
  EXPECT_EQ(ads::localAdNetworkDefFromSettings(*parsed.settings, false).viewer, ads::Viewer::Manual);
  const auto nofill = engine::Settings::parse("", "test", {"ads.viewer=nofill"});
  ASSERT_TRUE(nofill.settings.has_value());
  EXPECT_EQ(ads::localAdNetworkDefFromSettings(*nofill.settings, false).viewer, ads::Viewer::NoFill);
  const ads::LocalAdNetworkDef defaults = ads::localAdNetworkDefFromSettings(engine::Settings(), true);
  EXPECT_EQ(defaults.viewer, ads::Viewer::Watch);
  EXPECT_DOUBLE_EQ(defaults.loadDelaySeconds, 1.0);
  // Names are matched with their case; the settings above use lower case.
  EXPECT_EQ(ads::parseViewer("Watch"), std::nullopt);
}

}  // namespace
