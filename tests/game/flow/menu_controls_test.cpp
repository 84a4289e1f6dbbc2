// The menu as a player works it beyond the design's buttons: the back key, the quit question's "No", the locks
// on the mission list, and the settings panel's inverted look, graphics quality and keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "game/flow/controls_menu.h"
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

}  // namespace
