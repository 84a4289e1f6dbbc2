// The main menu as the player meets it: the real menu scene in a world with the standard systems,
// driven by pressing its widgets by path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "game/levels/level_file.h"
#include "platform/engine/data/content_dir.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "game/flow/main_menu_manager.h"
#include "game/flow/menu_helpers.h"
#include "game/monetisation/ad_mediation_manager.h"
#include "game/monetisation/video_popup.h"
#include "game/progress/prefs_keys.h"
#include "platform/ads/ad_sdk_access.h"
#include "platform/ads/local_ad_network.h"
#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/world.h"
#include "platform/engine/runtime/standard_systems.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_system.h"
#include "tests/support/process_state.h"

namespace {

using engine::Prefs;
using game::MainMenuManager;
namespace keys = game::keys;

// Position in this list is the panel index: shownPanel() returns it and the tests compare it with
// constants such as MainMenuManager::kHomePanel. The order must therefore stay Home 0, GunShop 1,
// Modes 2, Missions 3, Settings 4, as must the numbers in the BackOnEachPanel cases.
const std::vector<std::string> kPanelNames{"Home", "GunShop", "Modes", "Missions", "Settings"};
const std::string kHome = "Canvas/Panels/Home/";
const std::string kShop = "Canvas/Panels/GunShop/";
const std::string kModes = "Canvas/Panels/Modes/";
const std::string kMissions = "Canvas/Panels/Missions/";
const std::string kSettings = "Canvas/Panels/Settings/";
const std::string kBack = "Canvas/TopBar/BackBtn";
const std::string kNext = "Canvas/TopBar/NextBtn";

// The number is not padded, so mission 3 gives "Canvas/Panels/Missions/Mission3Btn". Tests append
// "/Number" or "/Unavailable" to reach the button's children.
std::string missionBtn(int k) { return kMissions + "Mission" + std::to_string(k) + "Btn"; }
std::string gunBtn(int n) { return kShop + "Guns/Gun" + std::to_string(n) + "Btn"; }

namespace fs = std::filesystem;

// A content folder whose twenty slots all hold the shipped mission 0, so the unlock rules can be seen on every
// button; `broken` slots get a file that fails the content check.
fs::path twentyMissions(const std::vector<int>& broken = {}) {
  // Any earlier override is dropped first, so that folder() on the next line names the shipped
  // content and not a temporary copy made by a previous call.
  engine::content::setFolder({});
  const fs::path shipped = engine::content::folder();
  // The process id keeps test programs running side by side out of each other's folder. Within one
  // process the path is the same on each call, so a second call rebuilds the folder in place.
  const fs::path dir = fs::temp_directory_path() / ("qv_menu_content_" + std::to_string(getpid()));
  // Leftovers have to go before copying, because fs::copy_file reports an error when its target
  // already exists.
  fs::remove_all(dir);
  fs::create_directories(dir / "levels");
  fs::copy_file(shipped / "guns.json", dir / "guns.json");
  fs::copy(shipped / "animators", dir / "animators", fs::copy_options::recursive);  // the guards' animator
  for (int k = 0; k < 20; ++k) {
    const fs::path file = dir / game::levels::missionFileName(k);
    // A slot listed in `broken` still gets a file, so it is present but invalid: the floor size of
    // -1 is what the content check rejects.
    if (std::find(broken.begin(), broken.end(), k) != broken.end())
      std::ofstream(file) << R"({"records": [{"type": "level", "name": "Broken", "floorSize": [-1, 5]}]})";
    else
      fs::copy_file(shipped / "levels" / "mission00.json", file);
  }
  // The override is set last, once the folder is complete, so content is not looked up in a
  // half-filled folder.
  engine::content::setFolder(dir);
  return dir;
}

// Each test gets its own world, with the real splash and menu builders and a counting substitute
// for the match scene. Prefs, the log and the content folder are reached through static calls and
// do not belong to the world, so the constructor and destructor have to put them back.
struct MenuTest : ::testing::Test {
  ~MenuTest() override {
    // The error_code overload reports a failed delete through `ec` instead of throwing; an
    // exception leaving a destructor would end the whole test program.
    std::error_code ec;
    if (!contentDir.empty()) fs::remove_all(contentDir, ec);
    engine::content::setFolder({});
  }
  // A default member initialiser runs before the constructor body, so the twenty-slot folder is
  // already in force when scenes are registered and built. The path is kept for the destructor to
  // delete.
  fs::path contentDir = twentyMissions();

  MenuTest() {
    qvtest::resetProcessState();
    engine::AudioListener::setVolume(1.0f);
    engine::addStandardSystems(world);
    world.scenes().registerScene(app::kSplashScene, {"Splash", app::buildSplash});
    world.scenes().registerScene(app::kMainMenuScene, {"MainMenu", app::buildMainMenu});
    // The gameplay scene belongs to the match; here it only has to show that it was loaded.
    world.scenes().registerScene(app::kGameplayScene, {"Gameplay", [this](engine::Scene& s) {
                                                         // The counter lets a test tell "loaded exactly once"
                                                         // from "loaded at all", which the active scene index
                                                         // alone would not show.
                                                         s.createObject("Match");
                                                         ++gameplayBuilds;
                                                       }});
  }

  // Loads the menu and runs its first frame (the controller starts).
  MainMenuManager& open() {
    // loadNow only builds the scene; the controller's start work, such as restoring sliders and
    // choosing the home panel, happens in the step that follows. A further call builds a new menu
    // scene, so references taken from an earlier open() must not be used after it.
    world.scenes().loadNow(app::kMainMenuScene);
    world.step();
    MainMenuManager* m = MainMenuManager::Instance();
    EXPECT_NE(m, nullptr);
    return *m;
  }

