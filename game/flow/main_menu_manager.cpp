// The main menu's controller.
#include "game/flow/main_menu_manager.h"

#include <charconv>
#include <string_view>

#include "game/monetisation/ad_mediation_manager.h"
#include "game/progress/cash.h"
#include "game/progress/prefs_keys.h"
#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/world.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"

namespace game {
namespace {

using engine::Prefs;

// Entry i of a scene-set array; a missing entry is a scene error, logged, and the caller skips it.
template <class T>
T* item(const std::vector<engine::Ref<T>>& list, int i, std::string_view field) {
  // The position is logged together with the list's size, so a scene array that is too short can
  // be told from one with an empty slot, which gets its own message below.
  if (i < 0 || i >= static_cast<int>(list.size())) {
    engine::logError("MainMenuManager." + std::string(field) + ": no entry " + std::to_string(i) + " (it has " +
                     std::to_string(list.size()) + ")");
    return nullptr;
  }
  T* p = list[static_cast<size_t>(i)].get();
  if (p == nullptr)
    engine::logError("MainMenuManager." + std::string(field) + ": entry " + std::to_string(i) +
                     " is not set or was destroyed");
  return p;
}

// A slider value as the menu shows it: the shortest text that reads back the same ("50", "0.5").
std::string numberText(float v) {
  // Negative zero compares equal to zero, so this assignment replaces it with the positive one.
  if (v == 0.0f) v = 0.0f;  // no "-0"
  char buf[32];
  // Without a format or precision, to_chars writes the shortest text that reads back exactly. That
  // fits well within 32 characters for a float, so the error code is not examined. No terminator
  // is written, hence the string is built from r.ptr.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

engine::Ref<MainMenuManager> MainMenuManager::instance;

const engine::MethodTable& MainMenuManager::staticMethods() {
  // Buttons and sliders in the scene reach the handlers by these strings, so a string has to stay
  // the same even if its method is renamed.
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods())
          .method("ChangeToSpecific", &MainMenuManager::ChangeToSpecific)
          .method("SettingBtnFun", &MainMenuManager::SettingBtnFun)
          .method("WeaponBtnFun", &MainMenuManager::WeaponBtnFun)
          .method("MainPlayFun", &MainMenuManager::MainPlayFun)
          .method("ModeBtnFun", &MainMenuManager::ModeBtnFun)
          .method("ModeSelectionBtn", &MainMenuManager::ModeSelectionBtn)
          .method("MissionBtnFun", &MainMenuManager::MissionBtnFun)
          .method("MissionSpecificButtonCode", &MainMenuManager::MissionSpecificButtonCode)
          .method("NextButtonFun", &MainMenuManager::NextButtonFun)
          .method("BackBtnFun", &MainMenuManager::BackBtnFun)
          .method("ShowClickedGun", &MainMenuManager::ShowClickedGun)
          .method("BuyGunButton", &MainMenuManager::BuyGunButton)
          .method("SelectGunButton", &MainMenuManager::SelectGunButton)
          .method("buyVideobuyReward", &MainMenuManager::buyVideobuyReward)
          .method("GunVideoBtnFun", &MainMenuManager::GunVideoBtnFun)
          .method("AudioListenerValue", &MainMenuManager::AudioListenerValue)
          .method("SensListenerValue", &MainMenuManager::SensListenerValue)
          .method("RateUsFun", &MainMenuManager::RateUsFun)
          .method("BackKeyFun", &MainMenuManager::BackKeyFun)
          .method("QuitCancelled", &MainMenuManager::QuitCancelled);
  return t;
}

// A price of 0 means the gun cannot be bought. It covers gun 0, unknown indices and the -1 used
// when no gun is chosen, and BuyGunButton relies on that.
int MainMenuManager::gunPrice(int index) {
  switch (index) {
    case 1:
      return 400;
    case 2:
      return 600;
    case 3:
      return 800;
    case 4:
      return 1400;
    default:
      return 0;
  }
}

MainMenuManager* MainMenuManager::Instance() { return engine::findCached(instance); }

void MainMenuManager::start() {
  if (!requireRefs("start", {{"SettingAudioSlider", SettingAudioSlider},
                             {"SettingAudioText", SettingAudioText},
                             {"SettingSensSlider", SettingSensSlider},
                             {"SettingSensText", SettingSensText}}))
    return;
  if (!instance) instance = this;
  // A match can be left while paused or after a death, with the time scale still 0, and leaving it
  // does not restore the scale.
  world().time().setTimeScale(1.0f);
  // ShowClickedGun looks only at the stored flag, so the free starting gun needs one to offer
  // Select instead of Buy.
  Prefs::setInt(keys::gunKey(0), 1);
  // A stored 0.0 cannot be told from "never set", so it leaves the scene's default in place.
  if (const float v = Prefs::getFloat(keys::kVolume); v != 0.0f) {
    // The slider is set silently and the handler is then called by hand, so it runs exactly once.
    // It reads the slider, so the value has to be in place first.
    SettingAudioSlider->setValueWithoutNotify(v);
    AudioListenerValue();
  }
  if (const float s = Prefs::getFloat(keys::kSensitivity); s != 0.0f) {
    SettingSensSlider->setValueWithoutNotify(s);
    SensListenerValue();
  }
  // -1 means nothing picked yet: Next stays greyed on the mission list, and the shop has no gun to
  // buy.
  MissionSelect = -1;
  GunChoosed = -1;
  if (BackBtn) BackBtn->setActive(m_currentPanel != kHomePanel);
}

void MainMenuManager::update() {
  TotalText->text = cashText();
  greyIdleNext();
  if (world().input().getKeyUp(engine::keys::kEscape)) BackKeyFun();
}

void MainMenuManager::BackKeyFun() {
  if (!requireRefs("BackKeyFun", {{"QuitPanel", QuitPanel}})) return;
  // Once the gameplay scene is loading, the back key does nothing, so the menu cannot change
  // underneath.
  if (LoadingScreen && LoadingScreen->activeInHierarchy()) return;
  // Popups are tried from the end of the list, so a later entry closes before an earlier one. One
  // press closes one popup and goes no further.
  for (auto it = backKeyCloses.rbegin(); it != backKeyCloses.rend(); ++it)
    if (engine::GameObject* popup = it->get(); popup != nullptr && popup->activeInHierarchy()) {
      popup->setActive(false);
      return;
    }
  if (QuitPanel->activeInHierarchy()) {
    QuitPanel->setActive(false);
    // Closing the prompt from the keyboard has to restore the panel just as its cancel button
    // does.
    QuitCancelled();
    return;
  }
  if (m_currentPanel == kHomePanel) {
    // Unlike BackBtnFun, this leaves the home panel in place under the prompt, so QuitCancelled
    // later finds nothing to restore.
    m_panelBeforeQuit = kHomePanel;
    QuitPanel->setActive(true);
    return;
  }
  BackBtnFun();
}

void MainMenuManager::QuitCancelled() {
  // The panels differ only when BackBtnFun opened the prompt, since that moves from home to the
  // mission list beneath it. Cancelling then goes back home and turns the bars' image off again.
  if (m_currentPanel == m_panelBeforeQuit) return;
  ChangeToSpecific(m_panelBeforeQuit);
  setBarsImage(m_panelBeforeQuit != kHomePanel);
}

void MainMenuManager::ChangeToSpecific(int n) {
  if (n < 0 || n >= static_cast<int>(Panels.size())) {
    engine::logError("MainMenuManager.ChangeToSpecific: no panel " + std::to_string(n) + " (it has " +
                     std::to_string(Panels.size()) + "); the menu stays where it is");
    return;
  }
  // All three buttons are checked before m_currentPanel changes, so a failure leaves the menu's
  // state and its visible panel in agreement.
  if (!requireRefs("ChangeToSpecific", {{"BuyBtn", BuyBtn}, {"SelectButton", SelectButton}, {"NextBtn", NextBtn}}))
    return;
  m_currentPanel = n;
  // Both gun buttons are hidden on every panel change. ShowClickedGun turns the right one back on,
  // so it has to be called after the switch, as WeaponBtnFun does.
  BuyBtn->setActive(false);
  SelectButton->setActive(false);
  for (int i = 0; i < static_cast<int>(Panels.size()); ++i)
    if (engine::GameObject* p = item(Panels, i, "Panels")) p->setActive(i == n);
  NextBtn->setActive(n == kModePanel || n == kMissionPanel);
  if (BackBtn) BackBtn->setActive(n != kHomePanel);
  // The mode choice does not outlive a panel change; NextButtonFun depends on this when it tests
  // the two modes in turn.
  ModeChoosed = 0;
  greyIdleNext();
}

void MainMenuManager::SettingBtnFun() { ChangeToSpecific(kSettingsPanel); }

void MainMenuManager::WeaponBtnFun() {
  ChangeToSpecific(kGunShopPanel);
  // The shop opens on gun 0, which start() has marked as owned, so Select is the first button
  // shown.
  ShowClickedGun(0);
  setBarsImage(true);
}

void MainMenuManager::MainPlayFun() {
  if (!requireRefs("MainPlayFun", {{"Bars", Bars}})) return;
  Bars->setActive(true);
  MissionBtnFun();
  ChangeToSpecific(kMissionPanel);
}

void MainMenuManager::ModeBtnFun() { ChangeToSpecific(kMissionPanel); }

void MainMenuManager::ModeSelectionBtn(int n) { ModeChoosed = n; }

void MainMenuManager::MissionBtnFun() {
  ChangeToSpecific(kMissionPanel);
  // Only unlocks: the scene holds locked buttons unclickable, and button 0 is always available.
  for (int k = 1; k < kMissionCount; ++k) {
    // With 2 stored as the unlocked level and all missions available, missions 1 and 2 open and
    // those from 3 up show their lock.
    if (k <= Prefs::getInt(keys::kLevelUnlocked) && isMissionAvailable(k)) {
      if (engine::Button* b = item(missionButtons, k, "missionButtons")) b->interactable = true;
      if (engine::GameObject* label = item(missionNumberText, k, "missionNumberText")) label->setActive(true);
      showLock(k, false);
      engine::log("Enter IF LevelUnlocked Show");
    } else {
      if (engine::GameObject* label = item(missionNumberText, k, "missionNumberText")) label->setActive(false);
      showLock(k, true);
      engine::log("Enter ELSE LevelUnlocked Show");
    }
  }
  engine::log("MAinMenu is Here");
}

bool MainMenuManager::isMissionAvailable(int n) const {
  // An empty list means no restriction. Once it has entries, a mission beyond its end counts as
  // unavailable.
  if (missionAvailable.empty()) return true;
  return n >= 0 && n < static_cast<int>(missionAvailable.size()) && missionAvailable[static_cast<size_t>(n)];
}

void MainMenuManager::MissionSpecificButtonCode(int n) {
  if (!requireRefs("MissionSpecificButtonCode", {{"LoadingScreen", LoadingScreen}})) return;
  if (!isMissionAvailable(n)) {
    engine::logWarning("mission " + std::to_string(n) + " is not available");
    return;
  }
  MissionSelect = n;
  // The mission and mode are stored before loading starts, since the gameplay scene's LevelManager
  // takes its level from the stored index.
  Prefs::setInt(keys::kSelectedLevel, n);
  Prefs::setInt(keys::kGameMode, keys::kModeMission);
  loadGameplay();
}

void MainMenuManager::NextButtonFun() {
  if (!requireRefs("NextButtonFun", {{"LoadingScreen", LoadingScreen}})) return;
  if (m_currentPanel == kModePanel) {
    // MissionBtnFun goes through ChangeToSpecific, which resets ModeChoosed to 0, so the survival
    // test on the next line cannot match after it.
    if (ModeChoosed == 1) MissionBtnFun();
    if (ModeChoosed == 2) LoadSurvivalFun();
    // Always: with survival chosen the mission list ends up under the loading screen.
    MissionBtnFun();
  }
  // MissionSelect is still -1 until a mission button has been used, and then Next starts nothing.
  if (m_currentPanel == kMissionPanel && MissionSelect != -1) {
    Prefs::setInt(keys::kSelectedLevel, MissionSelect);
    Prefs::setInt(keys::kGameMode, keys::kModeMission);
    loadGameplay();
  }
}

void MainMenuManager::BackBtnFun() {
  if (!requireRefs("BackBtnFun", {{"QuitPanel", QuitPanel}, {"Bars", Bars}})) return;
  if (m_currentPanel == kHomePanel) {
    // The panel is remembered before the switch below replaces m_currentPanel, so that
    // QuitCancelled can find its way back.
    m_panelBeforeQuit = kHomePanel;
    QuitPanel->setActive(true);
  }
  // m_currentPanel is still home if the prompt was just raised, so the same press also moves to
  // the mission list behind it. The mode panel leads to the mission list too, and the remaining
  // panels lead home, where the bars' image is off.
  if (m_currentPanel == kHomePanel || m_currentPanel == kModePanel) {
    ChangeToSpecific(kMissionPanel);
    setBarsImage(true);
    engine::log("2");
  } else {
    ChangeToSpecific(kHomePanel);
    setBarsImage(false);
    engine::log("3");
  }
}

void MainMenuManager::ShowClickedGun(int n) {
  if (!requireRefs("ShowClickedGun", {{"SelectButton", SelectButton}, {"BuyBtn", BuyBtn}, {"GunPrice", GunPrice}}))
    return;
  GunChoosed = n;
  for (int i = 0; i < static_cast<int>(GunsStatus.size()); ++i)
    if (engine::GameObject* g = item(GunsStatus, i, "GunsStatus")) g->setActive(i == n);
  // The loop above visits only existing entries, so an index outside the list would otherwise hide
  // every status object without a message.
  if (n < 0 || n >= static_cast<int>(GunsStatus.size())) item(GunsStatus, n, "GunsStatus");  // logs the gap

  if (Prefs::getInt(keys::gunKey(n)) == 1) {
    SelectButton->setActive(true);
    BuyBtn->setActive(false);
    if (rewaedVIdeoButton) rewaedVIdeoButton->setActive(false);
    return;
  }
  BuyBtn->setActive(true);
  // The video is offered for gun 2 alone, the same gun that buyVideobuyReward grants.
  if (rewaedVIdeoButton) rewaedVIdeoButton->setActive(n == 2);
  SelectButton->setActive(false);
  // A gun without a price leaves the previous text standing.
  if (const int price = gunPrice(n); price > 0) GunPrice->text = std::to_string(price);
}

void MainMenuManager::BuyGunButton() {
  const int g = GunChoosed;
  const int price = gunPrice(g);
  // This also turns away a press with no gun chosen, because -1 has no price.
  if (price <= 0) return;
  const int cash = cashBalance();
  // An exact balance is enough: 400 in cash buys gun 1 and leaves 0.
  if (cash < price) return;
  // The price and the gun in one transaction: a crash never takes the cash without giving the gun.
  Prefs::setMany({{keys::kTotalCash, cash - price}, {keys::gunKey(g), 1}});
  // A bought gun is equipped at once; GunChoosed still holds the index that was paid for.
  SelectGunButton();
}

void MainMenuManager::SelectGunButton() {
  Prefs::setInt(keys::kSelectedGun, GunChoosed);
  // The panel change hides Buy and Select, so neither needs hiding here.
  ChangeToSpecific(kMissionPanel);
}

void MainMenuManager::buyVideobuyReward() {
  if (GunChoosed != 2) return;
  Prefs::setInt(keys::gunKey(2), 1);
  SelectGunButton();
  // ChangeToSpecific does not touch the video button, so it has to be hidden separately.
  if (rewaedVIdeoButton) rewaedVIdeoButton->setActive(false);
}

void MainMenuManager::GunVideoBtnFun() {
  AdMediationManager* ads = AdMediationManager::Instance();
  if (ads == nullptr) return;
  // The ad manager is told which reward is at stake before the ad is shown.
  ads->GetRewardVerify(std::string(kRewardFreeGun));
  ads->ShowRewardedVideoInterstitial();
}

void MainMenuManager::AudioListenerValue() {
  if (!requireRefs("AudioListenerValue",
                   {{"SettingAudioSlider", SettingAudioSlider}, {"SettingAudioText", SettingAudioText}}))
    return;
  const float v = SettingAudioSlider->value();
  SettingAudioText->text = numberText(v);
  // The slider's 50 becomes a volume of 0.5. The unscaled 50 is what gets stored, so start() can
  // put it straight back on the slider.
  engine::AudioListener::setVolume(v / 100.0f);
  Prefs::setFloat(keys::kVolume, v);
}

void MainMenuManager::SensListenerValue() {
  if (!requireRefs("SensListenerValue",
                   {{"SettingSensSlider", SettingSensSlider}, {"SettingSensText", SettingSensText}}))
    return;
  const float v = SettingSensSlider->value();
  SettingSensText->text = numberText(v);
  // Sensitivity changes nothing in the menu itself; it is only displayed and stored.
  Prefs::setFloat(keys::kSensitivity, v);
}

void MainMenuManager::RateUsFun() {
  std::string id = engine::Application::identifier();
  if (id.empty()) id = engine::Settings::current().getText(engine::setting::kAppId);
  engine::Application::openUrl(storePageUrl(engine::Settings::current().getText(engine::setting::kStoreUrl), id));
}

void MainMenuManager::LoadSurvivalFun() {
  if (!requireRefs("LoadSurvivalFun", {{"LoadingScreen", LoadingScreen}})) return;
  // Only the mode is written; the stored mission index stays as it was.
  Prefs::setInt(keys::kGameMode, keys::kModeSurvival);
  loadGameplay();
}

void MainMenuManager::loadGameplay() {
  // Callers have already checked LoadingScreen. It goes up before the asynchronous load begins,
  // which also makes BackKeyFun ignore the back key from then on.
  LoadingScreen->setActive(true);
  world().scenes().loadAsync(kGameplayScene);
}

void MainMenuManager::greyIdleNext() {
  // Next on the mission list starts only a remembered mission: without one it shows greyed rather than take a
  // press that does nothing.
  if (engine::Button* next = NextBtn ? NextBtn->getComponent<engine::Button>() : nullptr)
    next->interactable = m_currentPanel != kMissionPanel || MissionSelect != -1;
}

void MainMenuManager::showLock(int k, bool locked) {
  // Lock icons are optional, so a missing one is passed over quietly, unlike the arrays read
  // through item().
  if (k < 0 || k >= static_cast<int>(missionLockIcons.size())) return;
  if (engine::GameObject* lock = missionLockIcons[static_cast<size_t>(k)].get()) lock->setActive(locked);
}

void MainMenuManager::setBarsImage(bool on) {
  engine::GameObject& bars = *Bars;
  if (engine::Image* image = bars.getComponent<engine::Image>()) {
    // Only the image component is switched; the Bars object itself stays active.
    image->setEnabled(on);
  } else {
    engine::logError("MainMenuManager.Bars: '" + bars.path() + "' has no image");
  }
}

// Puts the application's id into the store address while keeping its other parameters and its
// fragment. With the id x.y, "page?id=a&hl=en&id=b#top" becomes "page?id=x.y&hl=en#top".
std::string storePageUrl(const std::string& storeUrl, const std::string& appId) {
  std::string base = storeUrl;
  std::string fragment;
  // The fragment is cut off first because it may contain a '?' of its own, which must not be taken
  // for the start of the query.
  if (const size_t hash = base.find('#'); hash != std::string::npos) {
    fragment = base.substr(hash);
    base.resize(hash);
  }
  std::string query;
  if (const size_t q = base.find('?'); q != std::string::npos) {
    query = base.substr(q + 1);
    base.resize(q);
  }
  const std::string idParam = "id=" + engine::urlEncode(appId);
  std::string kept;
  bool placed = false;
  size_t from = 0;
  // The last parameter sets from to size + 1, which ends the loop. After a trailing '&', from
  // equals size, giving one more pass with an empty parameter that is dropped.
  while (from <= query.size() && !query.empty()) {
    size_t to = query.find('&', from);
    if (to == std::string::npos) to = query.size();
    // The views point into query, so it must not be changed while the loop runs.
    const std::string_view param(query.data() + from, to - from);
    // Without an '=' find returns npos and the whole parameter becomes the key, so a bare "id" is
    // replaced as well.
    const std::string_view key = param.substr(0, param.find('='));
    std::string piece;
    if (key == "id") {
      // The first id takes the identifier's place; later duplicates would only confuse the store.
      if (!placed) piece = idParam;
      placed = true;
    } else if (!param.empty()) {
      piece = std::string(param);
    }
    // Dropped parameters leave piece empty and so add no stray separator.
    if (!piece.empty()) kept += (kept.empty() ? "" : "&") + piece;
    from = to + 1;
  }
  // An address without an id gets it at the end: "hl=en" becomes "hl=en&id=x.y". Either way kept
  // holds an id by now, so the '?' added below is never left with nothing after it.
  if (!placed) kept += (kept.empty() ? "" : "&") + idParam;
  return base + "?" + kept + fragment;
}

}  // namespace game
