// Boot: the splash reaches the main menu after exactly 2 s of game time; the menu helpers.
#include <gtest/gtest.h>

#include "app/scenes.h"
#include "game/flow/menu_helpers.h"
#include "game/flow/splash.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/world.h"
#include "tests/support/process_state.h"

namespace {

struct BootFixture : ::testing::Test {
  void SetUp() override { qvtest::resetProcessState(); }
};

TEST_F(BootFixture, SplashLoadsTheMainMenuTwoGameSecondsAfterItStartsAndNotBefore) {
  engine::World world({40});
  app::registerScenes(world);
  world.scenes().loadNow(app::kSplashScene);
  world.step();  // the splash starts in this frame
  ASSERT_EQ(engine::LogSink::count("Show Bnr"), 1);
  const double started = world.time().timeAsDouble();
  auto* s = world.findObjectOfType<game::splash>();
  ASSERT_NE(s, nullptr);

  // Frozen time holds the splash.
  world.time().setTimeScale(0.0f);
  world.runSeconds(5.0);
  EXPECT_EQ(world.scenes().active()->buildIndex(), app::kSplashScene);
  world.time().setTimeScale(1.0f);

  int frames = 0;
  while (world.scenes().active()->buildIndex() == app::kSplashScene && frames < 1000) {
    world.step();
    ++frames;
  }
  // The routine resumes in the frame where 2 s have passed; the load completes at the next frame start.
  EXPECT_EQ(frames, 81);
  EXPECT_EQ(world.scenes().active()->name(), "MainMenu");
  EXPECT_GE(world.time().timeAsDouble() - started, 2.0);
  EXPECT_LT(world.time().timeAsDouble() - started, 2.0 + 2 * 0.025 + 1e-9);
}

TEST_F(BootFixture, SplashRoutineCannotBeResumedOnceFinishedNorRestarted) {
  engine::World world({40});
  app::registerScenes(world);
  world.scenes().loadNow(app::kSplashScene);
  world.step();
  const engine::RoutineHandle routine = world.findObjectOfType<game::splash>()->routine;
  EXPECT_TRUE(routine.running());
  EXPECT_NE(routine.restart().message.find("not supported"), std::string::npos);
  world.runSeconds(2.1);
  EXPECT_FALSE(routine.resume().ok);
}

TEST_F(BootFixture, AnalyticsObjectIsCreatedOncePerProcess) {
  engine::World world({40});
  app::registerScenes(world);
  world.scenes().loadNow(app::kSplashScene);
  world.runSeconds(2.2);  // splash -> menu; both scenes carry a DontDestroy
  ASSERT_EQ(world.scenes().active()->name(), "MainMenu");
  world.step();
  EXPECT_EQ(world.findObjectsWithTag("analytics").size(), 1u);
  EXPECT_EQ(engine::LogSink::count("AlreadyGenerated ::::::::"), 1);
  world.scenes().load(app::kMainMenuScene);  // back to the menu again (as Home does)
  world.runFrames(2);
  EXPECT_EQ(world.findObjectsWithTag("analytics").size(), 1u);
  EXPECT_EQ(engine::LogSink::count("AlreadyGenerated ::::::::"), 2);
}

TEST_F(BootFixture, MenuHelpers) {
  engine::World world({40});
  auto& env = world.createObject("env");
  env.setActive(false);
  engine::Prefab loader{"Loader", [&env](engine::GameObject& go) { go.addComponent<game::LoadingEnv>().envv = env; }};
  world.instantiate(loader, {}, engine::math::kIdentity);
  EXPECT_TRUE(env.activeSelf());
  EXPECT_TRUE(engine::LogSink::contains("Hide Bnr"));

  auto& panel = world.createObject("QuitConfirm");
  auto& quit = world.createObject("QuitLogic").addComponent<game::QuitPanel>();
  quit.quitPanel = panel;
  EXPECT_TRUE(quit.callMethod("NotQuitApp"));
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_FALSE(engine::Application::quitRequested());
  EXPECT_TRUE(quit.callMethod("QuitApp"));
  EXPECT_TRUE(engine::Application::quitRequested());

  auto& popup = world.createObject("RatePopup");
  popup.addComponent<game::CloseIT>().callMethod("Close");
  EXPECT_FALSE(popup.activeSelf());

  world.createObject("d").addComponent<game::DontDestroy>().OnButtonPressed(&popup);
  EXPECT_TRUE(engine::LogSink::contains("btn :::::::::::: RatePopup"));

  // A scene field left empty is a scene error: logged where it is used, the game goes on.
  engine::Prefab broken{"Broken", [](engine::GameObject& go) { go.addComponent<game::LoadingEnv>(); }};
  world.instantiate(broken, {}, engine::math::kIdentity);
  EXPECT_EQ(engine::LogSink::count("LoadingEnv.awake on 'Broken(Clone)': missing reference: an object field is not "
                                   "set or its target was destroyed"),
            1);
}

}  // namespace