  engine::UiSystem& ui() { return *world.system<engine::UiSystem>(); }
  // Goes through the UI system, so a press is refused with a message when the button is not
  // interactable. ASSERT_TRUE leaves only this helper, not the calling test, so the test's later
  // lines still run after a refused press.
  void press(const std::string& path) {
    const engine::Status s = ui().press(path);
    ASSERT_TRUE(s.ok) << s.message;
  }
  // Throws instead of asserting because gtest's fatal assertions need a function returning void,
  // and this one returns a reference. GoogleTest reports the exception as a failure of the running
  // test.
  engine::GameObject& object(const std::string& path) {
    engine::GameObject* go = ui().findPath(path);
    if (go == nullptr) throw std::runtime_error("no object " + path);
    return *go;
  }
  // True only if the object and all its parents are active. A button on a hidden panel thus counts
  // as not shown even when its own flag is on; tests that care about that flag ask activeSelf()
  // instead.
  bool shown(const std::string& path) { return object(path).activeInHierarchy(); }
  std::string text(const std::string& path) { return object(path).getComponent<engine::Text>()->text; }
  bool barsImage() { return object("Canvas/TopBar").getComponent<engine::Image>()->enabled(); }
  // The one panel shown; -1 when none or several are.
  int shownPanel() {
    // Reads each panel's own flag and gives up at the second active one. With Home and Settings
    // both on, found becomes 0 at i = 0 and the call returns -1 at i = 4, so comparing with one
    // panel index also proves that the others are hidden.
    int found = -1;
    for (size_t i = 0; i < kPanelNames.size(); ++i) {
      if (!object("Canvas/Panels/" + kPanelNames[i]).activeSelf()) continue;
      if (found != -1) return -1;
      found = static_cast<int>(i);
    }
    return found;
  }
  int activeScene() { return world.scenes().active()->buildIndex(); }

