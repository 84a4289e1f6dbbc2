// The mission controller in a mission scene built in code: placement, kills and objective, completion and its
// payout and unlock, death and the failed panel with the rate-us prompt, pause, the health warnings, the buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/game/monetisation/mission_rig.h"

namespace {

using engine::LogSink;
using engine::Prefs;
using game::LevelManager;
using qvmission::LevelSetup;
namespace keys = game::keys;

class MissionTest : public qvmission::MissionRig {
 protected:
  MissionTest() { LevelManager::counting = 0; }
  std::string timer() const { return lm->TimerText->text; }
  int completions() const { return LogSink::count("Complete lvl"); }
};

TEST_F(MissionTest, AMissionRunsFromPlacementToOneCompletedPanelThreeSecondsAfterItsConditionHolds) {
  levels = {{1, true}, {3, false}};
  Prefs::setInt(keys::kSelectedLevel, 1);
  Prefs::setInt(keys::kTotalCash, 50);
  open();
  EXPECT_EQ(world.time().targetFrameRate(), 40);
  EXPECT_EQ(LevelManager::m_instance.get(), lm);
  EXPECT_EQ(LevelManager::m_CurrentSelectedLevel, 1);
  EXPECT_TRUE(playerRoot->activeSelf());
  EXPECT_EQ(playerRoot->transform().position(), glm::vec3(2, 0, 0));
  EXPECT_TRUE(levelObjects[1]->activeSelf());
  EXPECT_FALSE(levelObjects[0]->activeSelf());
  EXPECT_TRUE(LogSink::contains("Level 1"));
  EXPECT_EQ(lm->MissionText->text, "Briefing 1");
  EXPECT_EQ(panels(), "0001011");

  // The timer ticks every second; the logic comes on at 2 s, the briefing goes at 4 s.
  seconds(2.05);
  EXPECT_EQ(timer(), "2");
  EXPECT_EQ(lm->TotalTime->text, "2");
  EXPECT_TRUE(lm->Logic->activeSelf());
  EXPECT_TRUE(lm->MissionStatement->activeSelf());
  seconds(2.0);
  EXPECT_FALSE(lm->MissionStatement->activeSelf());

  // Every enemy dead, the objective still open: nothing happens.
  for (int e = 0; e < 3; ++e) kill(1, e);
  world.step();
  EXPECT_EQ(lm->Killed->text, "3");
  EXPECT_EQ(lm->Killed2->text, "3");
  EXPECT_EQ(lm->m_levels[1].No_of_Enemies, 0);
  seconds(5.0);
  EXPECT_EQ(completions(), 0);
  EXPECT_FALSE(lm->m_completeScheduled);

  // The objective arrives through the kit's hook, as a health pickup or an objective prop reports it.
  ASSERT_TRUE(kit::hooks::reportObjective());
  const double reported = now();
  until([&] { return completions() > 0; });
  EXPECT_NEAR(now() - reported, 3.0, 0.06);
  EXPECT_EQ(panels(), "0010100");
  EXPECT_EQ(cash(), 250);
  EXPECT_EQ(lm->TotalCash->text, "250");
  EXPECT_EQ(Prefs::getInt(keys::kLevelUnlocked), 2);
  EXPECT_TRUE(lm->RateUsPanel->activeSelf());
  EXPECT_EQ(lm->m_state, game::MissionState::Completed);

  // The condition still holds, but the panel and the payout come once; the timer has stopped.
  const std::string stopped = timer();
  seconds(5.0);
  EXPECT_EQ(completions(), 1);
  EXPECT_EQ(cash(), 250);
  EXPECT_EQ(timer(), stopped);
}

struct CompletionCase {
  const char* name;
  bool objectiveMet;     // the record's flag at start
  double killAt;         // game s after start
  double objectiveAt;    // game s after start; < 0: never reported
  double completesAt;    // game s after start
  double dieAt = -1.0;   // game s after start the player dies; < 0: never
  double deadFor = 0.0;  // s the revive offer stays up (time stands still) before the revive
};
std::ostream& operator<<(std::ostream& os, const CompletionCase& c) { return os << c.name; }

class CompletionTiming : public MissionTest, public ::testing::WithParamInterface<CompletionCase> {};

// The completion is a named call on game time: it waits out a death on the revive offer and comes 3 s of play
// after the condition held, however long the player stayed dead.
TEST_P(CompletionTiming, CompletesThreeSecondsAfterTheLaterOfTheLastKillAndTheObjective) {
  const CompletionCase& c = GetParam();
  levels = {{2, c.objectiveMet}};
  open();
  const double start = now();
  const double wallStart = world.time().unscaledTimeAsDouble();
  auto wall = [&] { return world.time().unscaledTimeAsDouble() - wallStart; };
  bool killed = false;
  bool reported = false;
  bool died = false;
  bool revived = false;
  double diedAt = 0.0;
  double completed = -1.0;
  double completedWall = -1.0;
  while (wall() < 20.0 && completed < 0) {
    if (!killed && now() - start >= c.killAt) {
      kill(0, 0);
      kill(0, 1);
      killed = true;
    }
    if (!reported && c.objectiveAt >= 0 && now() - start >= c.objectiveAt) {
      lm->LevelObjectiveisCompleted();
      reported = true;
    }
    if (!died && c.dieAt >= 0 && now() - start >= c.dieAt) {
      player->applyDamage(1000.0f);
      died = true;
      diedAt = wall();
    }
    if (died && !revived && wall() - diedAt >= c.deadFor) {
      EXPECT_EQ(completions(), 0);  // nothing completed while the player lay dead
      revive->watchVideotoRevive();
      revived = true;
    }
    world.step();
    if (completions() > 0) {
      completed = now() - start;
      completedWall = wall();
    }
  }
  EXPECT_NEAR(completed, c.completesAt, 0.08) << c.name;
  EXPECT_NEAR(completedWall, c.completesAt + c.deadFor, 0.1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Mission, CompletionTiming,
    ::testing::Values(CompletionCase{"objective met from the start", true, 1.0, -1.0, 4.0},
                      CompletionCase{"objective before the last kill", false, 2.0, 0.5, 5.0},
                      CompletionCase{"objective after the last kill", false, 1.0, 3.0, 6.0},
                      CompletionCase{"player dies during the wait", true, 1.0, -1.0, 4.0, 2.0, 5.0},
                      CompletionCase{"player dies just before it is due", true, 1.0, -1.0, 4.0, 3.9, 2.0}),
    [](const auto& param) {
      std::string n = param.param.name;
      std::replace(n.begin(), n.end(), ' ', '_');
      return n;
    });

TEST_F(MissionTest, UnlockRulesForANewMissionAndAReplayAndNextAndRetryReloadTheScene) {
  levels = std::vector<LevelSetup>(8, {1, true});
  Prefs::setInt(keys::kLevelUnlocked, 5);
  Prefs::setInt(keys::kSelectedLevel, 5);
  open();
  kill(5, 0);
  seconds(3.1);
  ASSERT_EQ(completions(), 1);
  EXPECT_EQ(Prefs::getInt(keys::kLevelUnlocked), 6);
  EXPECT_EQ(cash(), 200);

  // A replay of mission 2 pays but unlocks nothing. Retry reloads the scene, which rebuilds the records.
  Prefs::setInt(keys::kSelectedLevel, 2);
  ASSERT_TRUE(lm->callMethod("ReloadBtnFun"));
  reloadLoaded();
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(LevelManager::m_CurrentSelectedLevel, 2);
  EXPECT_EQ(lm->m_killed, 0);
  kill(2, 0);
  seconds(3.1);
  EXPECT_EQ(completions(), 2);
  EXPECT_EQ(Prefs::getInt(keys::kLevelUnlocked), 6);
  EXPECT_EQ(cash(), 400);

  // Next stores the following mission and plays it.
  ASSERT_TRUE(lm->callMethod("NextBtnFun"));
  EXPECT_EQ(Prefs::getInt(keys::kSelectedLevel), 3);
  reloadLoaded();
  EXPECT_EQ(builds, 3);
  EXPECT_EQ(LevelManager::m_CurrentSelectedLevel, 3);
  EXPECT_TRUE(levelObjects[3]->activeSelf());
}

TEST_F(MissionTest, NextAfterTheLastMissionReplaysTheLastMission) {
  levels = std::vector<LevelSetup>(3, {1, true});
  Prefs::setInt(keys::kSelectedLevel, 2);
  Prefs::setInt(keys::kLevelUnlocked, 2);
  open();
  kill(2, 0);
  seconds(3.1);
  EXPECT_EQ(Prefs::getInt(keys::kLevelUnlocked), 3);
  lm->NextBtnFun();
  EXPECT_EQ(Prefs::getInt(keys::kSelectedLevel), 2);
  reloadLoaded();
  EXPECT_EQ(LevelManager::m_CurrentSelectedLevel, 2);
  EXPECT_TRUE(levelObjects[2]->activeSelf());
}

struct TamperCase {
  int stored;
  int plays;
  int unlockedAfter;
};
std::ostream& operator<<(std::ostream& os, const TamperCase& c) { return os << "SelectedLevel " << c.stored; }

class TamperedSelection : public MissionTest, public ::testing::WithParamInterface<TamperCase> {};

TEST_P(TamperedSelection, AnOutOfRangeSelectedLevelIsClampedIntoTheLevels) {
  const TamperCase& c = GetParam();
  levels = std::vector<LevelSetup>(3, {1, true});
  Prefs::setInt(keys::kSelectedLevel, c.stored);
  open();
  EXPECT_EQ(LevelManager::m_CurrentSelectedLevel, c.plays);
  EXPECT_TRUE(levelObjects[static_cast<size_t>(c.plays)]->activeSelf());
  EXPECT_EQ(lm->MissionText->text, "Briefing " + std::to_string(c.plays));
  EXPECT_TRUE(LogSink::contains("LevelManager: SelectedLevel " + std::to_string(c.stored) +
                                " is outside missions 0..2; playing mission " + std::to_string(c.plays)));
  kill(c.plays, 0);
  seconds(3.1);
  EXPECT_EQ(completions(), 1);
  EXPECT_EQ(Prefs::getInt(keys::kLevelUnlocked), c.unlockedAfter);
}

INSTANTIATE_TEST_SUITE_P(Mission, TamperedSelection,
                         ::testing::Values(TamperCase{-4, 0, 1}, TamperCase{99, 2, 3}, TamperCase{3, 2, 3}));

TEST_F(MissionTest, AScenewithoutLevelsLogsAndKeepsRunning) {
  levels = {};
  open();
  EXPECT_TRUE(LogSink::contains("LevelManager: the scene has no mission levels"));
  lm->EnemyKilled();
  lm->LevelObjectiveisCompleted();
  seconds(5.0);
  EXPECT_EQ(lm->m_killed, 1);
  EXPECT_EQ(completions(), 0);
  EXPECT_EQ(timer(), "5");
}

// A scene field left empty is a scene error. The callback that needs it checks it first and does none of
// its work (no payout without its panel, no stopped time without the revive offer), logging the gap once
// however often it runs.
TEST_F(MissionTest, ACallbackMissingASceneReferenceDoesNoneOfItsWorkAndSaysSoOnce) {
  struct Case {
    const char* name;
    std::function<void(LevelManager&)> clear;
    std::function<void(LevelManager&)> call;
    const char* callback;
    const char* missing;
  };
  const std::vector<Case> cases = {
      {"update without Killed2", [](LevelManager& m) { m.Killed2 = nullptr; }, [](LevelManager&) {}, "update",
       "Killed2"},
      {"completion without the rate-us panel", [](LevelManager& m) { m.RateUsPanel = nullptr; },
       [](LevelManager& m) { m.LevelCompletedFun(); }, "LevelCompletedFun", "RateUsPanel"},
      {"death without the revive panel", [](LevelManager& m) { m.RevivePanel = nullptr; },
       [](LevelManager& m) { m.PlayerDiedFun(); }, "PlayerDiedFun", "RevivePanel"},
      {"timer without its end-panel text", [](LevelManager& m) { m.TotalTime = nullptr; }, [](LevelManager&) {},
       "TimerFun", "TotalTime"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogSink::clear();
    Prefs::resetInMemory();
    open();
    seconds(1.05);
    const std::string before = panels();
    const int timerBefore = lm->Timer;
    player->hitPoints = 40.0f;  // the health bar would follow, and both warnings would sound
    c.clear(*lm);
    for (int i = 0; i < 3; ++i) c.call(*lm);
    seconds(2.0);
    EXPECT_EQ(LogSink::count("LevelManager." + std::string(c.callback) + " on '" + lm->gameObject().name +
                             "': missing " + c.missing + "; skipped"),
              1);
    EXPECT_EQ(panels(), before);
    EXPECT_EQ(cash(), 0);
    EXPECT_EQ(Prefs::getInt(keys::kLevelUnlocked), 0);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1.0f);
    if (std::string(c.name).starts_with("update")) {
      EXPECT_EQ(lm->Health->value(), 100.0f);
      EXPECT_FALSE(lm->m_hurtSoundPlayed);
    }
    if (std::string(c.name).starts_with("timer")) {
      EXPECT_EQ(lm->Timer, timerBefore);
    }
  }
}

TEST_F(MissionTest, MoreDeathsThanTheEnemyCountDriveItBelowZeroAndTheLevelNeverCompletes) {
  levels = {{3, true}};
  open();
  lm->m_levels[0].No_of_Enemies = 2;       // a level whose count is lower than its enemies
  for (int e = 0; e < 3; ++e) kill(0, e);  // all three in one frame: the count goes 2 → −1 before a check
  seconds(10.0);
  EXPECT_EQ(lm->m_levels[0].No_of_Enemies, -1);
  EXPECT_EQ(lm->m_killed, 3);
  EXPECT_EQ(lm->Killed->text, "3");
  EXPECT_EQ(completions(), 0);
  EXPECT_FALSE(lm->m_completeScheduled);
}

TEST_F(MissionTest, DeathOffersTheReviveARefusalEndsInTheFailedPanelAndEveryThirdFailurePromptsARating) {
  for (int failure = 1; failure <= 6; ++failure) {
    if (failure == 1) {
      open();
    } else {
      ASSERT_TRUE(lm->callMethod("ReloadBtnFun"));
      reloadLoaded();
      world.step();  // the player kit's start puts time back to 1
    }
    ASSERT_EQ(world.time().timeScale(), 1.0f) << failure;
    seconds(1.5);
    player->applyDamage(150.0f);  // the kit's death routine calls the controller's PlayerDiedFun
    EXPECT_EQ(world.time().timeScale(), 0.0f);
    EXPECT_TRUE(lm->RevivePanel->activeSelf());
    EXPECT_FALSE(playerRoot->activeSelf());
    EXPECT_EQ(panels(), "0001010");
    EXPECT_EQ(lm->m_state, game::MissionState::ReviveOffer);

    // The back key does not pause (and so cannot resume time) on the revive offer.
    world.input().tapKey(engine::keys::kEscape);
    world.runFrames(3);
    EXPECT_FALSE(lm->m_paused);
    EXPECT_EQ(world.time().timeScale(), 0.0f);

    const std::string timeAtDeath = timer();
    ASSERT_TRUE(lm->callMethod("LevelFailedFun"));  // the revive panel's refusal
    EXPECT_TRUE(playerRoot->activeSelf());
    EXPECT_FALSE(lm->RevivePanel->activeSelf());
    EXPECT_EQ(panels(), "0100100");
    EXPECT_EQ(LevelManager::m_CurrentPanel, LevelManager::kFailedPanel);
    EXPECT_EQ(lm->RateUsPanel->activeSelf(), failure == 3 || failure == 6) << "failure " << failure;
    EXPECT_EQ(LevelManager::counting, failure % 3);
    seconds(3.0);
    EXPECT_EQ(timer(), timeAtDeath);
    EXPECT_EQ(cash(), 0);
    EXPECT_EQ(completions(), 0);
  }
}

TEST_F(MissionTest, PauseFreezesTheTimerAndTheScheduledCallsUntilItIsLeft) {
  open();
  seconds(2.5);
  EXPECT_EQ(timer(), "2");
  world.input().tapKey(engine::keys::kEscape);  // the device back key, released the next frame
  world.runFrames(2);
  ASSERT_TRUE(lm->m_paused);
  EXPECT_EQ(world.time().timeScale(), 0.0f);
  EXPECT_EQ(panels(), "1000100");
  EXPECT_EQ(LevelManager::m_CurrentPanel, LevelManager::kPausePanel);

  seconds(5.0);
  EXPECT_EQ(timer(), "2");
  EXPECT_TRUE(lm->MissionStatement->activeSelf());  // due at 4 s of game time, which has not come

  ASSERT_TRUE(lm->callMethod("PausedBtnFun"));  // the pause panel's resume button
  EXPECT_FALSE(lm->m_paused);
  EXPECT_EQ(world.time().timeScale(), 1.0f);
  EXPECT_EQ(panels(), "0001011");
  seconds(0.6);
  EXPECT_EQ(timer(), "3");
  seconds(1.0);
  EXPECT_FALSE(lm->MissionStatement->activeSelf());
}

TEST_F(MissionTest, TheHurtAndLowHealthSoundsPlayOncePerMatchAndTheHealthBarFollowsTheHitPoints) {
  open();
  world.step();
  EXPECT_FALSE(hurtSound->isPlaying());
  player->applyDamage(10.0f);
  world.step();
  EXPECT_EQ(lm->Health->value(), 90.0f);
  EXPECT_TRUE(hurtSound->isPlaying());
  EXPECT_FALSE(lowHealthSound->isPlaying());
  seconds(1.0);
  const float played = hurtSound->time();
  EXPECT_GT(played, 0.9f);

  // Healed and hurt again: the sound is not started over.
  player->heal(50.0f);
  world.step();
  EXPECT_EQ(lm->Health->value(), 100.0f);
  player->applyDamage(5.0f);
  world.step();
  EXPECT_GT(hurtSound->time(), played);
  EXPECT_FALSE(lowHealthSound->isPlaying());

  player->applyDamage(30.0f);  // 65: below 80
  world.step();
  EXPECT_EQ(lm->Health->value(), 65.0f);
  EXPECT_TRUE(lowHealthSound->isPlaying());
  seconds(1.0);
  const float low = lowHealthSound->time();
  player->applyDamage(10.0f);
  world.step();
  EXPECT_GT(lowHealthSound->time(), low);
  EXPECT_TRUE(lm->m_hurtSoundPlayed);
  EXPECT_TRUE(lm->m_lowHealthSoundPlayed);
}

TEST_F(MissionTest, TheAmmunitionTextShowsTheWeaponInHandOnceTheGunSetHasEquippedIt) {
  open();
  lm->bulletTxt->text = "-";
  seconds(0.9);
  EXPECT_EQ(lm->bulletTxt->text, "-");  // nothing in hand yet
  seconds(0.2);
  kit::KitWeapon& gun = weapon(qvmission::kGunsIndexs[0]);
  gun.bulletsLeft = 17;
  gun.ammo = 42;
  world.step();
  EXPECT_EQ(lm->bulletTxt->text, "17/42");
}

TEST_F(MissionTest, HomeRateUsPrivacyAndTheFreeCoinsPanel) {
  engine::Application::setIdentifier("com.example.quorvane");
  open();
  lm->RateUs();
  lm->privacyPolicy();
  ASSERT_EQ(engine::Application::openedUrls().size(), 2u);
  EXPECT_EQ(engine::Application::openedUrls()[0], "https://play.google.com/store/apps/details?id=com.example.quorvane");
  EXPECT_EQ(engine::Application::openedUrls()[1], engine::Settings::current().getText(engine::setting::kPrivacyUrl));

  lm->FreeCoinsAdBtnFun();
  EXPECT_TRUE(lm->FreeCoinButton->activeSelf());
  lm->backPanelButton();
  EXPECT_FALSE(lm->FreeCoinButton->activeSelf());
  lm->ratePanelClose();

  lm->ChangeToSpecificPanel(9);  // no such panel: every panel goes, and the log says why
  EXPECT_EQ(panels(), "0000000");
  EXPECT_TRUE(LogSink::contains("LevelManager: no panel 9 in LevelPanels"));

  lm->HomeBtnFun();  // no ad manager in this run: the banner request is skipped
  world.step();
  EXPECT_EQ(world.scenes().active()->name(), "MainMenu");
  EXPECT_FALSE(LevelManager::m_instance);
}

TEST_F(MissionTest, TheCompletedPanelIsFollowedByAnInterstitialAndHomeAsksForTheBanner) {
  withAds(ads::Viewer::Watch);
  open();
  seconds(1.0);  // the ads have loaded
  net->clearCallLog();
  kill(0, 0);
  seconds(3.1);
  ASSERT_EQ(completions(), 1);
  const auto asked = [&](const std::string& call) {
    return std::count(net->callLog().begin(), net->callLog().end(), call);
  };
  EXPECT_EQ(asked("showVideoInterstitial default"), 0);
  seconds(2.0);
  EXPECT_EQ(asked("showVideoInterstitial default"), 1);

  net->clearCallLog();
  lm->HomeBtnFun();
  EXPECT_EQ(asked("showBanner top default"), 1);
}

TEST_F(MissionTest, TheFailedPanelIsNotFollowedByAnInterstitialWhileTimeStandsStill) {
  withAds(ads::Viewer::Watch);
  open();
  seconds(1.0);
  net->clearCallLog();
  player->applyDamage(200.0f);
  lm->LevelFailedFun();
  seconds(5.0);
  EXPECT_EQ(std::count(net->callLog().begin(), net->callLog().end(), "showVideoInterstitial default"), 0);
}

}  // namespace
