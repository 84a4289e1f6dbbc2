// The survival controller in a scene built in code: the ride, the wave timing and sizes, the six-alive rule, the
// kill count and its stall, pause, death and the paid failure, the end buttons.
#include <gtest/gtest.h>

#include <map>

#include "tests/game/flow/survival_rig.h"

namespace {

using game::SurvivalModeManager;
using qvsurvival::SurvivalRig;
namespace keys = game::keys;

class Survival : public SurvivalRig {
 protected:
  // Kills every spawned enemy as soon as it exists, for `s` seconds.
  void killAsTheyCome(double s) {
    const double end = now() + s;
    while (now() < end - 1e-9) {
      world.step();
      killAll();
    }
  }
};

TEST_F(Survival, ThePlayerRidesTheVehicleAndCannotWalkOffIt) {
  open();
  EXPECT_EQ(world.time().targetFrameRate(), 40);
  EXPECT_EQ(SurvivalModeManager::m_instance.get(), sm);
  EXPECT_EQ(playerRoot->transform().parent(), &car->transform());
  EXPECT_TRUE(motor->enabled());
  seconds(1.0);
  EXPECT_EQ(playerRoot->transform().localPosition(), SurvivalModeManager::kRidePosition);
  EXPECT_FALSE(motor->enabled());
  // The vehicle goes round its route and takes the player along.
  const glm::vec3 before = playerRoot->transform().position();
  seconds(2.0);
  EXPECT_NEAR(glm::distance(playerRoot->transform().position(), before), 6.0f, 0.2f);
  EXPECT_EQ(playerRoot->transform().localPosition(), SurvivalModeManager::kRidePosition);
  EXPECT_NEAR(car->distanceDriven, 9.0f, 0.1f);
  seconds(64.0 / 3.0);  // one lap of the 64 m square
  EXPECT_EQ(car->laps, 1);
}

TEST_F(Survival, TheFirstEnemyComesSevenSecondsInAndTheRestOfTheWaveEveryHalfSecond) {
  open();
  seconds(6.95);
  EXPECT_EQ(spawnedCount(), 0);
  EXPECT_EQ(sm->m_wavesStarted, 1);  // the wave started at 5 s
  EXPECT_EQ(sm->m_killTarget, 3);
  seconds(1.1);
  ASSERT_EQ(spawnedCount(), 3);
  EXPECT_NEAR(spawnTimes[0] - spawnTimes.front(), 0.0, 1e-9);
  EXPECT_NEAR(spawnTimes[0], 7.0, 0.026);
  EXPECT_NEAR(spawnTimes[1] - spawnTimes[0], 0.5, 1e-3);
  EXPECT_NEAR(spawnTimes[2] - spawnTimes[1], 0.5, 1e-3);
  // Spawned at one of the first six points, upright, following the player rather than standing guard.
  const std::vector<glm::vec3> points = qvsurvival::spawnPoints();
  for (auto& ref : spawned) {
    const glm::vec3 at = ref->transform().position();
    bool onAPoint = false;
    for (int i = 0; i < SurvivalModeManager::kSpawnPointsUsed; ++i) onAPoint |= glm::distance(at, points[i]) < 1e-3f;
    EXPECT_TRUE(onAPoint);
    const auto* agent = ref->gameObject().getComponent<kit::NpcAgent>();
    EXPECT_FALSE(agent->standWatch);
    EXPECT_TRUE(agent->followPlayer);
  }
  seconds(5.0);
  EXPECT_EQ(spawnedCount(), 3) << "the wave is spent; the next waits for the kills";
  EXPECT_EQ(sm->m_waveSpawnCount, -1);
}

TEST_F(Survival, WavesRunThroughTheTableThenRepeatItsLastThree) {
  open();
  killAsTheyCome(140.0);
  std::map<int, int> perWave;
  for (int w : spawnWave) ++perWave[w];
  const std::vector<int> expected = {3, 5, 8, 10, 5, 8, 10, 5};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(perWave[static_cast<int>(i) + 1], expected[i]) << i;
  EXPECT_EQ(sm->TotalKilled, spawnedCount());
}

TEST_F(Survival, SixAliveStallTheTickCountUntilOneDies) {
  waves = {10, 3, 3};
  open();
  seconds(7.0 + 0.5 * 5 + 0.01);
  ASSERT_EQ(spawnedCount(), 6);
  EXPECT_EQ(sm->m_waveSpawnCount, 5);
  seconds(10.0);
  EXPECT_EQ(spawnedCount(), 6);
  EXPECT_EQ(sm->m_waveSpawnCount, 5) << "ticks that find six alive are not counted";
  alive()[2]->Die();
  seconds(0.5);
  EXPECT_EQ(spawnedCount(), 7);
  EXPECT_EQ(sm->m_waveSpawnCount, 6);
  EXPECT_EQ(sm->spawnedEemies, 6);
}

TEST_F(Survival, TheNextWaveStartsASecondAfterTheLastKillAndItsFirstEnemyTwoSecondsLater) {
  open();
  seconds(8.1);
  ASSERT_EQ(spawnedCount(), 3);
  alive()[0]->Die();
  alive()[0]->Die();
  seconds(3.0);
  EXPECT_EQ(sm->m_wavesStarted, 1);
  const double lastKill = now();
  alive()[0]->Die();
  seconds(0.975);
  EXPECT_EQ(sm->m_wavesStarted, 1);
  seconds(0.05);
  EXPECT_EQ(sm->m_wavesStarted, 2);
  EXPECT_EQ(sm->m_killTarget, 8);
  seconds(2.5);
  ASSERT_EQ(spawnedCount(), 5);
  EXPECT_NEAR(spawnTimes[3] - lastKill, 3.0, 0.03);
}

// A count that passes the target (a kill reported twice, something that is not a spawned enemy counted) or a wave
// with no enemies would leave the match without enemies for ever if the next wave waited for the count to equal
// the target: it waits for the count to reach it.
TEST_F(Survival, ACountPastTheTargetOrAnEmptyWaveDoesNotStopTheWaves) {
  struct Case {
    const char* name;
    std::vector<int> waves;
    bool extraReport;  // one report that is not a spawned enemy's death, during the wait after wave 1
  };
  for (const Case& c : {Case{"a stranger counted", {3, 1, 2}, true}, Case{"an empty wave", {3, 0, 2}, false}}) {
    SCOPED_TRACE(c.name);
    waves = c.waves;
    open();
    killAsTheyCome(8.6);
    ASSERT_EQ(sm->TotalKilled, 3);
    ASSERT_EQ(sm->m_waveState, game::WaveState::Waiting);
    if (c.extraReport) sm->EnemyKilled();
    killAsTheyCome(30.0);
    EXPECT_GE(sm->m_wavesStarted, 5);
    EXPECT_GT(spawnedCount(), 3 + 2);
  }
  // A kill reported twice in the middle of a wave: the next waves come one kill early, and keep coming.
  waves = {3, 5, 8, 10};
  open();
  seconds(7.05);
  ASSERT_EQ(spawnedCount(), 1);
  alive()[0]->Die();
  sm->EnemyKilled();
  killAsTheyCome(60.0);
  EXPECT_GE(sm->m_wavesStarted, 5);
  EXPECT_EQ(sm->TotalKilled, spawnedCount() + 1);
}

TEST_F(Survival, PauseFreezesTheTimerAndTheSpawnerAndResumingGoesOn) {
  open();
  seconds(7.2);
  ASSERT_EQ(spawnedCount(), 1);
  const std::string timer = sm->TimerText->text;
  sm->PausedBtnFun();
  EXPECT_TRUE(sm->m_paused);
  EXPECT_EQ(world.time().timeScale(), 0.0f);
  EXPECT_EQ(panels(), "100010");
  const glm::vec3 carAt = car->transform().position();
  seconds(5.0);
  EXPECT_EQ(spawnedCount(), 1);
  EXPECT_EQ(sm->TimerText->text, timer);
  EXPECT_EQ(car->transform().position(), carAt);
  // The back key resumes, as the pause button does.
  world.input().tapKey(engine::keys::kEscape);
  world.runFrames(2);
  EXPECT_FALSE(sm->m_paused);
  EXPECT_EQ(world.time().timeScale(), 1.0f);
  EXPECT_EQ(panels(), "000101");
  seconds(1.0);
  EXPECT_EQ(spawnedCount(), 3);
  EXPECT_NE(sm->TimerText->text, timer);
}

TEST_F(Survival, DeathStopsTimeAndARefusalPaysTenPerKillOnce) {
  engine::Prefs::setInt(keys::kTotalCash, 30);
  waves = {17, 5, 5};
  open();
  killAsTheyCome(7.0 + 0.5 * 17);
  ASSERT_EQ(sm->TotalKilled, 17);
  seconds(0.5);
  player->applyDamage(150.0f);  // the kit's death routine calls PlayerDiedFun
  EXPECT_EQ(world.time().timeScale(), 0.0f);
  EXPECT_TRUE(sm->RevivePanel->activeSelf());
  EXPECT_EQ(panels(), "000100");
  EXPECT_EQ(sm->m_state, game::SurvivalState::ReviveOffer);
  // No pause over the revive offer.
  sm->PausedBtnFun();
  EXPECT_FALSE(sm->m_paused);

  sm->LevelFailedFun();
  EXPECT_FALSE(sm->RevivePanel->activeSelf());
  EXPECT_EQ(panels(), "010010");
  EXPECT_EQ(cash(), 30 + 170);
  EXPECT_EQ(sm->TotalCash->text, "200");
  EXPECT_FALSE(sm->isInvoking("TimerFun"));
  EXPECT_FALSE(sm->isInvoking("WayGenerations"));
  EXPECT_FALSE(sm->isInvoking("SpawnEnemyFun"));
  sm->LevelFailedFun();
  EXPECT_EQ(cash(), 200) << "paid once";
}

TEST_F(Survival, AReviveBringsThePlayerBackWithItsCrosshairAndControls) {
  open();
  seconds(7.2);
  player->applyDamage(150.0f);
  ASSERT_EQ(world.time().timeScale(), 0.0f);
  seconds(3.0);
  const int spawnedAtDeath = spawnedCount();
  ASSERT_EQ(spawnedAtDeath, 1) << "nothing spawns while time stands";
  revive->watchVideotoRevive();
  EXPECT_EQ(world.time().timeScale(), 1.0f);
  EXPECT_EQ(player->hitPoints, 100.0f);
  EXPECT_FALSE(sm->RevivePanel->activeSelf());
  EXPECT_TRUE(playerRoot->activeSelf());
  EXPECT_EQ(panels(), "000101") << "the in-play overlay back, with nothing else";
  EXPECT_EQ(sm->m_state, game::SurvivalState::Playing);
  seconds(1.0);
  EXPECT_GT(spawnedCount(), spawnedAtDeath) << "the waves go on where they stood";
}

TEST_F(Survival, TheEndButtonsLoadTheMenuOrThisSceneAgain) {
  open();
  sm->HomeBtnFun();
  world.step();
  EXPECT_EQ(world.scenes().active()->buildIndex(), 1);
  EXPECT_EQ(SurvivalModeManager::m_instance.get(), nullptr);
  open();
  engine::Prefs::setInt(keys::kSelectedLevel, 4);
  sm->NextBtnFun();
  world.step();
  world.step();
  EXPECT_EQ(engine::Prefs::getInt(keys::kSelectedLevel), 5);
  EXPECT_EQ(world.scenes().active()->buildIndex(), 2);
  EXPECT_EQ(SurvivalModeManager::m_instance.get(), sm) << "the new scene's controller";
  sm->ReloadBtnFun();
  world.step();
  world.step();
  EXPECT_EQ(world.scenes().active()->buildIndex(), 2);
  EXPECT_EQ(engine::Prefs::getInt(keys::kSelectedLevel), 5);
}

TEST_F(Survival, TheHudShowsHealthKillsTimeAndTheWave) {
  open();
  killAsTheyCome(8.5);
  player->applyDamage(30.0f);
  frames(1);
  EXPECT_EQ(sm->Killed->text, "3");
  EXPECT_EQ(sm->Killed2->text, "3");
  EXPECT_EQ(sm->TimerText->text, "8");
  EXPECT_EQ(sm->TotalTime->text, "8");
  EXPECT_FLOAT_EQ(sm->Health->value(), player->hitPoints);
  EXPECT_EQ(sm->WaveText->text, "WAVE 1");
}

TEST_F(Survival, AFreeCoinsPressOpensThePopup) {
  open();
  sm->FreeCoinsAdBtnFun();
  EXPECT_TRUE(freeCoins->activeSelf());
  sm->backPanelButton();
  EXPECT_FALSE(freeCoins->activeSelf());
}

TEST_F(Survival, AWaveTableOrSpawnPointsTooShortSpawnNothingRatherThanIndexPastThem) {
  waves = {2};
  open();
  sm->GenerationPoints.resize(3);
  killAsTheyCome(20.0);
  EXPECT_EQ(spawnedCount(), 0);
  EXPECT_EQ(sm->m_wavesStarted, 1);
  bool reported = false;
  for (const std::string& line : engine::LogSink::lines())
    reported |= line.find("needs 6 GenerationPoints") != std::string::npos;
  EXPECT_TRUE(reported);
}

}  // namespace