  engine::World world{{40}};
  int gameplayBuilds = 0;
};

// Looks each operation up by name and compares the kind of argument its entry declares. The lookup
// is asserted, not just expected, because the entry is dereferenced on the next line.
TEST_F(MenuTest, EveryOperationIsInTheMethodTableWithItsArgument) {
  const std::vector<std::pair<std::string, engine::ArgKind>> ops{
      {"ChangeToSpecific", engine::ArgKind::Int},    {"SettingBtnFun", engine::ArgKind::None},
      {"WeaponBtnFun", engine::ArgKind::None},       {"MainPlayFun", engine::ArgKind::None},
      {"ModeBtnFun", engine::ArgKind::None},         {"ModeSelectionBtn", engine::ArgKind::Int},
      {"MissionBtnFun", engine::ArgKind::None},      {"MissionSpecificButtonCode", engine::ArgKind::Int},
      {"NextButtonFun", engine::ArgKind::None},      {"BackBtnFun", engine::ArgKind::None},
      {"ShowClickedGun", engine::ArgKind::Int},      {"BuyGunButton", engine::ArgKind::None},
      {"SelectGunButton", engine::ArgKind::None},    {"buyVideobuyReward", engine::ArgKind::None},
      {"AudioListenerValue", engine::ArgKind::None}, {"SensListenerValue", engine::ArgKind::None},
      {"RateUsFun", engine::ArgKind::None}};
  for (const auto& [name, kind] : ops) {
    const engine::MethodEntry* e = MainMenuManager::staticMethods().find(name);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(e->arg, kind) << name;
  }
  // The survival load is internal: content cannot reach it.
  EXPECT_EQ(MainMenuManager::staticMethods().find("LoadSurvivalFun"), nullptr);
}

TEST_F(MenuTest, SceneBuildsWithEveryControlBoundAndStartsOnHome) {
  // Time is stopped on purpose so that the later check of timeScale() proves the menu's start sets
  // it back to 1.
  world.time().setTimeScale(0.0f);  // as after a paused match's Home
  Prefs::setInt(keys::kTotalCash, 750);
  MainMenuManager& menu = open();
  for (const engine::LogEntry& e : engine::LogSink::entries())
    EXPECT_EQ(e.level, engine::LogLevel::Info) << e.text;  // no binding errors
  EXPECT_TRUE(engine::LogSink::contains("Hide Bnr"));
  EXPECT_TRUE(shown("Canvas"));
  // The promotion picture gets its tap handler from the network answer, not from the scene.
  for (engine::Button* b : object("Canvas").getComponentsInChildren<engine::Button>(true))
    // The quit confirmation's "No" also takes the menu back to the panel it was asked from.
    EXPECT_EQ(b->onClick.listenerCount(), b->gameObject().name == "Promo"   ? 0u
                                          : b->gameObject().name == "NoBtn" ? 2u
                                                                            : 1u)
        << b->gameObject().path();
  for (engine::Slider* s : object("Canvas").getComponentsInChildren<engine::Slider>(true))
    EXPECT_EQ(s->onValueChanged.listenerCount(), 1u) << s->gameObject().path();

  EXPECT_EQ(world.time().timeScale(), 1.0f);
  // Nothing in this test stored gun 0, so the 1 comes from the menu's start: the first gun is
  // owned from the beginning.
  EXPECT_EQ(Prefs::getInt(keys::gunKey(0)), 1);
  // -1 means that nothing is chosen yet; 0 could not serve, being a real mission and a real gun.
  EXPECT_EQ(menu.MissionSelect, -1);
  EXPECT_EQ(menu.GunChoosed, -1);
  EXPECT_EQ(shownPanel(), MainMenuManager::kHomePanel);
  EXPECT_EQ(menu.Panels.size(), 5u);
  EXPECT_EQ(menu.missionButtons.size(), 20u);
  EXPECT_EQ(menu.missionNumberText.size(), 20u);
  EXPECT_EQ(menu.GunsStatus.size(), 5u);
  EXPECT_FALSE(shown(kNext));
  EXPECT_FALSE(shown("Canvas/LoadingScreen"));
  EXPECT_FALSE(shown("Canvas/QuitPanel"));
  EXPECT_EQ(text("Canvas/Cash"), "750");
  // The store is changed behind the menu's back, with no menu method called, so the new text can
  // only come from the frame's own update.
  Prefs::setInt(keys::kTotalCash, 20);
  world.step();
  EXPECT_EQ(text("Canvas/Cash"), "20");  // every frame
  // Only mission 0 can be pressed before the list has been refreshed.
  EXPECT_TRUE(object(missionBtn(0)).getComponent<engine::Button>()->interactable);
  for (int k = 1; k < 20; ++k) EXPECT_FALSE(object(missionBtn(k)).getComponent<engine::Button>()->interactable) << k;
}

// The analytics bootstrap's hook hears every press on the menu canvas, with the button it selected.
TEST_F(MenuTest, EveryPressOnTheMenuIsLoggedWithTheButtonItSelected) {
  open();
  press(kHome + "SettingsBtn");
  press(kBack);
  EXPECT_EQ(engine::LogSink::count("btn :::::::::::: SettingsBtn"), 1);
  EXPECT_EQ(engine::LogSink::count("btn :::::::::::: BackBtn"), 1);
  engine::GameObject* bootstrap = world.find("AnalyticsBootstrap");
  ASSERT_NE(bootstrap, nullptr);
  // Here the hook is called by name with no press behind it, and it writes "null" where the
  // button's name would stand.
  EXPECT_TRUE(bootstrap->getComponent<game::DontDestroy>()->callMethod("OnButtonPressed"));
  EXPECT_TRUE(engine::LogSink::contains("btn :::::::::::: null"));
}

TEST_F(MenuTest, InstanceIsClaimedAtStartAndEmptyOnceTheSceneIsGone) {
  world.scenes().loadNow(app::kMainMenuScene);
  // Before the controller starts, Instance finds it in the loaded scenes.
  MainMenuManager* found = MainMenuManager::Instance();
  ASSERT_NE(found, nullptr);
  world.step();
  EXPECT_EQ(MainMenuManager::instance.get(), found);
  world.scenes().loadNow(app::kGameplayScene);
  // The static instance is a handle that turns empty when its object goes away with the scene.
  // Instance() then searches, finds no menu in the match scene and returns null, so callers
  // outside the menu must expect null.
  EXPECT_FALSE(MainMenuManager::instance);
  EXPECT_EQ(MainMenuManager::Instance(), nullptr);
  MainMenuManager& again = open();
  EXPECT_EQ(MainMenuManager::instance.get(), &again);
}

// LevelUnlocked holds the highest open mission, not a count: 7 enables missions 0 to 7, which is 8
// buttons, and 40 is cut off at the 20 that exist.
TEST_F(MenuTest, MissionListEnablesMissionsUpToLevelUnlocked) {
  struct Case {
    int unlocked;
    int enabled;  // missions 0..enabled-1 can be pressed
  };
  for (const Case c : {Case{0, 1}, Case{1, 2}, Case{7, 8}, Case{19, 20}, Case{40, 20}}) {
    SCOPED_TRACE("LevelUnlocked " + std::to_string(c.unlocked));
    Prefs::resetInMemory();
    Prefs::setInt(keys::kLevelUnlocked, c.unlocked);
    // The scene has to be built anew for each case, since a refresh does not lock a button again
    // once it has been unlocked.
    open();
    engine::LogSink::clear();
    press(kHome + "PlayBtn");
    EXPECT_EQ(shownPanel(), MainMenuManager::kMissionPanel);
    EXPECT_TRUE(shown("Canvas/TopBar"));
    EXPECT_TRUE(shown(kNext));
    for (int k = 0; k < 20; ++k) {
      const bool clickable = k < c.enabled;
      EXPECT_EQ(object(missionBtn(k)).getComponent<engine::Button>()->interactable, clickable) << k;
      EXPECT_EQ(shown(missionBtn(k) + "/Number"), clickable) << k;
    }
    // With all twenty enabled there is no locked button left to try, so the refusal is checked
    // only below that.
    if (c.enabled < 20) {
      EXPECT_EQ(ui().press(missionBtn(c.enabled)).message,
                "press '" + missionBtn(c.enabled) + "': the button is not interactable");
    }
    std::vector<std::string> expected{"btn :::::::::::: PlayBtn"};  // the press, logged by the bootstrap's hook
    // resize() pads up to a total length, and the press line already counts as one. For
    // LevelUnlocked 7 that gives 1 press, 7 IF lines and 12 ELSE lines, 20 in all, then the
    // closing line. The refresh therefore writes one line for each of missions 1 to 19 and none
    // for mission 0.
    expected.resize(static_cast<size_t>(c.enabled), "Enter IF LevelUnlocked Show");
    expected.resize(20, "Enter ELSE LevelUnlocked Show");
    expected.emplace_back("MAinMenu is Here");
    EXPECT_EQ(engine::LogSink::lines(), expected);
  }
}

// The two outputs of a refresh differ: a button's interactable flag only goes from off to on,
// while its number label follows the stored value each time. After 3 and then 0, buttons 1 to 3
// can still be pressed but no longer show a number.
TEST_F(MenuTest, RefreshNeverLocksAButtonItOnceUnlocked) {
  Prefs::setInt(keys::kLevelUnlocked, 3);
  MainMenuManager& menu = open();
  menu.MissionBtnFun();
  Prefs::setInt(keys::kLevelUnlocked, 0);  // a tampered store
  menu.MissionBtnFun();
  for (int k = 1; k <= 3; ++k) {
    EXPECT_TRUE(object(missionBtn(k)).getComponent<engine::Button>()->interactable) << k;
    EXPECT_FALSE(shown(missionBtn(k) + "/Number")) << k;
  }
}

// The shop shows either BUY or SELECT by ownership, and the video button only for gun 2 while it
// is not owned. The price is empty for owned guns because the scene is new in each case and no
// click has written one yet.
TEST_F(MenuTest, GunClickShowsBuyOrSelectPriceAndVideoButton) {
  struct Case {
    int gun;
    bool owned;
    const char* price;  // the price text after the click
    bool video;
  };
  for (const Case c : {Case{0, true, "", false}, Case{1, false, "400", false}, Case{2, false, "600", true},
                       Case{3, false, "800", false}, Case{4, false, "1400", false}, Case{2, true, "", false}}) {
    SCOPED_TRACE("gun " + std::to_string(c.gun) + (c.owned ? " owned" : ""));
    Prefs::resetInMemory();
    if (c.owned) Prefs::setInt(keys::gunKey(c.gun), 1);
    MainMenuManager& menu = open();
    press(kHome + "WeaponsBtn");
    EXPECT_EQ(shownPanel(), MainMenuManager::kGunShopPanel);
    EXPECT_TRUE(barsImage());
    press(gunBtn(c.gun));
    EXPECT_EQ(menu.GunChoosed, c.gun);
    // Exactly one of the five display models may be on, so the loop also checks that the gun shown
    // before was hidden.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(shown(kShop + "Displays/Gun" + std::to_string(i)), i == c.gun) << i;
    EXPECT_EQ(shown(kShop + "BuyBtn"), !c.owned);
    EXPECT_EQ(shown(kShop + "SelectBtn"), c.owned);
    EXPECT_EQ(shown(kShop + "VideoBtn"), c.video);
    EXPECT_EQ(text(kShop + "BuyBtn/Price"), c.price);
  }
}

// Gun 3 writes "800" and the owned gun 1, whose price would be 400, writes nothing. The stale text
// does not matter as long as the price stays inside the hidden BUY button.
TEST_F(MenuTest, ClickingAnOwnedGunLeavesThePriceText) {
  Prefs::setInt(keys::gunKey(1), 1);
  open();
  press(kHome + "WeaponsBtn");
  press(gunBtn(3));
  press(gunBtn(1));
  EXPECT_EQ(text(kShop + "BuyBtn/Price"), "800");
  EXPECT_FALSE(shown(kShop + "BuyBtn/Price"));  // it shows only inside BUY, hidden with it for an owned gun
  EXPECT_TRUE(shown(kShop + "SelectBtn"));
}

// The cases sit on both sides of the price: 399 is refused for gun 1 while 400 is enough and
// leaves 0. With 2000 for gun 2 only the price of 600 is taken, leaving 1400.
TEST_F(MenuTest, BuyingAGunNeedsTheWholePrice) {
  struct Case {
    int gun;
    int cash;
    bool bought;
  };
  for (const Case c :
       {Case{1, 399, false}, Case{1, 400, true}, Case{2, 2000, true}, Case{4, 1399, false}, Case{4, 1400, true}}) {
    SCOPED_TRACE("gun " + std::to_string(c.gun) + " with " + std::to_string(c.cash));
    Prefs::resetInMemory();
    Prefs::setInt(keys::kTotalCash, c.cash);
    open();
    press(kHome + "WeaponsBtn");
    press(gunBtn(c.gun));
    press(kShop + "BuyBtn");
    const int price = MainMenuManager::gunPrice(c.gun);
    EXPECT_EQ(Prefs::getInt(keys::kTotalCash), c.bought ? c.cash - price : c.cash);
    EXPECT_EQ(Prefs::getInt(keys::gunKey(c.gun)), c.bought ? 1 : 0);
    // getInt gives 0 both for a missing key and for a stored gun 0, so hasKey is what proves that
    // a refused purchase selected nothing.
    EXPECT_EQ(Prefs::store().hasKey(keys::kSelectedGun), c.bought);
    EXPECT_EQ(Prefs::getInt(keys::kSelectedGun), c.bought ? c.gun : 0);
    EXPECT_EQ(shownPanel(), c.bought ? MainMenuManager::kMissionPanel : MainMenuManager::kGunShopPanel);
    EXPECT_EQ(shown(kShop + "BuyBtn"), !c.bought);
  }
}

TEST_F(MenuTest, BuyingTheFreeGunDoesNothing) {
  Prefs::setInt(keys::kTotalCash, 5000);
  MainMenuManager& menu = open();
  press(kHome + "WeaponsBtn");  // clicks gun 0
  // Called directly because BUY is hidden for an owned gun. The method itself has to refuse gun 0,
  // whatever the cash.
  menu.BuyGunButton();
  EXPECT_EQ(Prefs::getInt(keys::kTotalCash), 5000);
  EXPECT_FALSE(Prefs::store().hasKey(keys::kSelectedGun));
  EXPECT_EQ(shownPanel(), MainMenuManager::kGunShopPanel);
}

TEST_F(MenuTest, SelectStoresTheClickedGunAndOpensTheMissionList) {
  // Ownership must be stored before the click, since it decides whether the click brings up
  // SELECT, which is pressed below.
  Prefs::setInt(keys::gunKey(3), 1);
  open();
  press(kHome + "WeaponsBtn");
  press(gunBtn(3));
  press(kShop + "SelectBtn");
  EXPECT_EQ(Prefs::getInt(keys::kSelectedGun), 3);
  EXPECT_EQ(shownPanel(), MainMenuManager::kMissionPanel);
}

// The reward method acts on the gun clicked last and accepts only gun 2. Both halves run in one
// scene, so the refused call for gun 3 must leave the shop open for the second one.
TEST_F(MenuTest, VideoRewardGrantsGunTwoOnly) {
  MainMenuManager& menu = open();
  press(kHome + "WeaponsBtn");
  press(gunBtn(3));
  menu.buyVideobuyReward();  // the button is hidden for gun 3; the call itself must do nothing
  EXPECT_EQ(Prefs::getInt(keys::gunKey(3)), 0);
  EXPECT_EQ(Prefs::getInt(keys::gunKey(2)), 0);
  EXPECT_FALSE(Prefs::store().hasKey(keys::kSelectedGun));
  EXPECT_EQ(shownPanel(), MainMenuManager::kGunShopPanel);

  press(gunBtn(2));
  menu.buyVideobuyReward();  // what a watched "freeGun" video calls
  EXPECT_EQ(Prefs::getInt(keys::gunKey(2)), 1);
  EXPECT_EQ(Prefs::getInt(keys::kSelectedGun), 2);
  // The reward is free: the cash stays at 0 although gun 2 costs 600.
  EXPECT_EQ(Prefs::getInt(keys::kTotalCash), 0);
  EXPECT_EQ(shownPanel(), MainMenuManager::kMissionPanel);
  // The shop panel is hidden by now, so shown() would be false in any case; only the button's own
  // flag proves that it was switched off.
  EXPECT_FALSE(object(kShop + "VideoBtn").activeSelf());
}

// The gun-2 FREE (VIDEO) button asks for a rewarded video tagged "freeGun": gun 2 comes only when it is watched to
// the end; otherwise the video result popup tells why, and the button stays for another try.
struct GunVideoCase {
  const char* name;
  ads::Viewer viewer;
  bool granted;
  const char* heading;  // of the popup, which shows only when no gun came
};

class GunVideo : public MenuTest, public ::testing::WithParamInterface<GunVideoCase> {
 protected:
  // This body runs before `net` is destroyed, so the global SDK pointer is cleared while the
  // network still exists. The world belongs to the base class and goes last, which matters because
  // the network was built on it.
  ~GunVideo() override { ads::useAdSdk(nullptr); }
  std::unique_ptr<ads::LocalAdNetwork> net;
};

TEST_P(GunVideo, GunTwoComesOnlyWithAVideoWatchedToTheEnd) {
  const GunVideoCase& c = GetParam();
  ads::LocalAdNetworkDef def;
  def.viewer = c.viewer;
  // These times go with the runSeconds calls below: a load answers after 0.5 s, within the 1.0 s
  // wait, and a video lasts 2.0 s, within the 3.0 s wait. Lengthening either means lengthening its
  // wait.
  def.loadDelaySeconds = 0.5;
  def.videoSeconds = 2.0;
  def.seed = 5;
  net = std::make_unique<ads::LocalAdNetwork>(world, def);
  // The SDK access takes a plain pointer and the fixture keeps ownership. It is set before the
  // manager is created, so that the manager's first loads go to this network.
  ads::useAdSdk(net.get());
  auto& manager = world.createObject("Ads").addComponent<game::AdMediationManager>();  // kept across loads
  open();
  world.runSeconds(1.0);  // the manager's loads have answered
  press(kHome + "WeaponsBtn");
  press(gunBtn(2));
  // Drops the calls made while loading, so the count below covers only what the video button
  // caused.
  net->clearCallLog();
  press(kShop + "VideoBtn");
  EXPECT_EQ(manager.rewardVerify, "freeGun");
  // With nothing loaded the manager shows nothing and says "Failed" at once.
  const auto shows = c.viewer == ads::Viewer::NoFill ? 0 : 1;
  EXPECT_EQ(std::count(net->callLog().begin(), net->callLog().end(), "showRewardedVideo default"), shows);
  world.runSeconds(3.0);
  EXPECT_FALSE(net->showing().has_value());
  EXPECT_EQ(Prefs::getInt(keys::gunKey(2)), c.granted ? 1 : 0);
  EXPECT_EQ(Prefs::getInt(keys::kSelectedGun), c.granted ? 2 : 0);
  EXPECT_EQ(shownPanel(), c.granted ? MainMenuManager::kMissionPanel : MainMenuManager::kGunShopPanel);
  EXPECT_EQ(object(kShop + "VideoBtn").activeSelf(), !c.granted);
  game::videoPopup* popup = game::videoPopup::Instance();
  // The popup object exists in all three cases and Instance() returns it even while hidden.
  // Whether a result was shown is therefore read from its active state, not from the pointer.
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->gameObject().activeInHierarchy(), !c.granted);
  if (!c.granted) {
    EXPECT_EQ(popup->heading_Dialouge->text, c.heading);
  }
  // Showing the outcome asked for no free-coins video.
  EXPECT_EQ(manager.rewardVerify, "freeGun");
  EXPECT_EQ(std::count(net->callLog().begin(), net->callLog().end(), "showRewardedVideo default"), shows);
}

