// The survival controller: the ride, the waves and their spawner, kills, pause, death and the paid failure.
#include "game/flow/survival_mode_manager.h"

#include <string>

#include "game/flow/panel_list.h"
#include "game/monetisation/ad_mediation_manager.h"
#include "game/monetisation/revive_ad_controller.h"
#include "game/progress/cash.h"
#include "game/progress/prefs_keys.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/input.h"
#include "platform/engine/core/world.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/npc/kit_npc_damage.h"
#include "platform/kit/npc/npc_agent.h"

namespace game {

using engine::Prefs;

// Static, so the last requested index outlives the controller and its scene. It is stored even
// when it lies outside LevelPanels.
int SurvivalModeManager::m_CurrentPanel = 0;
engine::Ref<SurvivalModeManager> SurvivalModeManager::m_instance;

// The strings given to invoke, invokeRepeating, cancelInvoke, isInvoking and the enemy's death
// event are names from this table. A method renamed here must be renamed in those calls too.
const engine::MethodTable& SurvivalModeManager::staticMethods() {
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods())
          .method("SetPlayertoSpecificPosition", &SurvivalModeManager::SetPlayertoSpecificPosition)
          .method("WayGenerations", &SurvivalModeManager::WayGenerations)
          .method("EnemyKilled", &SurvivalModeManager::EnemyKilled)
          .method("PlayerDiedFun", &SurvivalModeManager::PlayerDiedFun)
          .method("LevelFailedFun", &SurvivalModeManager::LevelFailedFun)
          .method("LevelCompletedFun", &SurvivalModeManager::LevelCompletedFun)
          .method("PausedBtnFun", &SurvivalModeManager::PausedBtnFun)
          .method("ChangeToSpecificPanel", &SurvivalModeManager::ChangeToSpecificPanel)
          .method("HomeBtnFun", &SurvivalModeManager::HomeBtnFun)
          .method("NextBtnFun", &SurvivalModeManager::NextBtnFun)
          .method("ReloadBtnFun", &SurvivalModeManager::ReloadBtnFun)
          .method("FreeCoinsAdBtnFun", &SurvivalModeManager::FreeCoinsAdBtnFun)
          .method("backPanelButton", &SurvivalModeManager::backPanelButton)
          .method("ReviveAdBtnFun", &SurvivalModeManager::ReviveAdBtnFun)
          .method("TimerFun", &SurvivalModeManager::TimerFun)
          .method("SpawnEnemyFun", &SurvivalModeManager::SpawnEnemyFun);
  return t;
}

// Sets up the ride and schedules the first wave. If Player or Car is not set nothing is started:
// no timer, no waves and no registered instance.
void SurvivalModeManager::start() {
  if (!requireRefs("start", {{"Player", Player}, {"Car", Car}})) return;
  world().time().setTargetFrameRate(40);
  // The first controller keeps the instance and the death hook; a later one runs without taking
  // them over.
  if (!m_instance) {
    m_instance = this;
    kit::hooks::setPlayerDeathHook(kit::DeathHookSlot::Survival, this);
  }
  m_state = SurvivalState::Playing;
  invokeRepeating("TimerFun", 1.0f, 1.0f);
  // Parenting has to come before SetPlayertoSpecificPosition, which writes a local position and so
  // places the player relative to the car.
  Player->transform().setParent(&Car->transform(), true);
  invoke("SetPlayertoSpecificPosition", kPlaceDelay);
  invoke("WayGenerations", kFirstWaveDelay);
}

// Copies the state to the display each frame. With one of the four references missing the whole
// frame is skipped, the Escape key included.
void SurvivalModeManager::update() {
  if (!requireRefs("update", {{"play", play}, {"Health", Health}, {"Killed", Killed}, {"Killed2", Killed2}})) return;
  Health->setValue(play->hitPoints);
  if (world().input().getKeyUp(engine::keys::kEscape)) PausedBtnFun();
  const std::string kills = std::to_string(TotalKilled);
  Killed->text = kills;
  Killed2->text = kills;
  // The label uses the number of waves started, not m_currentWayIndex, because the index goes back
  // when the last waves repeat while this count keeps rising.
  if (engine::Text* wave = WaveText.get())
    wave->text = m_wavesStarted > 0 ? "WAVE " + std::to_string(m_wavesStarted) : "";
}

