// Object paths of the panels and buttons that the scene builders create and the bot presses. Builders take
// each object's name from its path here (`leafName`), so renaming a panel is one edit and a stale path does not
// compile; the static_asserts keep each path under its parent's.
#pragma once

#include <string>
#include <string_view>

namespace app::ui_path {

// The last segment of `path`: the object's own name.
constexpr std::string_view leaf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
inline std::string leafName(std::string_view path) { return std::string(leaf(path)); }

// Whether `path` names a direct child of `parent`.
constexpr bool childOf(std::string_view path, std::string_view parent) {
  return path.size() > parent.size() + 1 && path.substr(0, parent.size()) == parent && path[parent.size()] == '/' &&
         path.substr(parent.size() + 1).find('/') == std::string_view::npos;
}

// The gameplay scene.
inline constexpr const char* kCanvas = "Canvas";
inline constexpr const char* kPanels = "Canvas/Panels";
inline constexpr const char* kEndBackdrop = "Canvas/Panels/EndBackdrop";
inline constexpr const char* kPlayPanel = "Canvas/Panels/Play";
inline constexpr const char* kOverlayPanel = "Canvas/Panels/Overlay";
inline constexpr const char* kControlsPanel = "Canvas/Panels/Controls";
inline constexpr const char* kPausePanel = "Canvas/Panels/Pause";
inline constexpr const char* kFailedPanel = "Canvas/Panels/Failed";
inline constexpr const char* kCompletedPanel = "Canvas/Panels/Completed";
inline constexpr const char* kPauseBtn = "Canvas/Panels/Controls/PauseBtn";
inline constexpr const char* kFreeCoinsBtn = "Canvas/Panels/Controls/FreeCoinsBtn";
inline constexpr const char* kShopReloadBtn = "Canvas/Panels/Controls/ReloadBtn";
// Survival only: the wave reached and the gun's rounds, while playing, and the balance after the payout on the
// failed panel.
inline constexpr const char* kWaveText = "Canvas/Panels/Play/Wave";
inline constexpr const char* kSurvivalBullets = "Canvas/Panels/Play/Bullets";
inline constexpr const char* kSurvivalCash = "Canvas/Panels/Failed/Cash";
// Pop-ups: a shade named after the pop-up with a box inside.
inline constexpr const char* kRateUs = "Canvas/RateUs";
inline constexpr const char* kRevivePanel = "Canvas/Revive";
inline constexpr const char* kReviveBox = "Canvas/Revive/Box";
inline constexpr const char* kReviveVideoBtn = "Canvas/Revive/Box/WatchBtn";
inline constexpr const char* kReviveRefuseBtn = "Canvas/Revive/Box/NoThanksBtn";
inline constexpr const char* kShopOffer = "Canvas/ReloadShop";
inline constexpr const char* kShopOfferBox = "Canvas/ReloadShop/Box";
inline constexpr const char* kShopVideoBtn = "Canvas/ReloadShop/Box/WatchBtn";
inline constexpr const char* kShopBackBtn = "Canvas/ReloadShop/Box/BackBtn";
// A box's place inside its pop-up's shade.
inline constexpr const char* kPopupBoxName = "Box";

// The main menu.
inline constexpr const char* kMenuCanvas = "Canvas";
inline constexpr const char* kMenuPanels = "Canvas/Panels";
inline constexpr const char* kMenuHome = "Canvas/Panels/Home";
inline constexpr const char* kMenuMissions = "Canvas/Panels/Missions";
inline constexpr const char* kMenuLoading = "Canvas/LoadingScreen";
inline constexpr const char* kMenuPlayBtn = "Canvas/Panels/Home/PlayBtn";
inline constexpr const char* kMenuMission0Btn = "Canvas/Panels/Missions/Mission0Btn";
inline constexpr const char* kMenuWeaponsBtn = "Canvas/Panels/Home/WeaponsBtn";
inline constexpr const char* kMenuGunShop = "Canvas/Panels/GunShop";
inline constexpr const char* kMenuGunDisplays = "Canvas/Panels/GunShop/Displays";
inline constexpr const char* kMenuGunButtons = "Canvas/Panels/GunShop/Guns";
inline constexpr const char* kMenuBuyGunBtn = "Canvas/Panels/GunShop/BuyBtn";
inline constexpr const char* kMenuSelectGunBtn = "Canvas/Panels/GunShop/SelectBtn";
// Gun k's card on the shop (shown while it is the chosen gun), and its button.
inline std::string gunDisplayName(int k) { return "Gun" + std::to_string(k); }
inline std::string gunButtonName(int k) { return "Gun" + std::to_string(k) + "Btn"; }
// The name of mission k's button on the mission list.
inline std::string missionButtonName(int k) { return "Mission" + std::to_string(k) + "Btn"; }

static_assert(childOf(kPanels, kCanvas));
static_assert(childOf(kEndBackdrop, kPanels) && childOf(kPlayPanel, kPanels) && childOf(kOverlayPanel, kPanels));
static_assert(childOf(kControlsPanel, kPanels) && childOf(kPausePanel, kPanels));
static_assert(childOf(kFailedPanel, kPanels) && childOf(kCompletedPanel, kPanels));
static_assert(childOf(kPauseBtn, kControlsPanel) && childOf(kFreeCoinsBtn, kControlsPanel));
static_assert(childOf(kShopReloadBtn, kControlsPanel));
static_assert(childOf(kWaveText, kPlayPanel) && childOf(kSurvivalCash, kFailedPanel));
static_assert(childOf(kSurvivalBullets, kPlayPanel));
static_assert(childOf(kRateUs, kCanvas) && childOf(kRevivePanel, kCanvas) && childOf(kShopOffer, kCanvas));
static_assert(childOf(kReviveBox, kRevivePanel) && leaf(kReviveBox) == kPopupBoxName);
static_assert(childOf(kShopOfferBox, kShopOffer) && leaf(kShopOfferBox) == kPopupBoxName);
static_assert(childOf(kReviveVideoBtn, kReviveBox) && childOf(kReviveRefuseBtn, kReviveBox));
static_assert(childOf(kShopVideoBtn, kShopOfferBox) && childOf(kShopBackBtn, kShopOfferBox));
static_assert(childOf(kMenuPanels, kMenuCanvas) && childOf(kMenuLoading, kMenuCanvas));
static_assert(childOf(kMenuHome, kMenuPanels) && childOf(kMenuMissions, kMenuPanels));
static_assert(childOf(kMenuPlayBtn, kMenuHome) && childOf(kMenuMission0Btn, kMenuMissions));
static_assert(leaf(kMenuMission0Btn) == "Mission0Btn");  // missionButtonName(0)
static_assert(childOf(kMenuWeaponsBtn, kMenuHome) && childOf(kMenuGunShop, kMenuPanels));
static_assert(childOf(kMenuGunDisplays, kMenuGunShop) && childOf(kMenuGunButtons, kMenuGunShop));
static_assert(childOf(kMenuBuyGunBtn, kMenuGunShop) && childOf(kMenuSelectGunBtn, kMenuGunShop));

}  // namespace app::ui_path
