// The mission controller: places the selected level, counts kills against its enemy count, runs the match
// timer, pause, health bar and warnings, and ends the match in the completed or the failed panel.
#pragma once

#include <string>
#include <vector>

#include "game/monetisation/revive_target.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/object.h"
#include "platform/kit/hooks.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace kit {
class KitPlayer;
}

namespace game {

// One mission's record, held by value in LevelManager::m_levels (index = mission index). The scene
// rebuilds the records on every load, so kills and objective flags never carry over between matches.
struct Level {
  int No_of_Enemies = 0;                           // enemies still to kill; each reported kill takes one off
  bool Objective_Completed = true;                 // the objective is met (true for a level without one)
  engine::Ref<engine::GameObject> Level_Object;    // the level's content, switched on when it is placed
  engine::Ref<engine::GameObject> Player_Postion;  // its transform is the player's start point
};

// Where a match stands. Pause is orthogonal (m_paused) and only entered while Playing.
enum class MissionState {
  Placing,      // before start
  Playing,      // timer running, kills counted (a scheduled completion still counts as playing)
  ReviveOffer,  // the player died: time stopped, revive panel up
  Completed,    // completed panel
  Failed,       // failed panel
};

class LevelManager : public engine::Component, public ReviveTarget, public kit::ObjectiveHook {
  QV_COMPONENT(LevelManager)

 public:
  // Entries of LevelPanels.
  static constexpr int kPausePanel = 0;
  static constexpr int kFailedPanel = 1;
  static constexpr int kCompletedPanel = 2;
  static constexpr int kPlayPanel = 3;      // carries the low-health sound
  static constexpr int kEndBackdrop = 4;    // shown with the pause, failed and completed panels
  static constexpr int kInPlayOverlay = 5;  // carries the hurt sound
  static constexpr int kInPlayControls = 6;
  static constexpr int kPanelCount = 7;

  static constexpr int kMainMenuScene = 1;
  static constexpr int kCompletionCash = 200;
  static constexpr float kCompletionDelay = 3.0f;    // s of game time after the condition is met
  static constexpr float kInterstitialDelay = 2.0f;  // s after the end panel
  static constexpr int kRateUsEveryFailures = 3;

  // --- set on the scene object ---
  std::vector<Level> m_levels;
  std::vector<engine::Ref<engine::GameObject>> LevelPanels;  // see the k*Panel indices
  engine::Ref<engine::GameObject> Player;
  engine::Ref<kit::KitPlayer> play;
  engine::Ref<engine::Text> TimerText;
  engine::Ref<engine::Text> TotalTime;
  engine::Ref<engine::Text> Killed;
  engine::Ref<engine::Text> Killed2;
  engine::Ref<engine::Text> TotalCash;
  engine::Ref<engine::GameObject> Logic;
  engine::Ref<engine::Slider> Health;  // 0..100
  engine::Ref<engine::GameObject> MissionStatement;
  engine::Ref<engine::Text> MissionText;
  std::vector<std::string> Missions;    // briefing per mission index
  engine::Ref<engine::Text> bulletTxt;  // optional
  engine::Ref<engine::GameObject> RateUsPanel;
  engine::Ref<engine::GameObject> RevivePanel;
  engine::Ref<engine::GameObject> FreeCoinButton;

  // --- state ---
  bool m_paused = false;
  int Timer = 0;  // whole seconds of match time
  bool m_completeScheduled = false;
  int m_killed = 0;
  bool m_hurtSoundPlayed = false;
  bool m_lowHealthSoundPlayed = false;
  MissionState m_state = MissionState::Placing;

  // Index of the level being played: "SelectedLevel" at start, clamped into the levels.
  static int m_CurrentSelectedLevel;
  // Index of the panel shown last by ChangeToSpecificPanel.
  static int m_CurrentPanel;
  // The running mission controller; empty once its scene is gone.
  static engine::Ref<LevelManager> m_instance;
  // Failures since the last rate-us prompt, for the life of the process (never saved).
  static int counting;

  // The level being played, or null when the scene has no levels.
  Level* currentLevel();
  // `index` clamped into [0, number of levels - 1] (0 when there are none).
  int clampLevel(int index) const;

  // --- bound to buttons, events and the kit's hooks by name ---
  void LoadSpecificLevel(int unused);
  void EnemyKilled();
  void LevelObjectiveisCompleted() override;
  void LevelCompletedFun();
  void LevelFailedFun();
  void PlayerDiedFun() override;
  // ReviveTarget: the player's hit points, the revive panel away, the in-play controls back.
  bool PlayerRevived(float hitPoints) override;
  void PausedBtnFun();
  void ChangeToSpecificPanel(int n);
  void NextBtnFun();
  void ReloadBtnFun();
  void HomeBtnFun();
  void showInter();
  void RateUs();
  void ratePanelClose();
  void privacyPolicy();
  void FreeCoinsAdBtnFun();
  void backPanelButton();

 protected:
  void start() override;
  void update() override;

 private:
  // Scheduled by name.
  void TimerFun();
  void ShowLogicFun();
  void HideMissionStatementFun();
  void HurtSoundFun();
  void LowHealthSoundFun();

  void setPanel(int n, bool active);
  void showEndPanel(int n);
  void playPanelSound(int n);
  void reloadActiveScene();
};

}  // namespace game