void SurvivalModeManager::SetPlayertoSpecificPosition() {
  if (!requireRefs("SetPlayertoSpecificPosition", {{"Player", Player}})) return;
  Player->transform().setLocalPosition(kRidePosition);
  // Riding, the player turns and shoots but cannot walk off the vehicle.
  for (kit::KitPlayerMotor* motor : Player->getComponentsInChildren<kit::KitPlayerMotor>(true))
    motor->setEnabled(false);
}

// Returns -1 for an index outside the list, which callers test as "no wave". A size of 0 is a
// valid wave that spawns nothing.
int SurvivalModeManager::currentWaveSize() const {
  if (m_currentWayIndex < 0 || m_currentWayIndex >= static_cast<int>(WayNumbering.size())) return -1;
  return WayNumbering[static_cast<size_t>(m_currentWayIndex)];
}

// True once the current wave has no enemy left to spawn. Waiting and Stopped give false, so kills
// in those states schedule nothing.
bool SurvivalModeManager::waveAllOut() const {
  if (m_waveState == WaveState::Spawned) return true;
  // The last enemy is out; the tick that ends the wave has not come yet.
  return m_waveState == WaveState::Spawning && m_waveSpawnCount + 1 == currentWaveSize();
}

// Opens the wave at m_currentWayIndex and starts its spawner. It runs first from start and
// afterwards from nextWaveWhenDue.
void SurvivalModeManager::WayGenerations() {
  if (m_waveState == WaveState::Stopped) return;
  // A wave whose last enemy is out but whose closing tick has not come is closed first, so two spawners never run.
  if (m_waveState == WaveState::Spawning) endWave();
  if (currentWaveSize() < 0) {
    reportCallbackError(*this, "WayGenerations",
                        "wave " + std::to_string(m_currentWayIndex) + " is outside WayNumbering (" +
                            std::to_string(WayNumbering.size()) + " waves); no wave starts");
    return;
  }
  // The target is cumulative, like TotalKilled: waves of 3 and 5 give targets of 3 and then 8.
  m_killTarget += currentWaveSize();
  ++m_wavesStarted;
  m_waveState = WaveState::Spawning;
  invokeRepeating("SpawnEnemyFun", kSpawnDelay, kSpawnInterval);
}

// Stops the spawner, resets the count and moves to the next index. The count restarts at -1
// because each tick increments it before use, making the first spawn number 0.
void SurvivalModeManager::endWave() {
  cancelInvoke("SpawnEnemyFun");
  m_waveSpawnCount = -1;
  const int waves = static_cast<int>(WayNumbering.size());
  ++m_currentWayIndex;
  // Past the end, the last kRepeatedWaves waves repeat. With 5 waves and a kRepeatedWaves of 2,
  // index 5 becomes 3, then 4, then 3 again. A list shorter than kRepeatedWaves gives a negative
  // index, which WayGenerations reports.
  if (m_currentWayIndex > waves - 1) m_currentWayIndex = waves - kRepeatedWaves;
  m_waveState = WaveState::Spawned;
}

// Schedules the next wave when every kill due so far is in and the current wave is fully out.
// EnemyKilled and the closing tick of SpawnEnemyFun both call it, as either can come last.
void SurvivalModeManager::nextWaveWhenDue() {
  // Reached, not equal: a kill reported twice (a body that touched a kill trigger with two colliders, something
  // else counted) puts the count past the target, and the waves must still go on.
  if (TotalKilled < m_killTarget || !waveAllOut()) return;
  // A wave still in Spawning keeps that state, so that its closing tick or WayGenerations knows it
  // has yet to be ended.
  if (m_waveState == WaveState::Spawned) m_waveState = WaveState::Waiting;
  invoke("WayGenerations", kNextWaveDelay);
}

