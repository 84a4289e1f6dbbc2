// The mission controller: placement, kills and objective, timer, pause, health warnings, the end panels.
#include "game/flow/level_manager.h"

#include <algorithm>
#include <string>

#include "game/flow/main_menu_manager.h"
#include "game/flow/panel_list.h"
#include "game/monetisation/ad_mediation_manager.h"
#include "game/monetisation/revive_ad_controller.h"
#include "game/monetisation/weapon_system_controll.h"
#include "game/progress/cash.h"
#include "game/progress/prefs_keys.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/input.h"
#include "platform/engine/core/world.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_weapon.h"

namespace game {

using engine::Prefs;

int LevelManager::m_CurrentSelectedLevel = 0;
int LevelManager::m_CurrentPanel = 0;
engine::Ref<LevelManager> LevelManager::m_instance;
int LevelManager::counting = 0;

const engine::MethodTable& LevelManager::staticMethods() {
  // The strings are what buttons, events and the invoke calls below look methods up by. Renaming a
  // method is harmless as long as its string stays the same; changing a string breaks whatever
  // names it.
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods())
          .method("LoadSpecificLevel", &LevelManager::LoadSpecificLevel)
          .method("EnemyKilled", &LevelManager::EnemyKilled)
          .method("LevelObjectiveisCompleted", &LevelManager::LevelObjectiveisCompleted)
          .method("LevelCompletedFun", &LevelManager::LevelCompletedFun)
          .method("LevelFailedFun", &LevelManager::LevelFailedFun)
          .method("PlayerDiedFun", &LevelManager::PlayerDiedFun)
          .method("PausedBtnFun", &LevelManager::PausedBtnFun)
          .method("ChangeToSpecificPanel", &LevelManager::ChangeToSpecificPanel)
          .method("NextBtnFun", &LevelManager::NextBtnFun)
          .method("ReloadBtnFun", &LevelManager::ReloadBtnFun)
          .method("HomeBtnFun", &LevelManager::HomeBtnFun)
          .method("showInter", &LevelManager::showInter)
          .method("RateUs", &LevelManager::RateUs)
          .method("ratePanelClose", &LevelManager::ratePanelClose)
          .method("privacyPolicy", &LevelManager::privacyPolicy)
          .method("FreeCoinsAdBtnFun", &LevelManager::FreeCoinsAdBtnFun)
          .method("backPanelButton", &LevelManager::backPanelButton)
          .method("TimerFun", &LevelManager::TimerFun)
          .method("ShowLogicFun", &LevelManager::ShowLogicFun)
          .method("HideMissionStatementFun", &LevelManager::HideMissionStatementFun)
          .method("HurtSoundFun", &LevelManager::HurtSoundFun)
          .method("LowHealthSoundFun", &LevelManager::LowHealthSoundFun);
  return t;
}

Level* LevelManager::currentLevel() {
  // The index is static and can outlast the scene it was clamped for, so it is checked against
  // this scene's levels on each call.
  if (m_CurrentSelectedLevel < 0 || m_CurrentSelectedLevel >= static_cast<int>(m_levels.size())) return nullptr;
  return &m_levels[static_cast<size_t>(m_CurrentSelectedLevel)];
}

int LevelManager::clampLevel(int index) const {
  // The size becomes an int before the subtraction, so an empty list gives -1 instead of wrapping
  // round. With five levels, 9 becomes 4 and -2 becomes 0.
  const int last = static_cast<int>(m_levels.size()) - 1;
  return last < 0 ? 0 : std::clamp(index, 0, last);
}

