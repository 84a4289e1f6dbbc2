// SDL events into engine::Input: key names, held keys and edges, axes, mouse deltas per frame.
#include <gtest/gtest.h>

#include "platform/desktop/input_feeder.h"
#include "platform/engine/core/input.h"

namespace {

// Feeds hand-made SDL events to the InputFeeder and reads the outcome from engine::Input, with no
// window or SDL event queue involved. Small builders fill in the event fields the tests need. A
// frame has a fixed order: handle() takes the events, apply() passes their result to the Input,
// and beginFrame() makes it current, after which keys and axes can be asked. The feeder and the
// Input both carry state from one frame to the next, so each step of a test builds on the keys
// left held by the steps before it.
SDL_Event key(SDL_Scancode code, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event button(Uint8 b, bool down, int x = 0, int y = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = b;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// x and y are the pointer's position counted from the top-left, dx and dy the movement since the
// last event; the feeder uses the two for different things.
SDL_Event motion(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

SDL_Event wheel(float y, bool flipped = false) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.preciseY = y;
  // The whole-number field drops the fraction, as in 0.5 becoming 0; preciseY keeps it.
  e.wheel.y = static_cast<Sint32>(y);
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  return e;
}

struct NameCase {
  SDL_Scancode code;
  const char* name;
};

TEST(KeyNames, GameKeysHaveTheirEngineNames) {
  const NameCase cases[] = {{SDL_SCANCODE_W, "W"},
                            {SDL_SCANCODE_A, "A"},
                            {SDL_SCANCODE_S, "S"},
                            {SDL_SCANCODE_D, "D"},
                            {SDL_SCANCODE_SPACE, "Space"},
                            {SDL_SCANCODE_LSHIFT, "LeftShift"},
                            {SDL_SCANCODE_LCTRL, "LeftControl"},
                            {SDL_SCANCODE_C, "C"},
                            {SDL_SCANCODE_Q, "Q"},
                            {SDL_SCANCODE_E, "E"},
                            {SDL_SCANCODE_R, "R"},
                            {SDL_SCANCODE_G, "G"},
                            {SDL_SCANCODE_F, "F"},
                            {SDL_SCANCODE_V, "V"},
                            {SDL_SCANCODE_ESCAPE, "Escape"},
                            {SDL_SCANCODE_1, "Alpha1"},
                            {SDL_SCANCODE_0, "Alpha0"},
                            {SDL_SCANCODE_F12, "F12"},
                            {SDL_SCANCODE_UP, "UpArrow"},
                            {SDL_SCANCODE_KP_5, ""}};
  // An empty name, as for the keypad 5, means the engine has no name for that key.
  for (const NameCase& c : cases) EXPECT_EQ(desktop::keyName(c.code), c.name) << SDL_GetScancodeName(c.code);
  EXPECT_EQ(desktop::mouseButtonName(SDL_BUTTON_LEFT), "Mouse0");
  EXPECT_EQ(desktop::mouseButtonName(SDL_BUTTON_RIGHT), "Mouse1");
  EXPECT_EQ(desktop::mouseButtonName(SDL_BUTTON_X1), "");
}

class Feeder : public ::testing::Test {
 protected:
  // One front-end frame: events, then the world's frame start.
  void frame(std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) feeder.handle(e);
    // 240 is the window height, needed to turn SDL's y from the top into the engine's y from the
    // bottom.
    feeder.apply(input, 240.0f);
    input.beginFrame();
  }
  // The two factors scale mouse motion and wheel steps, so 10 pixels or 10 notches give an axis
  // value of 1.
  desktop::InputFeeder feeder{0.1f, 0.1f};
  engine::Input input;
};

TEST_F(Feeder, HeldKeysHaveEdgesAndDriveTheMoveAxes) {
  frame({key(SDL_SCANCODE_W, true), key(SDL_SCANCODE_D, true)});
  EXPECT_TRUE(input.getKeyDown("W"));
  EXPECT_TRUE(input.getKey("D"));
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 1.0f);
  // D gets no new event here but is still held from the first frame, which is why pressing A
  // brings the axis to 0.
  frame({key(SDL_SCANCODE_W, true, /*repeat=*/true), key(SDL_SCANCODE_A, true)});
  EXPECT_TRUE(input.getKey("W"));
  EXPECT_FALSE(input.getKeyDown("W")) << "auto-repeat is not a new press";
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.0f) << "A and D cancel";
  // With D released, the A pressed a frame earlier is left alone and pulls the axis to -1.
  frame({key(SDL_SCANCODE_W, false), key(SDL_SCANCODE_D, false), key(SDL_SCANCODE_S, true)});
  EXPECT_TRUE(input.getKeyUp("W"));
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), -1.0f);
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), -1.0f);
  frame({key(SDL_SCANCODE_UP, true), key(SDL_SCANCODE_S, false)});
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 1.0f) << "the arrows move too";
}