// One spawner tick. A wave of 3 takes four counted ticks: counts 0, 1 and 2 each spawn an enemy,
// and count 3 only closes the wave.
void SurvivalModeManager::SpawnEnemyFun() {
  // At most six spawned enemies live at once; a tick that finds six is not counted.
  if (spawnedEemies > kMaxAlive - 1) return;
  if (currentWaveSize() < 0) {
    cancelInvoke("SpawnEnemyFun");
    return;
  }
  // A scene without its spawn points or template spawns nothing, rather than indexing past them.
  if (static_cast<int>(GenerationPoints.size()) < kSpawnPointsUsed || EnemyTemplates.empty() || !EnemyTemplates[0]) {
    reportCallbackError(*this, "SpawnEnemyFun", "needs 6 GenerationPoints and an enemy template; nothing spawned");
    return;
  }
  ++m_waveSpawnCount;
  if (m_waveSpawnCount == currentWaveSize()) {
    // Already scheduled when the kills caught up with the last spawn before this tick.
    const bool scheduled = isInvoking("WayGenerations");
    endWave();
    if (scheduled) {
      m_waveState = WaveState::Waiting;
    } else {
      nextWaveWhenDue();
    }
    return;
  }
  const int pick = engine::random().range(0, kSpawnPointsUsed);
  engine::Transform* point = GenerationPoints[static_cast<size_t>(pick)].get();
  if (point == nullptr) {
    reportCallbackError(*this, "SpawnEnemyFun", "GenerationPoints entry " + std::to_string(pick) + " is gone");
    return;
  }
  engine::GameObject& enemy =
      world().instantiate(EnemyTemplates[0], point->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (auto* damage = enemy.getComponent<kit::KitNpcDamage>()) {
    // This binding is how a death reaches EnemyKilled, which alone raises TotalKilled and frees a
    // place under the limit of six.
    if (const engine::Status bound = damage->deathEvent.bind(*this, "EnemyKilled"); !bound)
      engine::logError("SurvivalModeManager: " + bound.message);
  } else {
    engine::logError("SurvivalModeManager: the enemy template has no KitNpcDamage; its death is not counted");
  }
  ++spawnedEemies;
  if (auto* agent = enemy.getComponent<kit::NpcAgent>()) {
    agent->standWatch = false;
    agent->followPlayer = true;
  }
}

void SurvivalModeManager::EnemyKilled() {
  --spawnedEemies;
  ++TotalKilled;
  // While the wave is still in Spawning, waveAllOut stays true after the next one is scheduled, so
  // a further kill would schedule it again without this check.
  if (!isInvoking("WayGenerations")) nextWaveWhenDue();
}

// Freezes the game and offers a revive. The ReviveOffer state makes PausedBtnFun ignore presses,
// so the pause button cannot restart time behind the offer.
void SurvivalModeManager::PlayerDiedFun() {
  if (!requireRefs("PlayerDiedFun", {{"RevivePanel", RevivePanel}})) return;
  world().time().setTimeScale(0.0f);
  setInPlay(false);
  RevivePanel->setActive(true);
  m_state = SurvivalState::ReviveOffer;
}

// Returns false, with nothing changed, when a reference is missing. The time scale is left as it
// is.
bool SurvivalModeManager::PlayerRevived(float hitPoints) {
  if (!requireRefs("PlayerRevived", {{"play", play}, {"RevivePanel", RevivePanel}})) return false;
  play->hitPoints = hitPoints;
  RevivePanel->setActive(false);
  // Back in play with the crosshair and the controls the death hid.
  setInPlay(true);
  // Only a pending offer goes back to Playing; a Failed or Completed match keeps its state.
  if (m_state == SurvivalState::ReviveOffer) m_state = SurvivalState::Playing;
  return true;
}

// Ends the clock and the waves for good. Cancelling alone is not enough: enemies still alive can
// die later and call nextWaveWhenDue, which the Stopped state turns away.
void SurvivalModeManager::stopTheWaves() {
  cancelInvoke("TimerFun");
  cancelInvoke("WayGenerations");
  cancelInvoke("SpawnEnemyFun");
  m_waveState = WaveState::Stopped;
}

// Ends the match as lost and pays for the kills. The reference check comes before any change, so a
// refused call leaves the state open and a later one can still pay.
void SurvivalModeManager::LevelFailedFun() {
  // Paid once: the match is over after the first refusal.
  if (m_state == SurvivalState::Failed) return;
  if (!requireRefs("LevelFailedFun", {{"RevivePanel", RevivePanel}, {"TotalCash", TotalCash}})) return;
  RevivePanel->setActive(false);
  stopTheWaves();
  ChangeToSpecificPanel(kFailedPanel);
  // Must follow ChangeToSpecificPanel, which switches off every entry except the one shown.
  setPanel(kEndBackdrop, true);
  setInPlay(false);
  // The saturating product keeps a huge kill count from overflowing into a wrong payment.
  const int32_t pay = saturatingMultiply(TotalKilled, kCashPerKill);
  TotalCash->text = std::to_string(addCash(pay));
  m_state = SurvivalState::Failed;
  if (AdMediationManager* ads = AdMediationManager::Instance()) ads->ShowVideoInterstitial();
}

// Mirrors the failure ending, but pays no cash and needs no references of its own.
void SurvivalModeManager::LevelCompletedFun() {
  stopTheWaves();
  ChangeToSpecificPanel(kCompletedPanel);
  setPanel(kEndBackdrop, true);
  setInPlay(false);
  m_state = SurvivalState::Completed;
  if (AdMediationManager* ads = AdMediationManager::Instance()) ads->ShowVideoInterstitial();
}

void SurvivalModeManager::PausedBtnFun() {
  // Pause belongs to play: on the revive offer or an end panel, resuming would set time running again.
  if (m_state != SurvivalState::Playing) return;
  m_paused = !m_paused;
  if (m_paused) {
    world().time().setTimeScale(0.0f);
    ChangeToSpecificPanel(kPausePanel);
    setPanel(kEndBackdrop, true);
    setInPlay(false);
  } else {
    world().time().setTimeScale(1.0f);
    ChangeToSpecificPanel(kPlayPanel);
    setPanel(kEndBackdrop, false);
    // Restores the overlay and controls, which ChangeToSpecificPanel has just switched off along
    // with the other entries.
    setInPlay(true);
  }
}

void SurvivalModeManager::setInPlay(bool shown) {
  setPanel(kInPlayOverlay, shown);
  // The controls entry is optional: a shorter list skips it here instead of logging an error on
  // each switch.
  if (LevelPanels.size() > kInPlayControls) setPanel(kInPlayControls, shown);
}

void SurvivalModeManager::setPanel(int n, bool active) {
  setListedPanel(*this, "SurvivalModeManager", LevelPanels, n, active);
}

void SurvivalModeManager::ChangeToSpecificPanel(int n) {
  m_CurrentPanel = n;
  showOnlyListedPanel(*this, "SurvivalModeManager", LevelPanels, n);
}

void SurvivalModeManager::reloadActiveScene() {
  const engine::Scene* active = world().scenes().active();
  // Falls back to the scene this object belongs to when no scene is active.
  world().scenes().load(active != nullptr ? active->buildIndex() : gameObject().scene().buildIndex());
}

void SurvivalModeManager::HomeBtnFun() { world().scenes().load(kMainMenuScene); }

void SurvivalModeManager::NextBtnFun() {
  // Stored before the reload, so the scene starts with the new level number. The saturating add
  // stops at the integer limit.
  Prefs::setInt(keys::kSelectedLevel, saturatingAdd(Prefs::getInt(keys::kSelectedLevel), 1));
  reloadActiveScene();
}

void SurvivalModeManager::ReloadBtnFun() { reloadActiveScene(); }

void SurvivalModeManager::FreeCoinsAdBtnFun() {
  if (!requireRefs("FreeCoinsAdBtnFun", {{"FreeCoinButton", FreeCoinButton}})) return;
  FreeCoinButton->setActive(true);
}

void SurvivalModeManager::backPanelButton() {
  if (engine::GameObject* popup = FreeCoinButton.get()) popup->setActive(false);
}

void SurvivalModeManager::ReviveAdBtnFun() {
  ReviveAdController* revive = gameObject().getComponent<ReviveAdController>();
  // A controller on this same object takes precedence over the shared instance; with neither, the
  // press does nothing.
  if (revive == nullptr) revive = ReviveAdController::Instance();
  if (revive != nullptr) revive->Adbutton();
}

// Runs once a second from start until stopTheWaves cancels it. The value is shown as plain
// seconds, so 75 reads "75".
void SurvivalModeManager::TimerFun() {
  if (!requireRefs("TimerFun", {{"TimerText", TimerText}, {"TotalTime", TotalTime}})) return;
  ++Timer;
  const std::string t = std::to_string(Timer);
  TimerText->text = t;
  TotalTime->text = t;
}

}  // namespace game
