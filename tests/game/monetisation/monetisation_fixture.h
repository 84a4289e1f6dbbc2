// A boot scene with the ad manager and the video popup (switched off), a second scene to load
// over it, the UI system and the real local ad network installed as the process's SDK.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/monetisation/ad_mediation_manager.h"
#include "game/monetisation/video_popup.h"
#include "game/progress/prefs_keys.h"
#include "platform/ads/ad_sdk_access.h"
#include "platform/ads/local_ad_network.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_system.h"
#include "tests/support/process_state.h"

namespace qvtest {

inline constexpr const char* kInitialHeading = "Free Coins";
inline constexpr const char* kInitialDescription = "Watch a video for 100 coins";

class MonetisationTest : public ::testing::Test {
 protected:
  MonetisationTest() : world({40}), ui(world.addSystem<engine::UiSystem>(world)) {
    qvtest::resetProcessState();
    world.scenes().registerScene(0, {"Boot", [this](engine::Scene& s) { buildBoot(s); }});
    world.scenes().registerScene(1, {"MainMenu", [](engine::Scene& s) { s.createObject("MenuRoot"); }});
  }
  ~MonetisationTest() override { ads::useAdSdk(nullptr); }

  static ads::LocalAdNetworkDef def(ads::Viewer viewer = ads::Viewer::Manual) {
    ads::LocalAdNetworkDef d;
    d.loadDelaySeconds = 1.0;
    d.videoSeconds = 5.0;
    d.interstitialSeconds = 3.0;
    d.viewer = viewer;
    d.seed = 11;
    return d;
  }

  // Installs a network, loads the boot scene and runs its first frame (the manager starts).
  void boot(ads::LocalAdNetworkDef d = def()) {
    net = std::make_unique<ads::LocalAdNetwork>(world, d);
    ads::useAdSdk(net.get());
    world.scenes().loadNow(0);
    world.step();
  }
  // Boots and waits until every kind has answered.
  void bootLoaded(ads::LocalAdNetworkDef d = def()) {
    boot(d);
    world.runSeconds(d.loadDelaySeconds + 0.1);
  }

  void buildBoot(engine::Scene& scene) {
    manager = &scene.createObject("Ads").addComponent<game::AdMediationManager>();
    engine::UiBuilder b(scene);
    popupRoot = &b.canvas({.name = "Popup", .sortOrder = 5});
    popup = &popupRoot->addComponent<game::videoPopup>();
    popup->heading_Dialouge = b.text(*popupRoot, {.name = "Heading", .text = kInitialHeading});
    popup->description_Dialouge = b.text(*popupRoot, {.name = "Description", .text = kInitialDescription});
    popupRoot->setActive(false);
  }

  std::string heading() const { return popup->heading_Dialouge->text; }
  std::string description() const { return popup->description_Dialouge->text; }
  int cash() const { return engine::Prefs::getInt(game::keys::kTotalCash); }
  // Number of journal lines equal to `line`.
  int calls(const std::string& line) const {
    int n = 0;
    for (const std::string& l : net->callLog()) n += l == line ? 1 : 0;
    return n;
  }

  engine::World world;
  engine::UiSystem& ui;
  std::unique_ptr<ads::LocalAdNetwork> net;
  game::AdMediationManager* manager = nullptr;
  game::videoPopup* popup = nullptr;
  engine::GameObject* popupRoot = nullptr;
};

}  // namespace qvtest