INSTANTIATE_TEST_SUITE_P(Menu, GunVideo,
                         ::testing::Values(GunVideoCase{"Watched", ads::Viewer::Watch, true, ""},
                                           GunVideoCase{"ClosedEarly", ads::Viewer::Close, false, "Try Again"},
                                           GunVideoCase{"NoFill", ads::Viewer::NoFill, false, "Failed"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Back leads from the shop, the mission list and the settings to home, and from the modes to the
// mission list. On home it also goes to the mission list, with the quit confirmation on top.
TEST_F(MenuTest, BackOnEachPanel) {
  struct Case {
    int from;
    int to;
    bool quitPanel;
    bool barImage;
    const char* line;
  };
  for (const Case c : {Case{0, 3, true, true, "2"}, Case{1, 0, false, false, "3"}, Case{2, 3, false, true, "2"},
                       Case{3, 0, false, false, "3"}, Case{4, 0, false, false, "3"}}) {
    SCOPED_TRACE("Back on panel " + std::to_string(c.from));
    MainMenuManager& menu = open();
    menu.ChangeToSpecific(c.from);
    // The bar image is first put in the opposite state to the one expected; otherwise the check
    // after the press could pass without Back having touched it.
    object("Canvas/TopBar").getComponent<engine::Image>()->setEnabled(!c.barImage);
    // Cleared after the setup, so the comparison below sees only the lines of the one press.
    engine::LogSink::clear();
    // On home the top bar's Back is hidden; Quit is the Back there.
    const bool home = c.from == MainMenuManager::kHomePanel;
    EXPECT_EQ(shown(kBack), !home);
    press(home ? kHome + "QuitBtn" : kBack);
    EXPECT_EQ(menu.m_currentPanel, c.to);
    EXPECT_EQ(shownPanel(), c.to);
    EXPECT_EQ(shown("Canvas/QuitPanel"), c.quitPanel);
    EXPECT_EQ(barsImage(), c.barImage);
    // The press itself is logged first, by the analytics bootstrap's hook.
    EXPECT_EQ(engine::LogSink::lines(),
              std::vector<std::string>({home ? "btn :::::::::::: QuitBtn" : "btn :::::::::::: BackBtn", c.line}));
  }
}

TEST_F(MenuTest, QuitPanelOpensFromHomeOverTheMissionListAndAnswersYesOrNo) {
  open();
  press(kHome + "QuitBtn");
  EXPECT_TRUE(shown("Canvas/QuitPanel"));
  EXPECT_EQ(shownPanel(), MainMenuManager::kMissionPanel);
  press("Canvas/QuitPanel/Box/NoBtn");
  EXPECT_FALSE(shown("Canvas/QuitPanel"));
  EXPECT_FALSE(engine::Application::quitRequested());
  EXPECT_EQ(shownPanel(), MainMenuManager::kHomePanel);  // "No" goes back to where Quit was pressed
  EXPECT_FALSE(shown(kBack));                            // and home has no top-bar Back
  // A second round shows that "No" left the menu in a state from which Quit works again.
  press(kHome + "QuitBtn");                              // the confirmation again
  press("Canvas/QuitPanel/Box/YesBtn");
  EXPECT_TRUE(engine::Application::quitRequested());
}

// Next loads a match only for survival. With no mode, or with the missions mode, it just opens the
// mission list and stores no game mode, so kGameMode reads as 0.
TEST_F(MenuTest, NextOnTheModePanel) {
  struct Case {
    const char* pick;  // mode button pressed on the panel, or none
    bool loads;
  };
  for (const Case c : {Case{nullptr, false}, Case{"MissionsBtn", false}, Case{"SurvivalBtn", true}}) {
    SCOPED_TRACE(c.pick != nullptr ? c.pick : "no mode");
    Prefs::resetInMemory();
    // The cases share one fixture, so the counter has to start from zero for each of them.
    gameplayBuilds = 0;
    MainMenuManager& menu = open();
    menu.ChangeToSpecific(MainMenuManager::kModePanel);
    EXPECT_TRUE(shown(kNext));
    if (c.pick != nullptr) press(kModes + c.pick);
    press(kNext);
    EXPECT_EQ(shownPanel(), MainMenuManager::kMissionPanel);
    EXPECT_EQ(shown("Canvas/LoadingScreen"), c.loads);
    EXPECT_EQ(Prefs::getInt(keys::kGameMode), c.loads ? keys::kModeSurvival : 0);
    // Survival has no mission, so no selected level may be stored, not even 0, which would name
    // the first mission.
    EXPECT_FALSE(Prefs::store().hasKey(keys::kSelectedLevel));
    EXPECT_EQ(menu.ModeChoosed, 0);
    // The load is asynchronous and the scene changes only some frames later; six frames are enough
    // in this world. The cases without a load run them too, to show that nothing arrives late.
    world.runFrames(6);
    EXPECT_EQ(activeScene(), c.loads ? app::kGameplayScene : app::kMainMenuScene);
    EXPECT_EQ(gameplayBuilds, c.loads ? 1 : 0);
  }
}

// Changing panel resets ModeChoosed even when the target is the panel already open, so the
// following Next acts as if no mode had been picked.
TEST_F(MenuTest, AModePickedBeforeAPanelChangeIsForgotten) {
  MainMenuManager& menu = open();
  menu.ChangeToSpecific(MainMenuManager::kModePanel);
  press(kModes + "SurvivalBtn");
  menu.ChangeToSpecific(MainMenuManager::kModePanel);
  press(kNext);
  EXPECT_FALSE(shown("Canvas/LoadingScreen"));
  EXPECT_FALSE(Prefs::store().hasKey(keys::kGameMode));
}

TEST_F(MenuTest, MissionButtonStoresTheMissionAndModeAndLoadsTheMatchAsynchronously) {
  Prefs::setInt(keys::kLevelUnlocked, 5);
  // Stored as survival beforehand, so the check below proves that the mission button overwrites
  // the mode and does not merely leave a suitable value alone.
  Prefs::setInt(keys::kGameMode, keys::kModeSurvival);  // left over from a survival match
  MainMenuManager& menu = open();
  press(kHome + "PlayBtn");
  press(missionBtn(5));
  EXPECT_EQ(menu.MissionSelect, 5);
  EXPECT_EQ(Prefs::getInt(keys::kSelectedLevel), 5);
  EXPECT_EQ(Prefs::getInt(keys::kGameMode), keys::kModeMission);
  EXPECT_TRUE(shown("Canvas/LoadingScreen"));
  world.step();
  EXPECT_EQ(activeScene(), app::kMainMenuScene);  // still loading behind the screen
  EXPECT_EQ(gameplayBuilds, 0);
  // With the step above this makes six frames: after the first the menu is still active, and by
  // the sixth the match has been built, once.
  world.runFrames(5);
  EXPECT_EQ(activeScene(), app::kGameplayScene);
  EXPECT_EQ(gameplayBuilds, 1);
}

TEST_F(MenuTest, NextOnTheMissionListLoadsOnlyARememberedMission) {
  MainMenuManager& menu = open();
  press(kHome + "PlayBtn");
  world.step();
  // Nothing to start: Next is greyed, and its method does nothing either.
  EXPECT_FALSE(object(kNext).getComponent<engine::Button>()->interactable);
  menu.NextButtonFun();
  world.runFrames(6);
  EXPECT_EQ(activeScene(), app::kMainMenuScene);
  EXPECT_FALSE(shown("Canvas/LoadingScreen"));

  menu.MissionSelect = 4;
  // Next is greyed or freed during a frame, not by the assignment to MissionSelect. Without this
  // step the press could meet a button that is still greyed and be refused.
  world.step();
  press(kNext);
  EXPECT_EQ(Prefs::getInt(keys::kSelectedLevel), 4);
  EXPECT_EQ(Prefs::getInt(keys::kGameMode), keys::kModeMission);
  EXPECT_TRUE(shown("Canvas/LoadingScreen"));
  world.runFrames(6);
  EXPECT_EQ(activeScene(), app::kGameplayScene);
}

// A stored 0 counts as "no value": the slider takes its default, 100 for volume or 5 for
// sensitivity, and the listener is left alone. Other volumes are clamped to the slider's range and
// divided by 100, so 40 gives 0.4 and 250 becomes 100 and gives 1.0.
TEST_F(MenuTest, StoredSliderValuesRestoreUnlessTheyAreZero) {
  struct Case {
    float volume, sens;
    float volumeSlider, sensSlider;  // expected slider positions after start
    const char* volumeText;
    const char* sensText;
    float listener;  // expected master volume (it starts at 0.37 here)
  };
  for (const Case c :
       {Case{0.0f, 0.0f, 100.0f, 5.0f, "100", "5", 0.37f}, Case{40.0f, 2.5f, 40.0f, 2.5f, "40", "2.5", 0.4f},
        Case{0.0f, 7.0f, 100.0f, 7.0f, "100", "7", 0.37f},
        Case{250.0f, 0.0f, 100.0f, 5.0f, "100", "5", 1.0f}}) {  // out of range: clamped
    SCOPED_TRACE("Volume " + std::to_string(c.volume) + ", Senstivity " + std::to_string(c.sens));
    Prefs::resetInMemory();
    Prefs::setFloat(keys::kVolume, c.volume);  // 0.0 is stored, not left absent
    Prefs::setFloat(keys::kSensitivity, c.sens);
    // 0.37 matches none of the volumes the cases could produce, so finding it afterwards means
    // that the start did not set the listener.
    engine::AudioListener::setVolume(0.37f);
    open();
    const auto& volume = *object(kSettings + "VolumeSlider").getComponent<engine::Slider>();
    const auto& sens = *object(kSettings + "SensSlider").getComponent<engine::Slider>();
    EXPECT_FLOAT_EQ(volume.value(), c.volumeSlider);
    EXPECT_FLOAT_EQ(sens.value(), c.sensSlider);
    EXPECT_EQ(text(kSettings + "VolumeText"), c.volumeText);
    EXPECT_EQ(text(kSettings + "SensText"), c.sensText);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), c.listener);
  }
}

// One slider move has three effects: the text, the stored value and, for volume, the listener. The
// store keeps the slider's own scale, so 30 is saved as 30 and applied as 0.3.
TEST_F(MenuTest, MovingASliderShowsStoresAndAppliesItsValue) {
  open();
  press(kHome + "SettingsBtn");
  EXPECT_EQ(shownPanel(), MainMenuManager::kSettingsPanel);
  ASSERT_TRUE(ui().setSlider(kSettings + "VolumeSlider", 30.0f).ok);
  EXPECT_EQ(text(kSettings + "VolumeText"), "30");
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.3f);
  EXPECT_FLOAT_EQ(Prefs::getFloat(keys::kVolume), 30.0f);
  // The sensitivity moves in tenths, so its value reads short.
  ASSERT_TRUE(ui().setSlider(kSettings + "SensSlider", 1.0869565f).ok);
  EXPECT_EQ(text(kSettings + "SensText"), "1.1");
  EXPECT_FLOAT_EQ(Prefs::getFloat(keys::kSensitivity), 1.1f);

  // Down to 0: stored as 0.0, which the next visit reads as absent.
  ASSERT_TRUE(ui().setSlider(kSettings + "VolumeSlider", 0.0f).ok);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
  EXPECT_TRUE(Prefs::store().hasKey(keys::kVolume));
  open();
  EXPECT_FLOAT_EQ(object(kSettings + "VolumeSlider").getComponent<engine::Slider>()->value(), 100.0f);
  EXPECT_EQ(text(kSettings + "VolumeText"), "100");
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);  // untouched
  EXPECT_EQ(text(kSettings + "SensText"), "1.1");
}

