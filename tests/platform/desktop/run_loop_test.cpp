// The window loop: SDL events reaching Input and the UI, the ways a run ends, stepping and
// screenshots on a key.
#include <SDL.h>

#include <functional>

#include "desktop_fixture.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_system.h"

namespace {

using qvtest::DesktopTest;

// Runs a script each frame, as the window's own events would arrive: events pushed in frame N are
// read by the loop before frame N + 1.
class Script : public engine::Component {
  // Supplies the declaration of staticMethods(), which is defined right after the class.
  QV_COMPONENT(Script)
 public:
  std::function<void(engine::World&, int frame)> onFrame;
  int frame = 0;
  void update() override {
    // Counted up before the call, so scripts see the first frame as 1.
    ++frame;
    if (onFrame) onFrame(world(), frame);
  }
};
const engine::MethodTable& Script::staticMethods() {
  // Built once, on first use, and chained to the base component's table; the script adds no
  // methods of its own.
  static const engine::MethodTable table(&engine::Component::staticMethods());
  return table;
}

void pushKey(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  // SDL copies the event into its queue, so a local variable is enough.
  SDL_PushEvent(&e);
}

// The position matters as well as the button, because the UI decides by it whether the press lands
// on a widget.
void pushButton(bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

// Fixed steps make game time depend only on the number of frames, and maxFrames ends a run whose
// expected stop never comes.
desktop::DesktopDef smallWindow(int maxFrames) {
  desktop::DesktopDef d;
  d.width = 320;
  d.height = 240;
  d.vsync = false;
  d.resizable = false;
  d.fixedTimestep = true;
  d.maxFrames = maxFrames;
  return d;
}

class RunLoop : public DesktopTest {
 protected:
  // The world owns the component, and the scripts capture test variables by reference, so those
  // variables have to outlive the run.
  Script& script(engine::World& world) { return world.createObject("Script").addComponent<Script>(); }
};

TEST_F(RunLoop, KeyboardAndMouseEventsReachInput) {
  engine::World world({40});
  bool sawW = false;
  bool sawClick = false;
  float vertical = 0.0f;
  float mouseX = 0.0f;
  // Starts at a value the test rejects, so a run that never reaches frame 3 fails instead of
  // passing by default.
  float mouseXAfter = 1.0f;
  script(world).onFrame = [&](engine::World& w, int frame) {
    engine::Input& in = w.input();
    if (frame == 1) {
      pushKey(SDL_SCANCODE_W, true);
      pushButton(true, 10, 10);
      // Press and release are queued in the same frame; the click must still show up as a key-down
      // in frame 2.
      pushButton(false, 10, 10);
      SDL_Event m{};
      m.type = SDL_MOUSEMOTION;
      m.motion.xrel = 20;
      SDL_PushEvent(&m);
    }
    if (frame == 2) {
      sawW = in.getKeyDown("W");
      sawClick = in.getKeyDown("Mouse0");
      vertical = in.getAxis("Vertical");
      mouseX = in.getAxis("Mouse X");
    }
    if (frame == 3) mouseXAfter = in.getAxis("Mouse X");
  };
  const desktop::RunResult r = run(world, smallWindow(4));
  // Has to stand in the test body ahead of the checks: without a GL context it skips by returning
  // from the test, and the results would mean nothing.
  QV_REQUIRE_WINDOW(r);
  EXPECT_TRUE(sawW);
  EXPECT_TRUE(sawClick);
  EXPECT_FLOAT_EQ(vertical, 1.0f);
  // 20 pixels of motion at the default sensitivity make 2.0.
  EXPECT_FLOAT_EQ(mouseX, 2.0f);
  EXPECT_FLOAT_EQ(mouseXAfter, 0.0f);
}

TEST_F(RunLoop, AMouseClickOnTheUiIsTheUisAloneAndFreeMotionTurnsNothing) {
  engine::World world({40});
  engine::UiDef ui;
  // The canvas is twice the window in each direction, so one window pixel is two canvas units.
  ui.referenceSize = {640, 480};
  ui.windowSize = {320, 240};
  world.addSystem<engine::UiSystem>(world, ui);
  engine::UiBuilder builder(world.scenes().persistent());
  engine::GameObject& canvas = builder.canvas();
  engine::ButtonDef def;
  // The button covers canvas (40, 40) to (240, 140), which is window (20, 20) to (120, 70).
  def.layout = engine::UiLayout::at(engine::Anchor::TopLeft, {40, 40}, {200, 100});
  engine::Button& button = builder.button(canvas, def);
  int clicks = 0;
  button.onClick.addListener([&] { ++clicks; });
  bool fireOnButton = false;
  bool pointerOnButton = false;
  bool fireBeside = false;
  float look = 0.0f;
  script(world).onFrame = [&](engine::World& w, int frame) {
    const engine::Input& in = w.input();
    // Canvas units are half a pixel: unconverted window positions would land on the other side.
    if (frame == 1) {  // window (25, 25) is canvas (50, 50), inside the button
      pushButton(true, 25, 25);
      SDL_Event m{};
      m.type = SDL_MOUSEMOTION;
      m.motion.x = 30;
      m.motion.y = 25;
      // The pointer moves while the button is held but stays on the widget, at canvas (60, 50), so
      // the release in frame 2 completes the click.
      m.motion.xrel = 20;
      SDL_PushEvent(&m);
    }
    if (frame == 2) {
      fireOnButton = in.getKey("Mouse0");
      pointerOnButton = in.getKey(engine::keys::kPointer);
      look = in.getAxis("Mouse X");
      pushButton(false, 30, 25);
    }
    // The release pushed in frame 2 arrives now. The earlier result is kept with an or, so either
    // a press or a release that leaks to the game fails the test.
    if (frame == 3) fireOnButton = fireOnButton || in.getKeyUp("Mouse0");
    if (frame == 4) {  // window (130, 75) is canvas (260, 150), outside it
      pushButton(true, 130, 75);
      pushButton(false, 130, 75);
    }
    if (frame == 5) fireBeside = in.getKeyDown("Mouse0");
  };
  const desktop::RunResult r = run(world, smallWindow(6));
  QV_REQUIRE_WINDOW(r);
  // The second press, beside the button, must not add to the count.
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(fireOnButton) << "the game never hears a press that the UI took";
  EXPECT_TRUE(pointerOnButton) << "the raw pointer is held wherever it went down";
  EXPECT_EQ(look, 0.0f) << "motion of a free mouse over the UI turns nothing";
  EXPECT_TRUE(fireBeside) << "a press on no widget still reaches the game";
}

TEST_F(RunLoop, ClosingTheWindowOrQuittingEndsTheLoop) {
  {
    engine::World world({40});
    script(world).onFrame = [](engine::World&, int frame) {
      if (frame == 2) {
        SDL_Event q{};
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
      }
    };
    const desktop::RunResult r = run(world, smallWindow(50));
    QV_REQUIRE_WINDOW(r);
    // The quit event is queued during frame 2 and read before frame 3 begins, so only two frames
    // count. Application::quit() below is called inside frame 3, and that frame is still
    // completed.
    EXPECT_EQ(r.frames, 2) << "the close is seen before the third frame steps";
  }
  engine::World world({40});
  script(world).onFrame = [](engine::World&, int frame) {
    if (frame == 3) engine::Application::quit();
  };
  const desktop::RunResult r = run(world, smallWindow(50));
  ASSERT_TRUE(r.status.ok) << r.status.message;
  EXPECT_EQ(r.frames, 3) << "the frame that quits is still drawn";
}

TEST_F(RunLoop, FixedStepsAdvanceGameTimeByTheTargetFrameRate) {
  engine::World world({40});
  const desktop::RunResult r = run(world, smallWindow(8));
  QV_REQUIRE_WINDOW(r);
  EXPECT_EQ(r.frames, 8);
  EXPECT_EQ(world.time().frameCount(), 8u);
  // Eight steps of 1/40 s make 0.2 s.
  EXPECT_NEAR(world.time().timeAsDouble(), 8.0 / 40.0, 1e-9);
}

TEST_F(RunLoop, MeasuredFrameTimesAreCutToTheLimit) {
  engine::World world({40});
  float largest = 0.0f;
  script(world).onFrame = [&](engine::World& w, int) { largest = std::max(largest, w.time().unscaledDeltaTime()); };
  desktop::DesktopDef d = smallWindow(6);
  // Real elapsed time now drives the clock, so the limit has something to cut.
  d.fixedTimestep = false;
  d.maxFrameTime = 0.004;  // below the 1/40 s a capped frame takes
  const desktop::RunResult r = run(world, d);
  QV_REQUIRE_WINDOW(r);
  EXPECT_GT(largest, 0.0f);
  EXPECT_LE(largest, 1.0f / 40.0f + 1e-6f) << "the first frame steps 1 / target";
  // One step of 0.025 s and five of 0.004 s add up to 0.045 s.
  EXPECT_NEAR(world.time().timeAsDouble(), 1.0 / 40.0 + 5 * 0.004, 1e-6) << "the later frames hit the limit";
}

TEST_F(RunLoop, TheScreenshotKeyWritesAPng) {
  engine::World world({40});
  script(world).onFrame = [](engine::World&, int frame) {
    // Pushed in frame 2 and read before frame 3, which leaves two of the four frames to take the
    // picture.
    if (frame == 2) pushKey(SDL_SCANCODE_F12, true);
  };
  desktop::DesktopDef d = smallWindow(4);
  // The fixture makes only dir, so the run has to create the folder "keyed" itself.
  d.screenshotPath = (dir / "keyed" / "shot.png").string();
  const desktop::RunResult r = run(world, d);
  QV_REQUIRE_WINDOW(r);
  // The key is never released in the script, yet holding it gives a single picture.
  ASSERT_EQ(r.screenshots.size(), 1u);
  const qvtest::Png png = qvtest::readPng(d.screenshotPath);
  EXPECT_EQ(png.width, 320);
  EXPECT_EQ(png.height, 240);
  EXPECT_TRUE(engine::LogSink::contains("screenshot: " + d.screenshotPath));
}

TEST_F(RunLoop, ATimedScreenshotWithoutAPathIsAWarningNotAFailure) {
  engine::World world({40});
  desktop::DesktopDef d = smallWindow(3);
  d.screenshotAt = 0.0;
  // Quitting depends on a picture being taken. Without a path there is none, so the run goes on to
  // its limit of 3 frames.
  d.quitAfterScreenshot = true;
  const desktop::RunResult r = run(world, d);
  QV_REQUIRE_WINDOW(r);
  EXPECT_TRUE(r.screenshots.empty());
  EXPECT_EQ(r.frames, 3);
  bool warned = false;
  for (const auto& e : engine::LogSink::entries())
    warned = warned || (e.level == engine::LogLevel::Warning && e.text.find("screenshot") != std::string::npos);
  EXPECT_TRUE(warned);
}

// A capture whose game time stands still (a paused game) is taken after the stall bound with a
// warning that says so, and the run ends instead of waiting for ever.
TEST_F(RunLoop, ATimedScreenshotWhoseGameTimeStandsStillIsTakenAfterTheBoundAndEnds) {
  engine::World world({40});
  // At scale 0 game time stays at 0 and can never reach the 5 s asked for below, which leaves the
  // stall bound as the only way to the picture.
  world.time().setTimeScale(0.0f);
  desktop::DesktopDef d = smallWindow(2000);  // 50 s of frames: far past the bound
  d.screenshotPath = (dir / "late.png").string();
  d.screenshotAt = 5.0;
  d.quitAfterScreenshot = true;
  d.screenshotStallSeconds = 0.3;
  const desktop::RunResult r = run(world, d);
  QV_REQUIRE_WINDOW(r);
  ASSERT_EQ(r.screenshots.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(dir / "late.png"));
  // 200 frames are 5 s at the target rate, well above the 0.3 s bound and far below the 2000
  // frames allowed.
  EXPECT_LT(r.frames, 200) << "ended at the bound, not at the frame limit";
  bool said = false;
  for (const auto& e : engine::LogSink::entries())
    said = said ||
           (e.level == engine::LogLevel::Warning && e.text.find("game time stopped at 0.00 s") != std::string::npos);
  EXPECT_TRUE(said);
}

}  // namespace