void LevelManager::start() {
  // Without these references the match never leaves Placing: no timer is scheduled and
  // PausedBtnFun ignores its calls.
  if (!requireRefs("start", {{"Player", Player}, {"MissionText", MissionText}})) return;
  world().time().setTargetFrameRate(40);
  // The first controller to start takes the kit's death and objective hooks. The reference empties
  // when its scene goes, so after a reload the new controller finds it empty and registers itself.
  if (!m_instance) {
    m_instance = this;
    kit::hooks::setPlayerDeathHook(kit::DeathHookSlot::Mission, this);
    kit::hooks::setObjectiveHook(this);
  }
  const int stored = Prefs::getInt(keys::kSelectedLevel);
  // This must be set before LoadSpecificLevel, which works from the static index through
  // currentLevel().
  m_CurrentSelectedLevel = clampLevel(stored);
  if (m_levels.empty()) {
    engine::logError("LevelManager: the scene has no mission levels");
  } else if (stored != m_CurrentSelectedLevel) {
    // A tampered store: play the nearest real mission rather than index past the levels.
    engine::logWarning("LevelManager: SelectedLevel " + std::to_string(stored) + " is outside missions 0.." +
                       std::to_string(m_levels.size() - 1) + "; playing mission " +
                       std::to_string(m_CurrentSelectedLevel));
  }
  // The argument is ignored; the level placed is the one in m_CurrentSelectedLevel.
  LoadSpecificLevel(m_CurrentSelectedLevel);
  // The briefing list may be shorter than the level list; a mission without an entry keeps the
  // text set in the scene.
  if (m_CurrentSelectedLevel < static_cast<int>(Missions.size()))
    MissionText->text = Missions[static_cast<size_t>(m_CurrentSelectedLevel)];
  m_state = MissionState::Playing;
  // The first tick comes after one second and the rest follow a second apart, so Timer counts
  // whole elapsed seconds. These calls run on game time and stand still while the time scale is 0.
  invokeRepeating("TimerFun", 1.0f, 1.0f);
  invoke("ShowLogicFun", 2.0f);
  invoke("HideMissionStatementFun", 4.0f);
}

void LevelManager::update() {
  // One missing reference skips the whole frame, including the Escape key and the completion check
  // further down.
  if (!requireRefs("update", {{"play", play}, {"Health", Health}, {"Killed", Killed}, {"Killed2", Killed2}})) return;
  if (bulletTxt) {
    // With no weapon in hand the text keeps its last value.
    if (const kit::KitWeapon* w = WeaponSystemControll::weaponInHand())
      bulletTxt->text = std::to_string(w->bulletsLeft) + "/" + std::to_string(w->ammo);
  }
  const float hp = play->hitPoints;
  Health->setValue(hp);
  // Each warning plays once per match, since nothing clears its flag, not even a revive. A drop
  // from 100 to 70 within one frame passes both thresholds and plays both sounds.
  if (!m_hurtSoundPlayed && hp < 100.0f) {
    m_hurtSoundPlayed = true;
    HurtSoundFun();
  }
  if (!m_lowHealthSoundPlayed && hp < 80.0f) {
    m_lowHealthSoundPlayed = true;
    LowHealthSoundFun();
  }
  // Reacting to the release gives one toggle per press, where testing for a held key would flip
  // the pause every frame.
  if (world().input().getKeyUp(engine::keys::kEscape)) PausedBtnFun();
  // Completion is polled here instead of being triggered by the last kill, so the objective and
  // the kills may finish in either order. A level with no enemies and no objective qualifies on
  // its first update. The flag keeps later frames from scheduling the end again during the
  // three-second delay.
  if (const Level* level = currentLevel();
      level != nullptr && level->Objective_Completed && level->No_of_Enemies == 0 && !m_completeScheduled) {
    m_completeScheduled = true;
    invoke("LevelCompletedFun", kCompletionDelay);
  }
  const std::string kills = std::to_string(m_killed);
  Killed->text = kills;
  Killed2->text = kills;
}

void LevelManager::LoadSpecificLevel(int /*unused*/) {
  Level* level = currentLevel();
  if (level == nullptr) return;
  if (!requireRefs(
          "LoadSpecificLevel",
          {{"Player", Player}, {"Player_Postion", level->Player_Postion}, {"Level_Object", level->Level_Object}}))
    return;
  engine::GameObject& player = *Player;
  // The player is moved before being activated, so it is already at the start point when it comes
  // to life.
  player.transform().setPositionAndRotation(level->Player_Postion->transform().position(),
                                            level->Player_Postion->transform().rotation());
  player.setActive(true);
  engine::log("Level " + std::to_string(m_CurrentSelectedLevel));
  level->Level_Object->setActive(true);
}

void LevelManager::EnemyKilled() {
  // The level's count runs down towards completion while m_killed runs up for the display. The
  // second rises even when there is no current level.
  if (Level* level = currentLevel()) --level->No_of_Enemies;
  ++m_killed;
}

void LevelManager::LevelObjectiveisCompleted() {
  if (Level* level = currentLevel()) level->Objective_Completed = true;
}

void LevelManager::setPanel(int n, bool active) { setListedPanel(*this, "LevelManager", LevelPanels, n, active); }