TEST_F(MenuTest, RateOpensTheStorePageForTheApplication) {
  engine::Settings::LoadResult loaded =
      engine::Settings::parse("store.url = \"https://store.example/store/apps/details\"\n", "test.toml");
  ASSERT_TRUE(loaded.settings.has_value()) << loaded.error;
  // The store address comes from the current settings, so they must be in place before the button
  // is pressed. The space in the identifier is there to show that it reaches the URL encoded, as
  // %20.
  engine::Settings::setCurrent(std::move(*loaded.settings));
  engine::Application::setIdentifier("com.example.fps game");
  open();
  press(kHome + "RateBtn");
  EXPECT_EQ(engine::Application::openedUrls(),
            std::vector<std::string>({"https://store.example/store/apps/details?id=com.example.fps%20game"}));
}

// The cases cover an address without a query, one with other keys, one with two ids, one with a
// fragment and one with empty pieces. The first id is replaced where it stands and a second is
// dropped; `idx` is a different key and stays; an empty piece between ampersands disappears. The
// id is encoded, so "a&b=c" becomes "a%26b%3Dc" and cannot split into further keys.
TEST(StorePageUrl, SetsTheIdQueryKeyAndKeepsTheRest) {
  struct Case {
    const char* store;
    const char* id;
    const char* url;
  };
  for (const Case c : {
           Case{"https://play.google.com/store/apps/details", "com.quorvane.fps",
                "https://play.google.com/store/apps/details?id=com.quorvane.fps"},
           Case{"https://s.example/store/apps/details?hl=en", "a.b",
                "https://s.example/store/apps/details?hl=en&id=a.b"},
           Case{"https://s.example/store/apps/details?id=old&hl=en&id=x", "a&b=c",
                "https://s.example/store/apps/details?id=a%26b%3Dc&hl=en"},
           Case{"https://s.example/store/apps/details?#reviews", "a.b",
                "https://s.example/store/apps/details?id=a.b#reviews"},
           Case{"https://s.example/store/apps/details?idx=1&&", "a.b",
                "https://s.example/store/apps/details?idx=1&id=a.b"},
       }) {
    EXPECT_EQ(game::storePageUrl(c.store, c.id), c.url) << c.store;
  }
}

