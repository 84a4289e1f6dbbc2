// The main menu's controller: one panel of five at a time, mode and mission choice, the gun shop,
// the settings sliders, the store page, and the hand-over to the gameplay scene through the saved
// progress.
#pragma once

#include <string>
#include <vector>

#include "game/monetisation/reward_dispatch.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/object.h"

namespace engine {
class Button;
class Slider;
class Text;
}  // namespace engine

namespace game {

class MainMenuManager : public engine::Component, public VideoGunOffer {
  QV_COMPONENT(MainMenuManager)
 public:
  // Panel indices of Panels.
  static constexpr int kHomePanel = 0;
  static constexpr int kGunShopPanel = 1;
  static constexpr int kModePanel = 2;
  static constexpr int kMissionPanel = 3;
  static constexpr int kSettingsPanel = 4;
  static constexpr int kMissionCount = 20;
  static constexpr int kGunCount = 5;
  static constexpr int kGameplayScene = 2;

  // Price of gun `index` in cash; 0 for a gun that has no price (gun 0, or no such gun).
  static int gunPrice(int index);

  // --- Scene-set fields ---
  std::vector<engine::Ref<engine::GameObject>> Panels;      // 0 home, 1 gun shop, 2 mode, 3 missions, 4 settings
  engine::Ref<engine::GameObject> Bars;                     // top bar; its Image is the bar's backdrop
  engine::Ref<engine::GameObject> NextBtn;                  // visible on panels 2 and 3 only
  std::vector<engine::Ref<engine::GameObject>> GunsStatus;  // one display per gun
  engine::Ref<engine::GameObject> BuyBtn;
  engine::Ref<engine::GameObject> SelectButton;
  engine::Ref<engine::Text> TotalText;
  engine::Ref<engine::Text> GunPrice;
  engine::Ref<engine::Slider> SettingAudioSlider;  // 0..100; master volume = value / 100
  engine::Ref<engine::Text> SettingAudioText;
  engine::Ref<engine::Slider> SettingSensSlider;
  engine::Ref<engine::Text> SettingSensText;
  engine::Ref<engine::GameObject> LoadingScreen;
  engine::Ref<engine::GameObject> rewaedVIdeoButton;               // optional: gun 2 for a rewarded video
  std::vector<engine::Ref<engine::Button>> missionButtons;         // 0..19
  std::vector<engine::Ref<engine::GameObject>> missionNumberText;  // 0..19
  // Optional, ours: a lock shown on mission k's button exactly while its number is hidden.
  std::vector<engine::Ref<engine::GameObject>> missionLockIcons;
  // Which missions can be played (shipped and passing the content check), by index; empty: all of them. An
  // unavailable mission stays locked however far the player has unlocked.
  std::vector<bool> missionAvailable;
  engine::Ref<engine::GameObject> QuitPanel;
  // Optional, ours: the top bar's Back, hidden on the home panel, where it would only repeat Quit.
  engine::Ref<engine::GameObject> BackBtn;
  // Optional, ours: pop-ups over the menu that the back key closes (the top-most shown one) before it does
  // anything else, as their own close button would.
  std::vector<engine::Ref<engine::GameObject>> backKeyCloses;

  // --- State ---
  int m_currentPanel = 0;
  int ModeChoosed = 0;        // 0 none, 1 missions, 2 survival; reset by every panel change
  int MissionSelect = -1;     // mission remembered by a mission button
  int GunChoosed = -1;        // gun clicked in the shop
  int m_panelBeforeQuit = 0;  // ours: the panel the quit confirmation was opened from

  // The menu controller of the running menu scene; empty once its scene is gone.
  static engine::Ref<MainMenuManager> instance;
  // `instance`, or the first MainMenuManager in the loaded scenes (remembered); nullptr when none.
  static MainMenuManager* Instance();

  // --- Bound to the menu's buttons and sliders by name ---
  void ChangeToSpecific(int n);
  void SettingBtnFun();
  void WeaponBtnFun();
  void MainPlayFun();
  void ModeBtnFun();
  void ModeSelectionBtn(int n);
  void MissionBtnFun();
  void MissionSpecificButtonCode(int n);
  bool isMissionAvailable(int n) const;
  void NextButtonFun();
  void BackBtnFun();
  void ShowClickedGun(int n);
  void BuyGunButton();
  void SelectGunButton();
  // The reward of the gun-2 video (tag "freeGun"): only when gun 2 is the one clicked.
  void buyVideobuyReward() override;
  // The gun-2 FREE (VIDEO) button: asks the ad manager for a rewarded video tagged "freeGun"; gun 2 comes only
  // when it is watched to the end (the popup says "Try Again" after an early close, "Failed" when none loads).
  void GunVideoBtnFun();
  void AudioListenerValue();
  void SensListenerValue();
  void RateUsFun();
  // Ours. The back key (Escape): closes a shown pop-up of `backKeyCloses`; else closes the quit confirmation
  // as "No" does; on the home panel opens it; elsewhere goes back one panel as the Back button does. Nothing
  // while the loading screen shows.
  void BackKeyFun();
  // Ours, beside QuitPanel.NotQuitApp on the confirmation's "No": returns to the panel it was opened from
  // (Back on the home panel also switches the panels to the mission list underneath).
  void QuitCancelled();

 protected:
  void start() override;
  void update() override;

 private:
  void LoadSurvivalFun();
  void loadGameplay();
  void setBarsImage(bool on);
  void showLock(int k, bool locked);
  void greyIdleNext();
};

// The store page address: `storeUrl` with its query key `id` set to `appId` (URL-encoded),
// replacing an `id` the address already carries and keeping any other query and fragment.
std::string storePageUrl(const std::string& storeUrl, const std::string& appId);

}  // namespace game
