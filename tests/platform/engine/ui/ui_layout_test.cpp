// Layout in the reference canvas and its scaling to the window.
#include "ui_fixture.h"

#include "platform/engine/ui/canvas.h"

namespace {
using engine::Anchor;
using engine::Rect;
using engine::UiLayout;

// Checks rectangles in two stages: a layout resolved against a parent rectangle, then the canvas
// scaled to the window and widgets placed on it. The scaling tests make their own UiSystem with
// the window size and mode under test, and read back its scale, canvas size and widget rectangles.
// Expected values are written out by hand for a 1280x720 reference, with y growing downwards.
TEST(UiLayout, ResolvesAnchorsPivotOffsetAndSize) {
  UiLayout band;
  // The anchors span the parent's width but meet at half its height, so width stretches with the
  // parent and height does not.
  band.anchorMin = {0.0f, 0.5f};
  band.anchorMax = {1.0f, 0.5f};
  band.pivot = {0.5f, 0.0f};
  band.position = {0.0f, 5.0f};
  // Size is added to the anchored span: 1280 - 100 = 1180 wide and 0 + 30 = 30 high. The pivot
  // then puts the left edge at 640 - 590 = 50 and the top at 360 + 5 = 365.
  band.size = {-100.0f, 30.0f};
  const Rect screen{{0, 0}, {1280, 720}};
  const Rect box{{100, 50}, {200, 100}};
  const struct {
    const char* what;
    UiLayout layout;
    Rect parent;
    Rect expected;
  } cases[] = {
      {"centre", UiLayout::at(Anchor::Center, {0, 0}, {200, 60}), screen, {{540, 330}, {200, 60}}},
      {"top-left", UiLayout::at(Anchor::TopLeft, {10, 10}, {100, 50}), screen, {{10, 10}, {100, 50}}},
      {"bottom-right", UiLayout::at(Anchor::BottomRight, {-10, -10}, {100, 50}), screen, {{1170, 660}, {100, 50}}},
      {"fill inset", UiLayout::fill(20), screen, {{20, 20}, {1240, 680}}},
      {"stretched band", band, screen, {{50, 365}, {1180, 30}}},
      {"inside a parent", UiLayout::at(Anchor::Center, {0, 0}, {50, 20}), box, {{175, 90}, {50, 20}}},
      {"inset beyond the parent collapses", UiLayout::fill(200), box, {{200, 100}, {0, 0}}},
  };
  // An inset of 200 in the 200x100 box would leave negative sizes; they become zero, at the box's
  // centre (200, 100).
  for (const auto& c : cases) EXPECT_EQ(c.layout.resolve(c.parent), c.expected) << c.what;
}

TEST(UiScaling, ScalesTheReferenceCanvasToTheWindow) {
  engine::LogSink::setEcho(false);
  engine::World world({40});
  const struct {
    glm::ivec2 window;
    float match;
    float scale;
  } cases[] = {
      {{1280, 720}, 0.5f, 1.0f},  {{2560, 1440}, 0.5f, 2.0f},
      {{1920, 1080}, 0.5f, 1.5f}, {{2560, 720}, 0.5f, std::sqrt(2.0f)},
      {{2560, 720}, 0.0f, 2.0f},  {{2560, 720}, 1.0f, 1.0f},
  };
  // The match value blends the width and height ratios as powers, not as a plain average. For
  // 2560x720 the ratios are 2 and 1: 0 takes the width's 2, 1 takes the height's 1, and 0.5 gives
  // the square root of 2, not 1.5.
  for (const auto& c : cases) {
    engine::UiSystem ui(world, {.matchWidthOrHeight = c.match, .windowSize = c.window});
    EXPECT_FLOAT_EQ(ui.scale(), c.scale) << c.window.x << "x" << c.window.y << " match " << c.match;
  }
  // Expand: the smaller ratio, so the canvas is never smaller than the reference either way.
  const struct {
    glm::ivec2 window;
    float scale;
    glm::vec2 canvas;
  } expand[] = {
      {{1280, 720}, 1.0f, {1280, 720}},  {{800, 600}, 0.625f, {1280, 960}},   {{1920, 1080}, 1.5f, {1280, 720}},
      {{2560, 1440}, 2.0f, {1280, 720}}, {{800, 1440}, 0.625f, {1280, 2304}}, {{2560, 600}, 600.0f / 720, {3072, 720}},
  };
  // For 800x600 the ratios are 0.625 and 0.833. The smaller one wins, and the canvas becomes 800 /
  // 0.625 = 1280 by 600 / 0.625 = 960.
  for (const auto& c : expand) {
    engine::UiSystem ui(world, {.scaleMode = engine::UiScaleMode::Expand, .windowSize = c.window});
    EXPECT_FLOAT_EQ(ui.scale(), c.scale) << c.window.x << "x" << c.window.y;
    EXPECT_NEAR(ui.canvasSize().x, c.canvas.x, 0.01f) << c.window.x << "x" << c.window.y;
    EXPECT_NEAR(ui.canvasSize().y, c.canvas.y, 0.01f) << c.window.x << "x" << c.window.y;
  }
  for (const auto& c : cases) {
    engine::UiSystem ui(world, {.matchWidthOrHeight = c.match, .windowSize = c.window});
    EXPECT_FLOAT_EQ(ui.scale(), c.scale) << c.window.x << "x" << c.window.y << " match " << c.match;
    // Canvas size times scale must give back the window on both axes, even where the canvas is
    // smaller than the reference: 2560x720 at match 0 has scale 2 and a 1280x360 canvas.
    EXPECT_FLOAT_EQ(ui.canvasSize().x * ui.scale(), float(c.window.x));
    EXPECT_FLOAT_EQ(ui.canvasSize().y * ui.scale(), float(c.window.y));
  }
  engine::UiSystem ui(world);
  engine::LogSink::clear();
  // One bad side rejects the whole size; the valid height of 600 is not taken over either.
  ui.setWindowSize({0, 600});
  EXPECT_EQ(ui.windowSize(), glm::vec2(1280, 720));
  EXPECT_TRUE(engine::LogSink::contains("UI: window size 0x600 is not usable; keeping 1280x720"));
}

TEST(UiScaling, AnchoredWidgetsFollowTheWindowEdges) {
  engine::World world({40});
  // Matching height alone keeps the scale at 1, so the canvas is 2560 wide and the corner panel
  // starts at 2560 - 10 - 100 = 2450.
  engine::UiSystem ui(world, {.matchWidthOrHeight = 1.0f, .windowSize = {2560, 720}});
  engine::UiBuilder b(world.scenes().persistent());
  engine::GameObject& c = b.canvas();
  engine::GameObject& corner =
      b.panel(c, {.name = "Corner", .layout = UiLayout::at(Anchor::TopRight, {-10, 10}, {100, 50})});
  engine::GameObject& inner = b.panel(corner, {.name = "Inner", .layout = UiLayout::fill(5)});
  EXPECT_EQ(ui.rectOf(corner), (Rect{{2450, 10}, {100, 50}}));
  EXPECT_EQ(ui.rectOf(inner), (Rect{{2455, 15}, {90, 40}}));
  // Nothing off screen has a rectangle: inactive widgets, objects outside canvases, world canvases.
  corner.setActive(false);
  // The inner panel is itself still switched on; its inactive parent is what takes the rectangle
  // away.
  EXPECT_FALSE(ui.rectOf(inner));
  EXPECT_FALSE(ui.rectOf(world.createObject("Loose")));
  c.getComponent<engine::Canvas>()->mode = engine::CanvasMode::World;
  // Switched on again so that the canvas's world mode is the only reason left for having no
  // rectangle.
  corner.setActive(true);
  EXPECT_FALSE(ui.rectOf(corner));
}

// Each level of a deep nest insets its parent by 5: the rectangle holds at every depth, past the chain length
// that fits on the stack as well.
TEST(UiScaling, NestedWidgetsResolveAtAnyDepth) {
  engine::World world({40});
  engine::UiSystem ui(world, {.matchWidthOrHeight = 1.0f, .windowSize = {1280, 720}});
  engine::UiBuilder b(world.scenes().persistent());
  engine::GameObject* at = &b.panel(b.canvas(), {.name = "Level0", .layout = UiLayout::fill(0)});
  // At depth 40 the inset is 200, leaving 880x320. Going past depth 71 would use up the 720
  // height, and the expected formula would no longer hold.
  for (int depth = 1; depth <= 40; ++depth) {
    at = &b.panel(*at, {.name = "Level" + std::to_string(depth), .layout = UiLayout::fill(5)});
    const float inset = 5.0f * static_cast<float>(depth);
    EXPECT_EQ(ui.rectOf(*at), (Rect{{inset, inset}, {1280 - 2 * inset, 720 - 2 * inset}})) << "depth " << depth;
  }
}

}  // namespace