// Gun 1 is not owned, so the clicks at the start bring BUY up and give the first panel change
// something to hide.
TEST_F(MenuTest, PanelSwitchingHidesTheShopButtonsAndShowsNextOnlyOnModeAndMissions) {
  MainMenuManager& menu = open();
  press(kHome + "WeaponsBtn");
  press(gunBtn(1));
  for (int n = 0; n < 5; ++n) {
    SCOPED_TRACE("panel " + std::to_string(n));
    // Set again on each pass, since the change of panel is expected to bring it back to 0.
    menu.ModeChoosed = 2;
    menu.ChangeToSpecific(n);
    EXPECT_EQ(shownPanel(), n);
    EXPECT_EQ(shown(kNext), n == 2 || n == 3);
    // Asks for the button's own flag, because on the other panels the hidden shop would make
    // shown() false anyway. On the shop panel itself both buttons stay off until a gun is clicked.
    EXPECT_FALSE(object(kShop + "BuyBtn").activeSelf());
    EXPECT_FALSE(object(kShop + "SelectBtn").activeSelf());
    EXPECT_EQ(menu.ModeChoosed, 0);
  }
  // An index the scene has no panel for is a scene error: logged, and the menu stays put.
  engine::LogSink::clear();
  menu.ChangeToSpecific(7);
  // 4 is the panel the loop ended on, so this shows that the refused change moved neither the
  // visible panel nor m_currentPanel.
  EXPECT_EQ(shownPanel(), 4);
  EXPECT_EQ(menu.m_currentPanel, 4);
  EXPECT_TRUE(
      engine::LogSink::contains("MainMenuManager.ChangeToSpecific: no panel 7 (it has 5); the menu stays where it is"));
  // ModeBtnFun opens the mission list without refreshing it.
  engine::LogSink::clear();
  menu.ModeBtnFun();
  EXPECT_EQ(shownPanel(), MainMenuManager::kMissionPanel);
  // This line closes a refresh of the mission list, so its absence shows that ModeBtnFun switched
  // panels without running one.
  EXPECT_FALSE(engine::LogSink::contains("MAinMenu is Here"));
}