void LevelManager::ChangeToSpecificPanel(int n) {
  m_CurrentPanel = n;
  showOnlyListedPanel(*this, "LevelManager", LevelPanels, n);
}

void LevelManager::showEndPanel(int n) {
  // The panel switch comes first because it chooses one panel out of the whole list; the backdrop
  // is added afterwards so that both are visible together.
  ChangeToSpecificPanel(n);
  setPanel(kEndBackdrop, true);
  setPanel(kInPlayOverlay, false);
  setPanel(kInPlayControls, false);
}

void LevelManager::LevelCompletedFun() {
  // Checked before anything changes, so a missing reference means no payment and no half-shown end
  // panel.
  if (!requireRefs("LevelCompletedFun", {{"TotalCash", TotalCash}, {"RateUsPanel", RateUsPanel}})) return;
  engine::log("Complete lvl");
  // Stopping the timer freezes TotalTime, which TimerFun keeps current, at the final figure.
  cancelInvoke("TimerFun");
  showEndPanel(kCompletedPanel);
  // The clamped index stands for "SelectedLevel", so a tampered value never unlocks past the levels.
  const int selected = clampLevel(Prefs::getInt(keys::kSelectedLevel));
  TotalCash->text = std::to_string(payMissionCompletion(selected, kCompletionCash));
  RateUsPanel->setActive(true);
  m_state = MissionState::Completed;
  // Time is not stopped on this path, so the interstitial does follow after its two seconds.
  invoke("showInter", kInterstitialDelay);
}

void LevelManager::PlayerDiedFun() {
  ReviveAdController* revive = ReviveAdController::Instance();
  // A scene without a revive controller passes, but a controller lacking its player object does
  // not. The check comes before time is stopped, so a failure cannot leave the game frozen with no
  // panel to leave it by.
  if (!requireRefs("PlayerDiedFun", {{"RevivePanel", RevivePanel},
                                     {"fpsMainPlayer of the revive controller",
                                      revive == nullptr || static_cast<bool>(revive->fpsMainPlayer)}}))
    return;
  // This also holds TimerFun and any completion already scheduled, so the match cannot be won
  // while the offer is up.
  world().time().setTimeScale(0.0f);
  RevivePanel->setActive(true);
  if (revive != nullptr) revive->fpsMainPlayer->setActive(false);
  setPanel(kInPlayControls, false);
  m_state = MissionState::ReviveOffer;
}

bool LevelManager::PlayerRevived(float hitPoints) {
  // A list too short to hold the controls entry is accepted and the step is skipped later; only an
  // entry that exists but is empty counts as missing.
  const bool controls = LevelPanels.size() <= kInPlayControls || static_cast<bool>(LevelPanels[kInPlayControls]);
  // False means nothing was changed. On success the time scale and the fpsMainPlayer object, both
  // switched off by PlayerDiedFun, are still left as they are here.
  if (!requireRefs("PlayerRevived", {{"play", play}, {"RevivePanel", RevivePanel}, {"in-play controls", controls}}))
    return false;
  play->hitPoints = hitPoints;
  RevivePanel->setActive(false);
  if (LevelPanels.size() > kInPlayControls) LevelPanels[kInPlayControls]->setActive(true);
  // Only an open offer returns to play, so a revive call arriving after the match has ended cannot
  // reopen it.
  if (m_state == MissionState::ReviveOffer) m_state = MissionState::Playing;
  return true;
}

void LevelManager::LevelFailedFun() {
  ReviveAdController* revive = ReviveAdController::Instance();
  if (!requireRefs("LevelFailedFun", {{"RevivePanel", RevivePanel},
                                      {"RateUsPanel", RateUsPanel},
                                      {"fpsMainPlayer of the revive controller",
                                       revive == nullptr || static_cast<bool>(revive->fpsMainPlayer)}}))
    return;
  // PlayerDiedFun switched this object off for the offer, and declining the offer ends up here, so
  // it is switched back on.
  if (revive != nullptr) revive->fpsMainPlayer->setActive(true);
  RevivePanel->setActive(false);
  ++counting;
  cancelInvoke("TimerFun");
  showEndPanel(kFailedPanel);
  // The counter is static and survives scene reloads. Failures one and two only raise it; the
  // third shows the prompt and starts again from 0.
  if (counting == kRateUsEveryFailures) {
    counting = 0;
    RateUsPanel->setActive(true);
  }
  m_state = MissionState::Failed;
  // Game time is still stopped from the death, so this waits until a new scene replaces this one: the
  // failed panel is not followed by an interstitial.
  invoke("showInter", kInterstitialDelay);
}

