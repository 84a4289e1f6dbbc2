// The mouse in a match window, through SDL's own event queue: a click on the pause button opens the pause panel
// and the gun never hears it; a click beside the HUD fires.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "app/game_app.h"
#include "app/scenes.h"
#include "app/ui_paths.h"
#include "game/flow/level_manager.h"
#include "game/monetisation/weapon_system_controll.h"
#include "game/progress/prefs_keys.h"
#include "platform/ads/ad_sdk_access.h"
#include "platform/ads/local_ad_network.h"
#include "platform/desktop/desktop.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/world.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_weapon.h"
#include "tests/support/process_state.h"

namespace {

using engine::Prefs;

void pushButton(bool down, glm::ivec2 at) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = at.x;
  e.button.y = at.y;
  SDL_PushEvent(&e);
}

void pushMotion(glm::ivec2 at) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = at.x;
  e.motion.y = at.y;
  SDL_PushEvent(&e);
}

void pushKey(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

// Runs a script at the end of every frame; what it pushes is read at the start of the next.
class Script : public engine::System {
 public:
  std::function<void(engine::World&)> onFrame;
  void onDraw(engine::World& world) override {
    if (onFrame) onFrame(world);
  }
};

class PointerWindow : public ::testing::Test {
 protected:
  PointerWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    qvtest::resetProcessState();
    engine::random().reseed(5);
    app::assembleWorld(world, false);
    network = std::make_unique<ads::LocalAdNetwork>(world, ads::LocalAdNetworkDef{});
    ads::useAdSdk(network.get());
    Prefs::setInt(game::keys::kGameMode, game::keys::kModeMission);
    app::addAdManager(world);
    world.scenes().loadNow(app::kGameplayScene);
  }
  ~PointerWindow() override {
    ads::useAdSdk(nullptr);
    network.reset();
    kit::hooks::clear();
    engine::Application::reset();
  }
  engine::World world{engine::WorldDef{40}};
  std::unique_ptr<ads::LocalAdNetwork> network;
};

// Window pixels of the centre of the widget at `path` (the window is not high-density: points are pixels).
std::optional<glm::ivec2> centreOf(engine::World& world, const char* path) {
  auto* ui = world.system<engine::UiSystem>();
  engine::GameObject* go = ui != nullptr ? ui->findPath(path) : nullptr;
  const std::optional<engine::Rect> r = go != nullptr ? ui->rectOf(*go) : std::nullopt;
  if (!r) return std::nullopt;
  const glm::vec2 px = r->center() * ui->scale();
  return glm::ivec2(px);
}

TEST_F(PointerWindow, AClickOnThePauseButtonPausesAndSpendsNoRoundWhileAClickBesideTheHudFires) {
  enum class Step { WaitForGun, FreeMouse, ClickPause, Release, CheckPause, Resume, Aim, Fire, FireUp, Done };
  Step step = Step::WaitForGun;
  int wait = 0;
  int roundsBefore = -1;
  int roundsAfterPauseClick = -1;
  int roundsAfterShot = -1;
  bool pausedByClick = false;
  bool gunHeardThePauseClick = false;
  std::optional<glm::ivec2> pauseAt;
  auto& script = world.addSystem<Script>();
  script.onFrame = [&](engine::World& w) {
    kit::KitWeapon* gun = game::WeaponSystemControll::weaponInHand();
    if (step < Step::Resume && w.input().getKey("Mouse0")) gunHeardThePauseClick = true;
    if (wait > 0) {
      --wait;
      return;
    }
    switch (step) {
      case Step::WaitForGun:
        // The gun set hands out the guns a second after the start; give the draw a moment too.
        if (gun != nullptr && w.time().timeAsDouble() > 2.5) {
          roundsBefore = gun->bulletsLeft;
          pauseAt = centreOf(w, app::ui_path::kPauseBtn);
          step = Step::FreeMouse;
        }
        break;
      case Step::FreeMouse:
        // Where the mouse is captured (a real display), the lock key lets the player reach the HUD.
        if (SDL_GetRelativeMouseMode() == SDL_TRUE) {
          pushKey(SDL_SCANCODE_TAB, true);
          pushKey(SDL_SCANCODE_TAB, false);
        }
        step = Step::ClickPause;
        wait = 2;
        break;
      case Step::ClickPause:
        if (!pauseAt) {
          step = Step::Done;
          break;
        }
        pushMotion(*pauseAt);
        pushButton(true, *pauseAt);
        step = Step::Release;
        wait = 2;
        break;
      case Step::Release:
        pushButton(false, *pauseAt);
        step = Step::CheckPause;
        wait = 3;
        break;
      case Step::CheckPause:
        pausedByClick = game::LevelManager::m_instance && game::LevelManager::m_instance->m_paused &&
                        w.find(app::ui_path::kPausePanel) != nullptr &&
                        w.find(app::ui_path::kPausePanel)->activeInHierarchy();
        roundsAfterPauseClick = gun != nullptr ? gun->bulletsLeft : -1;
        pushKey(SDL_SCANCODE_ESCAPE, true);  // the back key resumes
        pushKey(SDL_SCANCODE_ESCAPE, false);
        step = Step::Resume;
        wait = 3;
        break;
      case Step::Resume:
        step = Step::Aim;
        wait = 10;  // the gun is ready again
        break;
      case Step::Aim: {
        // The middle of the screen holds only the crosshair, which lets presses through.
        const glm::vec2 middle = w.system<engine::UiSystem>()->windowSize() * 0.5f;
        pushMotion(glm::ivec2(middle));
        pushButton(true, glm::ivec2(middle));
        step = Step::FireUp;
        wait = 3;
        break;
      }
      case Step::FireUp: {
        const glm::vec2 middle = w.system<engine::UiSystem>()->windowSize() * 0.5f;
        pushButton(false, glm::ivec2(middle));
        step = Step::Fire;
        wait = 3;
        break;
      }
      case Step::Fire:
        roundsAfterShot = gun != nullptr ? gun->bulletsLeft : -1;
        step = Step::Done;
        break;
      case Step::Done:
        engine::Application::quit();
        break;
    }
  };

  desktop::DesktopDef def;
  def.vsync = false;
  def.resizable = false;
  def.fixedTimestep = true;
  def.maxFrames = 600;
  const desktop::RunResult r = desktop::runWindowed(world, def);
  if (!r.contextMade) GTEST_SKIP() << "no OpenGL 3.3 context: " << r.status.message;
  ASSERT_TRUE(r.status.ok) << r.status.message;
  ASSERT_EQ(step, Step::Done) << "the script did not finish within the frame limit";
  ASSERT_TRUE(pauseAt.has_value());
  ASSERT_GT(roundsBefore, 1);

  EXPECT_TRUE(pausedByClick);
  EXPECT_FALSE(gunHeardThePauseClick);
  EXPECT_EQ(roundsAfterPauseClick, roundsBefore);
  EXPECT_EQ(roundsAfterShot, roundsBefore - 1);
}

}  // namespace