TEST_F(MenuTest, ModesButtonOnTheMissionListReachesSurvival) {
  open();
  press(kHome + "PlayBtn");
  press(kMissions + "ModesBtn");
  EXPECT_EQ(shownPanel(), MainMenuManager::kModePanel);
  press(kModes + "SurvivalBtn");
  press(kNext);
  EXPECT_EQ(Prefs::getInt(keys::kGameMode), keys::kModeSurvival);
}

TEST_F(MenuTest, BootThroughTheSplashReachesAWorkingMenu) {
  app::registerScenes(world);  // the game's own build table
  world.scenes().loadNow(app::kSplashScene);
  // Long enough for the splash to finish and hand over to the menu by itself. The test does not
  // load the menu, so the scene name checked next proves the handover.
  world.runSeconds(2.2);
  ASSERT_EQ(world.scenes().active()->name(), "MainMenu");
  // The menu may have been loaded on the last frame run above; one more step makes sure that its
  // controller has started before the press.
  world.step();
  press(kHome + "PlayBtn");
  EXPECT_EQ(shownPanel(), MainMenuManager::kMissionPanel);
  world.step();  // the draw phase lists what is on screen
  const std::string dump = ui().dump();
  EXPECT_NE(dump.find("Canvas/Panels/Missions/Mission0Btn  button"), std::string::npos) << dump;
}

