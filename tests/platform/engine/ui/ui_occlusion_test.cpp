// Widgets that carry information are marked occluded when something drawn later covers them; and texts
// bound to a value.
#include "ui_fixture.h"

#include "platform/engine/ui/text_binding.h"

namespace {
using engine::Anchor;
using engine::UiLayout;
using qvtest::UiTest;

const engine::WidgetInfo* info(const std::vector<engine::WidgetInfo>& list, const std::string& path) {
  for (const engine::WidgetInfo& w : list)
    if (w.path == path) return &w;
  return nullptr;
}

TEST_F(UiTest, AWidgetIsOccludedOnlyWhenSomethingDrawnLaterPaintsOverIt) {
  engine::UiBuilder b(*world.scenes().active());
  // Later siblings of the title: a solid strip over its left end, a faint tint over the play button, a text
  // over the Mission3 button (texts paint no area), and a banner on a canvas of its own drawn above.
  b.image(*home, {.name = "Strip", .layout = UiLayout::at(Anchor::Top, {-200, 80}, {40, 50}), .color = {0, 0, 0, 1}});
  b.image(*home,
          {.name = "Tint", .layout = UiLayout::at(Anchor::Center, {0, 0}, {300, 100}), .color = {1, 1, 1, 0.1f}});
  b.text(*home, {.name = "Note", .layout = UiLayout::at(Anchor::TopLeft, {10, 10}, {100, 50}), .text = "new"});
  engine::GameObject& top = b.canvas({.name = "Ads", .sortOrder = 10});
  b.button(top, {.name = "Banner", .layout = UiLayout::at(Anchor::TopRight, {0, 0}, {200, 100})});

  const std::vector<engine::WidgetInfo> list = ui.widgets();
  const struct {
    const char* path;
    bool occluded;
    const char* by;
  } cases[] = {
      {"Canvas/Panels/Home/Title", true, "Canvas/Panels/Home/Strip"},
      {"Canvas/Panels/Home/PlayBtn", false, ""},          // a tint a tenth opaque hides nothing
      {"Canvas/Panels/Home/PlayBtn/Label", false, ""},    // a button does not hide its own label
      {"Canvas/Panels/Home/Mission3Btn", false, ""},      // a text over it paints no area
      {"Canvas/Panels/Home/Locked", true, "Ads/Banner"},  // the banner, from a canvas above
      {"Canvas/Panels/Home", false, ""},                  // panels are backdrops, not information
      {"Canvas/Panels/Home/Strip", false, ""},            // so are plain colour blocks
      {"Ads/Banner", false, ""},
  };
  for (const auto& c : cases) {
    const engine::WidgetInfo* w = info(list, c.path);
    ASSERT_NE(w, nullptr) << c.path;
    EXPECT_EQ(w->occluded, c.occluded) << c.path;
    EXPECT_EQ(w->occludedBy, c.by) << c.path;
  }
  // Edges that only touch do not count.
  b.image(*home,
          {.name = "Beside", .layout = UiLayout::at(Anchor::TopLeft, {110, 10}, {50, 50}), .color = {0, 0, 0, 1}});
  EXPECT_FALSE(info(ui.widgets(), "Canvas/Panels/Home/Mission3Btn")->occluded);
}

TEST_F(UiTest, ABoundTextShowsItsValueFromTheSameFrame) {
  engine::Text& clock = *world.scenes().active()->findPath("Canvas/Panels/Home/Title")->getComponent<engine::Text>();
  int seconds = 190;
  clock.gameObject().addComponent<engine::TextBinding>().source = [&] { return engine::minutesSeconds(seconds); };
  world.step();
  EXPECT_EQ(clock.text, "3:10");
  seconds = 7;
  world.step();
  EXPECT_EQ(clock.text, "0:07");
  const struct {
    int in;
    const char* out;
  } cases[] = {{0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {3600, "60:00"}, {-5, "0:00"}};
  for (const auto& c : cases) EXPECT_EQ(engine::minutesSeconds(c.in), c.out) << c.in;
}

}  // namespace