void LevelManager::PausedBtnFun() {
  // Pause belongs to play: on the revive offer or an end panel, resuming would set time running again.
  if (m_state != MissionState::Playing) return;
  // The same call pauses and resumes. Pausing leaves m_state at Playing, which is what lets the
  // second press get past the check above.
  m_paused = !m_paused;
  if (m_paused) {
    world().time().setTimeScale(0.0f);
    ChangeToSpecificPanel(kPausePanel);
    setPanel(kEndBackdrop, true);
    setPanel(kInPlayOverlay, false);
    setPanel(kInPlayControls, false);
  } else {
    // Resuming sets normal speed outright; it does not restore an earlier time scale.
    world().time().setTimeScale(1.0f);
    ChangeToSpecificPanel(kPlayPanel);
    setPanel(kEndBackdrop, false);
    setPanel(kInPlayOverlay, true);
    setPanel(kInPlayControls, true);
  }
}

void LevelManager::reloadActiveScene() {
  const engine::Scene* active = world().scenes().active();
  // With no active scene reported, the scene this component lives in is loaded instead. The reload
  // rebuilds the level records and runs start() again, which picks the mission from the stored
  // index.
  world().scenes().load(active != nullptr ? active->buildIndex() : gameObject().scene().buildIndex());
}

void LevelManager::NextBtnFun() {
  // After the last mission Next replays the last one: it never steps past the levels.
  const int next = clampLevel(clampLevel(Prefs::getInt(keys::kSelectedLevel)) + 1);
  // The index must be stored before the reload, because start() reads it back. The inner clamp
  // repairs the stored value before the step: -3 becomes 0, so Next goes to mission 1.
  Prefs::setInt(keys::kSelectedLevel, next);
  reloadActiveScene();
}

void LevelManager::ReloadBtnFun() { reloadActiveScene(); }

void LevelManager::HomeBtnFun() {
  world().scenes().load(kMainMenuScene);
  if (AdMediationManager* ads = AdMediationManager::Instance()) ads->ShowBanner();
}

void LevelManager::showInter() {
  if (AdMediationManager* ads = AdMediationManager::Instance()) ads->ShowVideoInterstitial();
}

void LevelManager::RateUs() {
  const engine::Settings& s = engine::Settings::current();
  std::string id = engine::Application::identifier();
  // The identifier from the settings stands in when the application reports none.
  if (id.empty()) id = s.getText(engine::setting::kAppId);
  engine::Application::openUrl(storePageUrl(s.getText(engine::setting::kStoreUrl), id));
}

void LevelManager::ratePanelClose() {}

void LevelManager::privacyPolicy() {
  engine::Application::openUrl(engine::Settings::current().getText(engine::setting::kPrivacyUrl));
}

void LevelManager::FreeCoinsAdBtnFun() { FreeCoinButton->setActive(true); }

void LevelManager::backPanelButton() { FreeCoinButton->setActive(false); }

void LevelManager::TimerFun() {
  if (!requireRefs("TimerFun", {{"TimerText", TimerText}, {"TotalTime", TotalTime}})) return;
  ++Timer;
  const std::string t = std::to_string(Timer);
  // Both texts are written on every tick, so the end panel needs no final copy of the time.
  TimerText->text = t;
  TotalTime->text = t;
}

void LevelManager::ShowLogicFun() { Logic->setActive(true); }

void LevelManager::HideMissionStatementFun() { MissionStatement->setActive(false); }

void LevelManager::playPanelSound(int n) {
  // A scene with fewer panels plays no sound and logs nothing; a panel that exists without an
  // AudioSource is reported.
  if (n < 0 || n >= static_cast<int>(LevelPanels.size())) return;
  engine::GameObject& panel = *LevelPanels[static_cast<size_t>(n)];
  if (auto* sound = panel.getComponent<engine::AudioSource>()) {
    sound->play();
  } else {
    engine::logError("LevelManager: panel '" + panel.path() + "' has no AudioSource");
  }
}

void LevelManager::HurtSoundFun() { playPanelSound(kInPlayOverlay); }

void LevelManager::LowHealthSoundFun() { playPanelSound(kPlayPanel); }

}  // namespace game
