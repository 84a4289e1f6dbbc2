// The survival controller: the player rides the vehicle while waves of enemies spawn around its route; the
// next wave starts a second after every enemy spawned so far is dead, the last three waves repeat for ever,
// and the match ends only with the player's death and a refused revive, paying 10 cash per kill.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "game/monetisation/revive_target.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/prefab.h"
#include "platform/engine/core/transform_ref.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace kit {
class KitPlayer;
}

namespace game {

// Where a survival match stands. Pause is orthogonal (m_paused) and only entered while Playing.
enum class SurvivalState {
  Starting,     // before start
  Playing,      // the timer and the waves run
  ReviveOffer,  // the player died: time stopped, revive panel up
  Failed,       // failed panel, paid
  Completed,    // completed panel (only through a bound button)
};

// The waves' own cycle, inside Playing.
enum class WaveState {
  Waiting,   // the next wave is scheduled (the first at 5 s, later ones 1 s after the kill that completed a wave)
  Spawning,  // the spawner ticks every 0.5 s until the wave's last enemy is out
  Spawned,   // every enemy of the wave is out; the next is scheduled once the kills reach m_killTarget
  Stopped,   // the match is over
};

class SurvivalModeManager : public engine::Component, public ReviveTarget {
  QV_COMPONENT(SurvivalModeManager)

 public:
  // Entries of LevelPanels.
  static constexpr int kPausePanel = 0;
  static constexpr int kFailedPanel = 1;
  static constexpr int kCompletedPanel = 2;
  static constexpr int kPlayPanel = 3;
  static constexpr int kEndBackdrop = 4;    // shown with the pause, failed and completed panels
  static constexpr int kInPlayOverlay = 5;  // hidden by the death, the pause and the end panels
  static constexpr int kPanelCount = 6;
  // Optional: the in-play controls (pause, free coins, the shop's), shown and hidden with panel 5.
  static constexpr int kInPlayControls = 6;

  static constexpr int kMainMenuScene = 1;
  static constexpr int kCashPerKill = 10;
  static constexpr float kPlaceDelay = 1.0f;                   // s after start: the player is set on the vehicle
  static constexpr float kFirstWaveDelay = 5.0f;               // s after start: the first wave
  static constexpr float kSpawnDelay = 2.0f;                   // s from a wave's start to its first spawner tick
  static constexpr float kSpawnInterval = 0.5f;                // s between spawner ticks
  static constexpr float kNextWaveDelay = 1.0f;                // s from the last kill to the next wave
  static constexpr int kMaxAlive = 6;                          // spawned enemies alive at once, at most
  static constexpr int kSpawnPointsUsed = 6;                   // GenerationPoints entries 0..5
  static constexpr int kRepeatedWaves = 3;                     // after the table's end, its last three waves repeat
  static constexpr glm::vec3 kRidePosition{0.0f, 3.0f, 0.0f};  // the player, local to the vehicle

  // --- set on the scene object ---
  std::vector<engine::Ref<engine::GameObject>> LevelPanels;  // see the k*Panel indices
  engine::Ref<engine::GameObject> Player;
  engine::Ref<engine::GameObject> Car;
  engine::Ref<kit::KitPlayer> play;
  engine::Ref<engine::Slider> Health;  // 0..100
  engine::Ref<engine::Text> TimerText;
  engine::Ref<engine::Text> TotalTime;
  engine::Ref<engine::Text> Killed;
  engine::Ref<engine::Text> Killed2;
  engine::Ref<engine::Text> TotalCash;
  engine::Ref<engine::GameObject> RevivePanel;
  std::vector<engine::TransformRef> GenerationPoints;  // at least 6; entries 0..5 are used
  std::vector<engine::Prefab> EnemyTemplates;          // only entry 0 is used
  std::vector<int> WayNumbering;                       // enemies per wave, in order; at least 3 entries
  engine::Ref<engine::GameObject> FreeCoinButton;      // the free-coins popup FreeCoinsAdBtnFun opens
  engine::Ref<engine::Text> WaveText;                  // optional: "WAVE 3" while playing

  // --- state ---
  bool m_paused = false;
  int Timer = 0;        // whole seconds of match time
  int TotalKilled = 0;  // kills counted in this match
  int m_currentWayIndex = 0;
  int spawnedEemies = 0;      // spawned and not yet counted as killed
  int m_killTarget = 0;       // sum of the sizes of every wave started so far
  int m_waveSpawnCount = -1;  // counted spawner ticks in the current wave; -1 between waves
  int m_wavesStarted = 0;     // the wave reached: 1 from the first wave's start
  SurvivalState m_state = SurvivalState::Starting;
  WaveState m_waveState = WaveState::Waiting;

  // Index of the panel shown last by ChangeToSpecificPanel.
  static int m_CurrentPanel;
  // The running survival controller; empty once its scene is gone.
  static engine::Ref<SurvivalModeManager> m_instance;

  // --- bound to buttons, events and the kit's hooks by name ---
  void SetPlayertoSpecificPosition();
  void WayGenerations();
  void EnemyKilled();
  void PlayerDiedFun() override;
  // ReviveTarget: the player's hit points, the revive panel away and the in-play overlay back (its crosshair and
  // controls, which the death hid).
  bool PlayerRevived(float hitPoints) override;
  void LevelFailedFun();
  void LevelCompletedFun();
  void PausedBtnFun();
  void ChangeToSpecificPanel(int n);
  void HomeBtnFun();
  void NextBtnFun();
  void ReloadBtnFun();
  // Opens the free-coins popup, whose showing asks for a "freeCoin" video.
  void FreeCoinsAdBtnFun();
  // Closes the free-coins popup.
  void backPanelButton();
  // Starts the revive video of the revive controller beside it (as its Adbutton does).
  void ReviveAdBtnFun();

 protected:
  void start() override;
  void update() override;

 private:
  // Scheduled by name.
  void TimerFun();
  void SpawnEnemyFun();

  void setPanel(int n, bool active);
  // Panel 5, and the in-play controls with it when the scene has them.
  void setInPlay(bool shown);
  void reloadActiveScene();
  void stopTheWaves();
  // Schedules the next wave once the kills have reached m_killTarget and the current wave is all out.
  void nextWaveWhenDue();
  // The end of a wave's spawning: the spawner stops and the wave index moves on (after the table's end, back
  // to its last three).
  void endWave();
  int currentWaveSize() const;
  bool waveAllOut() const;
};

}  // namespace game
