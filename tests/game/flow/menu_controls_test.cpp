// The menu as a player works it beyond the design's buttons: the back key, the quit question's "No", the locks
// on the mission list, and the settings panel's inverted look, graphics quality and keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/menu_extras.h"
#include "app/scenes.h"
#include "game/flow/controls_menu.h"
#include "game/flow/gun_shop_look.h"
#include "game/flow/main_menu_manager.h"
#include "game/progress/prefs_keys.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/world.h"
#include "platform/engine/data/content_dir.h"
#include "platform/engine/runtime/standard_systems.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/kit/kit_input.h"

namespace {

using engine::Prefs;
using game::MainMenuManager;
namespace keys = game::keys;

const std::string kSettings = "Canvas/Panels/Settings/";

struct MenuControls : ::testing::Test {
  MenuControls() {
    engine::LogSink::setEcho(false);
    engine::LogSink::clear();
    engine::Application::reset();
    engine::Settings::setCurrent(engine::Settings{});
    engine::content::setFolder({});
    Prefs::resetInMemory();
    engine::addStandardSystems(world);
    world.scenes().registerScene(app::kMainMenuScene, {"MainMenu", app::buildMainMenu});
    world.scenes().loadNow(app::kMainMenuScene);
    world.step();
    menu = MainMenuManager::Instance();
  }
  engine::UiSystem& ui() { return *world.system<engine::UiSystem>(); }
  void press(const std::string& path) {
    const engine::Status s = ui().press(path);
    ASSERT_TRUE(s.ok) << s.message;
    world.step();
  }
  bool shown(const std::string& path) {
    engine::GameObject* go = ui().findPath(path);
    return go != nullptr && go->activeInHierarchy();
  }
  std::string text(const std::string& path) { return ui().findPath(path)->getComponent<engine::Text>()->text; }
  // A key pressed and released, a frame each, as the window would feed it.
  void tap(const char* key) {
    world.input().setKey(key, true);
    world.step();
    world.input().setKey(key, false);
    world.step();
  }
  engine::World world{engine::WorldDef{60}};
  MainMenuManager* menu = nullptr;
};

TEST_F(MenuControls, EscapeGoesBackOnePanelAndTheQuitQuestionsNoReturnsWhereItWasAsked) {
  ASSERT_NE(menu, nullptr);
  struct Case {
    int from;
    int back;
  } cases[] = {{MainMenuManager::kSettingsPanel, MainMenuManager::kHomePanel},
               {MainMenuManager::kGunShopPanel, MainMenuManager::kHomePanel},
               {MainMenuManager::kMissionPanel, MainMenuManager::kHomePanel},
               {MainMenuManager::kModePanel, MainMenuManager::kMissionPanel}};
  for (const Case& c : cases) {
    menu->ChangeToSpecific(c.from);
    tap("Escape");
    EXPECT_EQ(menu->m_currentPanel, c.back) << "from " << c.from;
    EXPECT_FALSE(shown("Canvas/QuitPanel"));
  }
  // On the home panel the back key asks to quit, over the home panel; pressed again it answers "No".
  menu->ChangeToSpecific(MainMenuManager::kHomePanel);
  tap("Escape");
  EXPECT_TRUE(shown("Canvas/QuitPanel"));
  EXPECT_TRUE(shown("Canvas/Panels/Home"));
  tap("Escape");
  EXPECT_FALSE(shown("Canvas/QuitPanel"));
  EXPECT_EQ(menu->m_currentPanel, MainMenuManager::kHomePanel);
  EXPECT_FALSE(engine::Application::quitRequested());

  // The QUIT button is the design's Back, which also puts the mission list under the question: "No" brings
  // the home panel back.
  press("Canvas/Panels/Home/QuitBtn");
  EXPECT_TRUE(shown("Canvas/QuitPanel"));
  EXPECT_EQ(menu->m_currentPanel, MainMenuManager::kMissionPanel);
  press("Canvas/QuitPanel/Box/NoBtn");
  EXPECT_FALSE(shown("Canvas/QuitPanel"));
  EXPECT_EQ(menu->m_currentPanel, MainMenuManager::kHomePanel);
  EXPECT_TRUE(shown("Canvas/Panels/Home"));
  EXPECT_FALSE(shown("Canvas/Panels/Missions"));
}

TEST_F(MenuControls, LockedMissionsShowALockAndOpenOnesTheirNumber) {
  Prefs::setInt(keys::kLevelUnlocked, 2);
  press("Canvas/Panels/Home/PlayBtn");
  for (int k = 0; k < MainMenuManager::kMissionCount; ++k) {
    const std::string tile = "Canvas/Panels/Missions/Mission" + std::to_string(k) + "Btn";
    const bool open = k <= 2 && menu->isMissionAvailable(k);
    EXPECT_EQ(shown(tile + "/Number"), open) << k;
    EXPECT_EQ(shown(tile + "/Lock"), !open) << k;
  }
}

TEST_F(MenuControls, TheSettingsStoreInvertedLookQualityAndKeys) {
  press("Canvas/Panels/Home/SettingsBtn");
  EXPECT_EQ(text(kSettings + "InvertBtn/Label"), "OFF");
  press(kSettings + "InvertBtn");
  EXPECT_EQ(Prefs::getInt(keys::kInvertY), 1);
  EXPECT_EQ(text(kSettings + "InvertBtn/Label"), "ON");

  const auto face = [&](const char* level) {
    return ui().findPath(kSettings + "Quality" + level + "Btn")->getComponent<engine::Image>()->color;
  };
  auto* controls = ui().findPath("Canvas/Panels/Settings")->getComponent<game::ControlsMenu>();
  EXPECT_EQ(face("MEDIUM"), controls->chosenColor);  // the settings file's default until one is picked
  press(kSettings + "QualityHIGHBtn");
  EXPECT_EQ(Prefs::getText(keys::kGraphicsQuality), "high");
  EXPECT_EQ(face("HIGH"), controls->chosenColor);
  EXPECT_EQ(face("MEDIUM"), controls->otherColor);
  EXPECT_EQ(game::storedQuality(), "high");
  Prefs::setText(keys::kGraphicsQuality, "ultra");  // not a level of this build: the settings file decides
  EXPECT_EQ(game::storedQuality(), "");

  // Fire moves to F; Use, which had F, takes fire's old key. Backspace leaves a binding as it was.
  EXPECT_EQ(text(kSettings + "FireKeyBtn/Label"), "LMB");
  press(kSettings + "FireKeyBtn");
  EXPECT_EQ(text(kSettings + "FireKeyBtn/Label"), "...");
  EXPECT_NE(text(kSettings + "KeysHint").find("PRESS A KEY FOR FIRE"), std::string::npos);
  tap("F");
  EXPECT_EQ(Prefs::getText(keys::bindingKey("Fire")), "F");
  EXPECT_EQ(Prefs::getText(keys::bindingKey("Use")), "Mouse0");
  EXPECT_EQ(text(kSettings + "FireKeyBtn/Label"), "F");
  EXPECT_EQ(text(kSettings + "KeysHint"), "");
  press(kSettings + "JumpKeyBtn");
  tap("Escape");  // the back key is no action's: it leaves the panel, which ends the wait
  EXPECT_EQ(menu->m_currentPanel, MainMenuManager::kHomePanel);
  press("Canvas/Panels/Home/SettingsBtn");
  press(kSettings + "JumpKeyBtn");
  tap("Backspace");
  EXPECT_EQ(text(kSettings + "JumpKeyBtn/Label"), "SPACE");
  EXPECT_EQ(Prefs::getText(keys::bindingKey("Jump")), "");

  kit::KeyBindings bindings;
  game::applyStoredBindings(bindings);
  EXPECT_EQ(bindings.fire, "F");
  EXPECT_EQ(bindings.use, "Mouse0");
  EXPECT_EQ(bindings.jump, "Space");
  press(kSettings + "ResetKeysBtn");
  game::applyStoredBindings(bindings);
  EXPECT_EQ(bindings.fire, "Mouse0");
  EXPECT_EQ(bindings.use, "F");
}

TEST_F(MenuControls, BackSitsInTheTopBarOnEveryPanelButHome) {
  EXPECT_FALSE(shown("Canvas/TopBar/BackBtn"));
  for (int n : {MainMenuManager::kGunShopPanel, MainMenuManager::kModePanel, MainMenuManager::kMissionPanel,
                MainMenuManager::kSettingsPanel}) {
    menu->ChangeToSpecific(n);
    EXPECT_TRUE(shown("Canvas/TopBar/BackBtn")) << n;
  }
  press("Canvas/TopBar/BackBtn");  // settings -> home
  EXPECT_EQ(menu->m_currentPanel, MainMenuManager::kHomePanel);
  EXPECT_FALSE(shown("Canvas/TopBar/BackBtn"));
}

// A fresh store collects the first day's reward 2 s after the menu opens: the pop-up says what came, shields the
// menu, and the back key closes it before it would ask to quit.
TEST_F(MenuControls, TheRewardPopupSaysWhatItPaidAndTheBackKeyClosesItFirst) {
  world.runSeconds(2.5);
  ASSERT_TRUE(shown("Canvas/RewardPanel"));
  world.step();
  EXPECT_EQ(text("Canvas/RewardPanel/Box/Title"), "DAY 1 REWARD!");
  EXPECT_EQ(text("Canvas/RewardPanel/Box/Message"), "+500 CASH ADDED TO YOUR TOTAL");
  // The shade covers the menu under it.
  const std::vector<engine::WidgetInfo> widgets = ui().widgets();
  const engine::WidgetInfo* play = nullptr;
  for (const engine::WidgetInfo& w : widgets)
    if (w.path == "Canvas/Panels/Home/PlayBtn") play = &w;
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(play->occluded);
  tap("Escape");
  EXPECT_FALSE(shown("Canvas/RewardPanel"));
  EXPECT_FALSE(shown("Canvas/QuitPanel"));
  tap("Escape");
  EXPECT_TRUE(shown("Canvas/QuitPanel"));
}

TEST(RewardAnnouncement, NamesTheStepJustCollected) {
  struct Case {
    int collected;
    const char* title;
    const char* message;
  } cases[] = {{1, "DAY 1 REWARD!", "+500 CASH ADDED TO YOUR TOTAL"},
               {4, "DAY 4 REWARD!", "+800 CASH ADDED TO YOUR TOTAL"},
               {7, "DAY 7 REWARD!", "+1500 CASH ADDED TO YOUR TOTAL"},
               // None yet, or a tampered count: no day and no figure that was never paid.
               {0, "FREE REWARD!", "CASH ADDED TO YOUR TOTAL"},
               {9, "FREE REWARD!", "CASH ADDED TO YOUR TOTAL"},
               {-3, "FREE REWARD!", "CASH ADDED TO YOUR TOTAL"}};
  for (const Case& c : cases) {
    Prefs::resetInMemory();
    Prefs::setInt(keys::kTotalRewardGet, c.collected);
    EXPECT_EQ(app::rewardTitle(), c.title) << c.collected;
    EXPECT_EQ(app::rewardMessage(), c.message) << c.collected;
  }
}

// The gun shop says before Buy is pressed whether the balance covers the gun, marks the gun on the card, and
// tags the guns the player has.
TEST_F(MenuControls, TheGunShopShowsAShortBalanceTheChosenGunAndWhatIsOwned) {
  const std::string shop = "Canvas/Panels/GunShop/";
  auto* look = ui().findPath("Canvas/Panels/GunShop")->getComponent<game::GunShopLook>();
  ASSERT_NE(look, nullptr);
  struct Case {
    int cash;
    int gun;
    const char* note;  // "" when hidden
    bool video;
  } cases[] = {{0, 1, "NEED 400 MORE", false},
               {399, 1, "NEED 1 MORE", false},
               {400, 1, "", false},
               {500, 2, "NEED 100 MORE", true},
               {800, 3, "", false},
               {1399, 4, "NEED 1 MORE", false},
               {-50, 4, "NEED 1400 MORE", false}};  // a tampered negative balance counts as 0
  press("Canvas/Panels/Home/WeaponsBtn");
  for (const Case& c : cases) {
    SCOPED_TRACE("cash " + std::to_string(c.cash) + ", gun " + std::to_string(c.gun));
    Prefs::setInt(keys::kTotalCash, c.cash);
    press(shop + "Guns/Gun" + std::to_string(c.gun) + "Btn");
    EXPECT_EQ(shown(shop + "ShortOfCash"), *c.note != 0);
    if (*c.note != 0) {
      EXPECT_EQ(text(shop + "ShortOfCash"), c.note);
    }
    EXPECT_EQ(ui().findPath(shop + "BuyBtn/Price")->getComponent<engine::Text>()->color,
              *c.note != 0 ? look->shortColor : look->affordableColor);
    // Buy is centred unless the video offer sits beside it.
    EXPECT_EQ(shown(shop + "VideoBtn"), c.video);
    EXPECT_EQ(ui().findPath(shop + "BuyBtn")->getComponent<engine::UiRect>()->layout->position.x,
              c.video ? look->buyPairedX : look->buyAloneX);
    for (int g = 0; g < MainMenuManager::kGunCount; ++g)
      EXPECT_EQ(shown(shop + "Guns/Gun" + std::to_string(g) + "Chosen"), g == c.gun) << g;
  }

  // Bought and then the one carried: the tags follow the saved progress.
  Prefs::setInt(keys::kTotalCash, 400);
  press(shop + "Guns/Gun1Btn");
  press(shop + "BuyBtn");
  press("Canvas/TopBar/BackBtn");
  press("Canvas/Panels/Home/WeaponsBtn");
  EXPECT_EQ(text(shop + "Guns/Gun0Owned"), "OWNED");
  EXPECT_EQ(text(shop + "Guns/Gun1Owned"), "EQUIPPED");
  EXPECT_EQ(text(shop + "Guns/Gun2Owned"), "");
  EXPECT_FALSE(shown(shop + "ShortOfCash"));  // an owned gun shows Select, not Buy
}

}  // namespace