TEST_F(MenuTest, OnlyShippedMissionsThatPassTheCheckCanBeChosen) {
  // The shipped content: the slots with a file can be chosen, the others stay locked however far the player
  // unlocked.
  engine::content::setFolder({});
  Prefs::setInt(keys::kLevelUnlocked, 19);
  open();
  press(kHome + "PlayBtn");
  const std::vector<int> shipped = game::levels::shippedMissionSlots();
  // With no shipped missions the loop below would only ask that all buttons be locked and would
  // pass without testing anything.
  ASSERT_FALSE(shipped.empty());
  for (int k = 0; k < 20; ++k)
    EXPECT_EQ(object(missionBtn(k)).getComponent<engine::Button>()->interactable,
              std::find(shipped.begin(), shipped.end(), k) != shipped.end())
        << k;

  // A shipped file that fails the check shows as unavailable and cannot be chosen.
  contentDir = twentyMissions({2});
  engine::LogSink::clear();
  open();
  press(kHome + "PlayBtn");
  EXPECT_TRUE(object(missionBtn(1)).getComponent<engine::Button>()->interactable);
  EXPECT_FALSE(object(missionBtn(2)).getComponent<engine::Button>()->interactable);
  EXPECT_TRUE(shown(missionBtn(2) + "/Unavailable"));
  EXPECT_FALSE(shown(missionBtn(2) + "/Number"));
  EXPECT_TRUE(object(missionBtn(3)).getComponent<engine::Button>()->interactable);
  // The message must name the mission, the file, and the record and field that failed. Only this
  // part is searched for, so the wording of the reason after it can change freely.
  bool logged = false;
  for (const std::string& line : engine::LogSink::lines())
    logged = logged || line.find("mission 2 is unavailable: " + (contentDir / "levels/mission02.json").string() +
                                 ": records[0].floorSize:") != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
