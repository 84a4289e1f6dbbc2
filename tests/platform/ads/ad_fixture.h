// A world with the UI system and a local ad network, and a recorder that writes every callback
// as one line ("available rewarded video default", "reward valid default", ...).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ads/ad_sdk_access.h"
#include "platform/ads/local_ad_network.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/ui_system.h"

namespace qvtest {

// The handlers capture this and are not removed by the recorder, so it must stay at its address
// for as long as the SDK can still deliver. The fixture keeps to that by holding it in a
// unique_ptr.
class CallbackRecorder {
 public:
  explicit CallbackRecorder(ads::AdSdk& sdk) {
    sdk.configurationLoaded.add([this] { lines.push_back("configuration loaded"); });
    sdk.configurationFailed.add(
        [this](const ads::AdError& e) { lines.push_back("configuration failed: " + e.message); });
    event(sdk.adAvailable, "available");
    event(sdk.adNotAvailable, "not available");
    event(sdk.adRefreshed, "refreshed");
    event(sdk.adFailedToRefresh, "failed to refresh");
    event(sdk.adWillDisplay, "will display");
    event(sdk.adDidDisplay, "did display");
    event(sdk.adFailedToDisplay, "failed to display");
    event(sdk.adClicked, "clicked");
    event(sdk.adClosed, "closed");
    event(sdk.adError, "error");
    // Rewards go into their own list and not into events, so events.back() after a close is the
    // closed event and not the reward.
    sdk.rewardedVideoValidated.add([this](const ads::RewardRecord& r) {
      rewards.push_back(r);
      lines.push_back(std::string("reward ") + (r.isRewardValid ? "valid " : "not valid ") + r.tag);
    });
  }
  // Empties lines only. events and rewards keep growing until make() builds a new recorder, so
  // indexes into them count from that point.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }

  std::vector<std::string> lines;
  std::vector<ads::AdEvent> events;
  std::vector<ads::RewardRecord> rewards;

 private:
  void event(ads::Delegate<const ads::AdEvent&>& d, std::string what) {
    // what is captured by value because the parameter is gone when event() returns, before a
    // callback arrives.
    d.add([this, what](const ads::AdEvent& e) {
      events.push_back(e);
      lines.push_back(what + " " + std::string(ads::adKindName(e.kind)) + " " + e.tag);
    });
  }
};

// 40 frames per second; the network is made by make() so each test can choose its definition.
class AdNetworkTest : public ::testing::Test {
 protected:
  AdNetworkTest() : world({40}), ui(world.addSystem<engine::UiSystem>(world)) {
    engine::LogSink::setEcho(false);
    engine::LogSink::clear();
  }

  static ads::LocalAdNetworkDef quickDef() {
    ads::LocalAdNetworkDef d;
    d.loadDelaySeconds = 1.0;
    d.videoSeconds = 5.0;
    d.interstitialSeconds = 3.0;
    d.seed = 7;
    return d;
  }

  // The old network is destroyed by the first assignment while its recorder still exists, and the
  // new recorder is attached before initialise(), so it sees the configuration callback too.
  ads::LocalAdNetwork& make(ads::LocalAdNetworkDef def = quickDef()) {
    net = std::make_unique<ads::LocalAdNetwork>(world, def);
    rec = std::make_unique<CallbackRecorder>(*net);
    return *net;
  }

  // Initialises, waits for the configuration, loads `kind` and waits for its answer.
  void loadReady(ads::AdKind kind, const std::string& tag = "default") {
    if (net->configuration() == ads::ConfigurationState::NotInitialised) {
      net->initialise();
      world.step();
    }
    switch (kind) {
      case ads::AdKind::Banner:
        net->requestBanner(ads::BannerSize::Standard, tag);
        break;
      case ads::AdKind::Interstitial:
        net->loadInterstitial(tag);
        break;
      case ads::AdKind::VideoInterstitial:
        net->loadVideoInterstitial(tag);
        break;
      case ads::AdKind::RewardedVideo:
        net->loadRewardedVideo(tag);
        break;
    }
    // The extra 0.05 s is two frames at 40 per second, so the answer is delivered and then
    // discarded below together with the configuration line.
    world.runSeconds(net->def().loadDelaySeconds + 0.05);
    rec->take();
  }

  // Members are destroyed from the bottom up: the recorder, then the network, then the world that
  // the network was built on.
  engine::World world;
  engine::UiSystem& ui;
  std::unique_ptr<ads::LocalAdNetwork> net;
  std::unique_ptr<CallbackRecorder> rec;
};

}  // namespace qvtest