TEST_F(Feeder, APressAndReleaseWithinOneFrameStillCounts) {
  frame({button(SDL_BUTTON_LEFT, true), button(SDL_BUTTON_LEFT, false), key(SDL_SCANCODE_SPACE, true),
         key(SDL_SCANCODE_SPACE, false)});
  EXPECT_TRUE(input.getKeyDown("Mouse0"));
  EXPECT_TRUE(input.getKeyDown("Space"));
  // A tap is spread over frames: down in the first, up in this one without any new event, and no
  // edge left in the third.
  frame({});
  EXPECT_FALSE(input.getKey("Mouse0"));
  EXPECT_TRUE(input.getKeyUp("Mouse0"));
  frame({});
  EXPECT_FALSE(input.getKeyUp("Mouse0"));
}

TEST_F(Feeder, MouseMotionAndWheelAreDeltasOfOneFrame) {
  // Events of one frame add up: x is (10 + 5) x 0.1 = 1.5, y is -(4 - 14) x 0.1 = 1.0, and the
  // wheel is 3 x 0.1 = 0.3. The position is simply the last one, with y = 240 - 40 = 200.
  frame({motion(100, 50, 10, 4), motion(110, 40, 5, -14), wheel(1.0f), wheel(2.0f)});
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 1.5f);
  EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), 1.0f) << "moving up is positive";
  EXPECT_FLOAT_EQ(input.getAxis("Mouse Scroll Wheel"), 0.3f);
  EXPECT_EQ(input.mousePosition(), glm::vec2(110, 200)) << "pixels from the bottom-left";
  // A flipped wheel reports the opposite sign, so +1 counts as -1. The motion axes fall back to 0
  // because this frame has no motion event.
  frame({wheel(1.0f, /*flipped=*/true)});
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0.0f);
  EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), 0.0f);
  EXPECT_FLOAT_EQ(input.getAxis("Mouse Scroll Wheel"), -0.1f);
  // Both motion and position are scaled: 3 x 2 x 0.1 = 0.6, and the point (10, 10) becomes pixel
  // (20, 20), which is 220 from the bottom.
  feeder.setPixelScale({2.0f, 2.0f});
  frame({motion(10, 10, 3, 0)});
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0.6f) << "motion in points is scaled to pixels";
  EXPECT_EQ(input.mousePosition(), glm::vec2(20, 220));
}

TEST_F(Feeder, LosingFocusReleasesHeldKeys) {
  frame({key(SDL_SCANCODE_LSHIFT, true), button(SDL_BUTTON_RIGHT, true)});
  EXPECT_TRUE(input.getKey("LeftShift"));
  EXPECT_TRUE(input.getKey("Mouse1"));
  // No key-up events arrive in this test, so the releases have to come from the feeder itself, and
  // they appear as normal up edges in the next frame.
  feeder.releaseAll();
  frame({});
  EXPECT_FALSE(input.getKey("LeftShift"));
  EXPECT_TRUE(input.getKeyUp("Mouse1"));
}

}  // namespace

namespace {

TEST(FeederAlongsideTouch, KeysAnotherFeederHoldsAreNotOverwrittenByTheKeyboard) {
  desktop::InputFeeder feeder{0.1f, 0.1f};
  engine::Input input;
  feeder.handle(key(SDL_SCANCODE_G, true));
  feeder.handle(key(SDL_SCANCODE_G, false));  // the keyboard has seen G, and it is up
  feeder.apply(input, 240.0f);
  input.beginFrame();
  // Written straight to the Input, past the feeder, as a second source of keys would do.
  input.setKey("G", true);  // the touch controls hold the grenade button
  // Several frames, because a feeder that wrote the state of all its known keys on each apply()
  // would let go of G here.
  for (int i = 0; i < 3; ++i) {
    feeder.apply(input, 240.0f);
    input.beginFrame();
    EXPECT_TRUE(input.getKey("G")) << "frame " << i;
  }
}

}  // namespace
