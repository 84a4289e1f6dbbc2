// The off-screen indicator overlay with a real camera and UI: where arrows go for targets on each
// side, behind the camera and in view, styles, add and remove, and targets that go away.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/overlays/indicator_overlay.h"

namespace {

using overlays::IndicatorOverlay;

// Steps a small world by hand and reads back where the overlay put its arrows. The fixture loads
// an empty scene, adds a camera at its default pose and the overlay, and steps once before a test
// begins. Tests register target transforms under a style index, step the world so that placements
// are worked out, and compare them with the canvas size, the drawn widgets or other UI. A changed
// target, camera or indicator therefore needs another step before its result is read.
class Indicators : public ::testing::Test {
 protected:
  Indicators() : world({40}), ui(world.addSystem<engine::UiSystem>(world)) {
    engine::LogSink::setEcho(false);
    // The log sink is shared by the whole process, so messages left by earlier tests are dropped.
    engine::LogSink::clear();
    world.scenes().registerScene(2, {"Gameplay", [](engine::Scene&) {}});
    world.scenes().loadNow(2);
    cameraObject = &world.createObject("Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->addComponent<engine::Camera>();
    overlay = &world.createObject("Indicators").addComponent<IndicatorOverlay>();
    world.step();
  }
  // The name matters: the overlay's widget for a target is looked up as "Indicators/Indicator "
  // plus this name.
  engine::Transform& target(const glm::vec3& at, const std::string& name = "Target") {
    engine::GameObject& go = world.createObject(name);
    go.transform().setPosition(at);
    return go.transform();
  }

  // ui is initialised from world, and members are built in declaration order, so world has to come
  // first.
  engine::World world;
  engine::UiSystem& ui;
  engine::GameObject* cameraObject = nullptr;
  IndicatorOverlay* overlay = nullptr;
};

TEST_F(Indicators, ArrowsSitOnTheScreenEdgeTowardTheirTargets) {
  const glm::vec2 size = ui.canvasSize();
  const float m = overlay->edgeMargin;
  // The camera looks along +z, so z 10 lies ahead and z -10 behind. A target straight behind
  // favours neither side, and its arrow is expected at the middle of the bottom edge.
  const struct {
    const char* name;
    glm::vec3 at;
    glm::vec2 position;  // negative: any value on that axis
    // Degrees from right through down, as y grows downward: right 0, below 90, left 180, above
    // 270. A negative value skips the check, as in the last row.
    float angle;
  } cases[] = {
      {"right", {100, 0, 10}, {size.x - m, size.y / 2}, 0},
      {"left", {-100, 0, 10}, {m, size.y / 2}, 180},
      {"above", {0, 100, 10}, {size.x / 2, m}, 270},
      {"below", {0, -100, 10}, {size.x / 2, size.y - m}, 90},
      {"straight behind", {0, 0, -10}, {size.x / 2, size.y - m}, 90},
      {"behind on the left", {-6, 0, -10}, {m, size.y / 2}, 180},
      {"behind on the right, a little up", {8, 1, -10}, {size.x - m, -1}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Transform& t = target(c.at, c.name);
    ASSERT_TRUE(overlay->addIndicator(t, 1));
    world.step();
    const overlays::IndicatorPlacement* p = overlay->placement(t);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->shown);
    EXPECT_TRUE(p->offScreen);
    if (c.position.x >= 0) {
      EXPECT_NEAR(p->position.x, c.position.x, 0.5f);
    }
    if (c.position.y >= 0) {
      EXPECT_NEAR(p->position.y, c.position.y, 0.5f);
    }
    if (c.angle >= 0) {
      EXPECT_NEAR(p->angleDegrees, c.angle, 0.5f);
    }
    // Every arrow lies on the border inset by the margin.
    const bool onX = std::abs(p->position.x - m) < 0.5f || std::abs(p->position.x - (size.x - m)) < 0.5f;
    const bool onY = std::abs(p->position.y - m) < 0.5f || std::abs(p->position.y - (size.y - m)) < 0.5f;
    // One axis on the border is enough: an arrow on the right edge may have any height.
    EXPECT_TRUE(onX || onY) << p->position.x << ", " << p->position.y;
    // The camera stays at the origin, so the distance is the length of the target's position,
    // about 100.5 for {100, 0, 10}.
    EXPECT_NEAR(p->distance, glm::length(c.at), 1e-3f);
    // The drawn widget is where the placement says, showing the distance.
    const std::optional<engine::Rect> r = ui.rectOf(*world.find(std::string("Indicators/Indicator ") + c.name));
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->center().x, p->position.x, 0.5f);
    EXPECT_NEAR(r->center().y, p->position.y, 0.5f);
    // Removed before the next row, because a leftover arrow could push the next one aside or cover
    // it.
    overlay->removeIndicator(t);
  }
}

TEST_F(Indicators, TargetsInViewAreMarkedOnlyByStylesThatSaySo) {
  engine::Transform& enemy = target({0, 0, 10}, "Enemy");
  engine::Transform& goal = target({2, 0, 10}, "Goal");
  // Style 1 leaves a target in view unmarked, while style 0 marks it; both targets are ahead of
  // the camera.
  ASSERT_TRUE(overlay->addIndicator(enemy, 1));
  ASSERT_TRUE(overlay->addIndicator(goal, 0));
  world.step();
  EXPECT_FALSE(overlay->placement(enemy)->shown);
  const overlays::IndicatorPlacement* p = overlay->placement(goal);
  EXPECT_TRUE(p->shown);
  EXPECT_FALSE(p->offScreen);
  EXPECT_NEAR(p->angleDegrees, 90.0f, 1e-3f);
  EXPECT_GT(p->position.x, ui.canvasSize().x / 2);  // right of centre, like the target
  EXPECT_LT(p->position.y, ui.canvasSize().y / 2);  // above it, pointing down
  // Turning away puts both on the edge.
  cameraObject->transform().setRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
  world.step();
  EXPECT_TRUE(overlay->placement(enemy)->offScreen);
  EXPECT_TRUE(overlay->placement(goal)->offScreen);
}

TEST_F(Indicators, AddRemoveStylesAndTargetsThatGoAway) {
  engine::Transform& a = target({50, 0, 5}, "A");
  engine::Transform& b = target({-50, 0, 5}, "B");
  // size() is the first index past the last style, so this and -1 test both ends of the range.
  EXPECT_FALSE(overlay->addIndicator(a, static_cast<int>(overlay->indicatorStyles.size())));
  EXPECT_FALSE(overlay->addIndicator(a, -1));
  EXPECT_EQ(overlay->indicatorCount(), 0u);
  EXPECT_TRUE(overlay->addIndicator(a, 1));
  EXPECT_TRUE(overlay->addIndicator(a, 2));  // restyled, not doubled
  EXPECT_TRUE(overlay->addIndicator(b, 3));
  EXPECT_EQ(overlay->indicatorCount(), 2u);
  world.step();
  EXPECT_TRUE(overlay->placement(a)->shown);

  // An inactive target keeps its entry and merely stops being shown, so it comes back without a
  // second addIndicator.
  b.gameObject().setActive(false);
  world.step();
  EXPECT_FALSE(overlay->placement(b)->shown);
  b.gameObject().setActive(true);
  world.step();
  EXPECT_TRUE(overlay->placement(b)->shown);

  EXPECT_TRUE(overlay->removeIndicator(a));
  EXPECT_FALSE(overlay->removeIndicator(a));
  EXPECT_FALSE(overlay->hasIndicator(a));
  // b is never removed by hand: its entry has to vanish by itself within two steps. Its reference
  // is dead after this, so the checks go by count and widget name.
  world.destroy(b.gameObject());
  world.step();
  world.step();
  EXPECT_EQ(overlay->indicatorCount(), 0u);
  EXPECT_EQ(world.find("Indicators/Indicator A"), nullptr);
  EXPECT_EQ(world.find("Indicators/Indicator B"), nullptr);
}

TEST_F(Indicators, EdgeArrowsKeepClearOfNamedWidgetsAndOfEachOther) {
  const glm::vec2 size = ui.canvasSize();
  const float m = overlay->edgeMargin;
  // A plate over the middle of the right edge, as a HUD's readout would be.
  engine::UiBuilder b(*world.scenes().active());
  engine::GameObject& canvas = b.canvas({.name = "Hud"});
  engine::GameObject& plate =
      b.panel(canvas, {.name = "Plate", .layout = engine::UiLayout::at(engine::Anchor::Right, {0, 0}, {200, 160})});
  engine::GameObject& banner = b.panel(
      canvas, {.name = "Banner", .layout = engine::UiLayout::at(engine::Anchor::Top, {0, 0}, {size.x - 40, 100})});
  // One widget is registered by object and the other by path, so both ways are covered.
  overlay->keepClearOf.emplace_back(plate);
  overlay->keepClearPaths.push_back("Hud/Banner");
  const engine::Rect plateRect = *ui.rectOf(plate);
  const engine::Rect bannerRect = *ui.rectOf(banner);

  engine::Transform& right = target({100, 0, 10}, "Right");  // would sit on the plate
  engine::Transform& up = target({0, 100, 10}, "Up");        // would sit under the banner, whose edge is full
  // Near and Far share one direction (-30 / 1 equals -300 / 10), so their arrows want the same
  // spot; the one about 30 away wins over the one about 300 away.
  engine::Transform& near = target({-30, 0, 1}, "Near");     // two targets to the left, one beyond the other
  engine::Transform& far = target({-300, 0, 10}, "Far");
  engine::Transform& bottom = target({0, -100, 10}, "Bottom");  // its distance goes over it
  for (engine::Transform* t : {&right, &up, &near, &far, &bottom}) ASSERT_TRUE(overlay->addIndicator(*t, 1));
  world.step();

  const overlays::IndicatorPlacement* r = overlay->placement(right);
  ASSERT_TRUE(r->shown);
  EXPECT_NEAR(r->position.x, size.x - m, 0.5f);  // still on its edge
  // The arrow is given 20 units on each side of its centre. The plate reaches 80 from the middle
  // of the edge, so the arrow must sit at least 100 from it, above or below.
  const bool clearOfPlate = r->position.y + 20 <= plateRect.min.y || r->position.y - 20 >= plateRect.max().y + 0.0f;
  EXPECT_TRUE(clearOfPlate) << r->position.y;
  const overlays::IndicatorPlacement* u = overlay->placement(up);
  ASSERT_TRUE(u->shown);
  // The banner ends at y 100, so the arrow's centre must be at 120 or lower on the screen.
  EXPECT_GE(u->position.y - 20, bannerRect.max().y);  // stepped inward under the banner
  EXPECT_NEAR(u->angleDegrees, 270.0f, 0.5f);

  EXPECT_TRUE(overlay->placement(near)->shown);
  EXPECT_FALSE(overlay->placement(far)->shown);
  EXPECT_TRUE(overlay->placement(far)->covered);
  EXPECT_EQ(world.find("Indicators/Indicator Far"), nullptr);  // its widget is hidden

  EXPECT_NEAR(overlay->placement(bottom)->position.y, size.y - m, 0.5f);
  const std::optional<engine::Rect> label = ui.rectOf(*world.find("Indicators/Indicator Bottom/Distance"));
  ASSERT_TRUE(label);
  EXPECT_LE(label->max().y, size.y);  // on the screen, over the arrow
  EXPECT_LT(label->max().y, overlay->placement(bottom)->position.y);

  // The nearer target gone, the farther one's arrow shows.
  near.gameObject().setActive(false);
  world.step();
  EXPECT_TRUE(overlay->placement(far)->shown);
  EXPECT_FALSE(overlay->placement(far)->covered);
}

TEST_F(Indicators, WithoutACameraNothingIsShown) {
  engine::Transform& a = target({50, 0, 5}, "A");
  overlay->addIndicator(a, 1);
  // The fixture has already stepped with this camera, so the overlay must cope with losing one;
  // the entry stays and is just not shown.
  cameraObject->setActive(false);
  world.step();
  EXPECT_FALSE(overlay->placement(a)->shown);
}

}  // namespace
