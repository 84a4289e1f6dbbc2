// The draw list: hierarchy order, only what is active and enabled, scaled to the window, canvases
// in sort order; image quads with aspect and fill.
#include "ui_fixture.h"

#include "platform/engine/ui/canvas.h"

namespace {
using engine::DrawKind;
using engine::Rect;
using qvtest::UiTest;

engine::GameObject& at(engine::World& world, const char* path) { return *world.scenes().active()->findPath(path); }

// (object name, kind) of each command, for comparing whole lists.
std::vector<std::string> summary(engine::World& world, const engine::DrawList& list) {
  std::vector<std::string> out;
  for (const engine::DrawCommand& c : list.commands) {
    std::string name = "?";
    world.forEachObject([&](engine::GameObject& go) {
      if (go.id() == c.objectId) name = go.name;
    });
    out.push_back(name + (c.kind == DrawKind::Rect ? ":rect" : c.kind == DrawKind::Image ? ":image" : ":text"));
  }
  return out;
}

TEST_F(UiTest, DrawListFollowsHierarchyOrderAndSkipsInactiveObjects) {
  EXPECT_EQ(summary(world, ui.drawList()),
            (std::vector<std::string>{"Home:image", "PlayBtn:image", "Label:text", "Mission3Btn:image", "Locked:image",
                                      "Title:text"}));
  // Swap panels, switch off one component, destroy one object: the next frame's list shows it.
  home->setActive(false);
  settings->setActive(true);
  at(world, "Canvas/Panels/Settings/BackBtn").getComponent<engine::Image>()->setEnabled(false);
  world.step();
  EXPECT_EQ(summary(world, ui.drawList()),
            (std::vector<std::string>{"VolumeSlider:rect", "VolumeSlider:rect", "VolumeSlider:rect"}));
  // A disabled image also stops nothing: the button still takes presses by its rectangle.
  EXPECT_EQ(ui.hitTest({60, 685})->name, "BackBtn");
  settings->setActive(false);
  world.step();
  EXPECT_TRUE(ui.drawList().commands.empty());
}

TEST_F(UiTest, DrawCommandsCarryScaledGeometryColoursAndText) {
  ui.setWindowSize({2560, 1440});
  world.step();
  const engine::DrawList& list = ui.drawList();
  EXPECT_EQ(list.windowSize, glm::vec2(2560, 1440));
  EXPECT_FLOAT_EQ(list.scale, 2.0f);
  ASSERT_EQ(list.commands.size(), 6u);
  const engine::DrawCommand& play = list.commands[1];
  EXPECT_EQ(play.rect, (Rect{{1080, 660}, {400, 120}}));
  const engine::DrawCommand& label = list.commands[2];
  EXPECT_EQ(label.text, "Play");
  EXPECT_FLOAT_EQ(label.fontSize, 48.0f);
  EXPECT_EQ(label.rect, play.rect);
  // The locked button's face is tinted.
  const auto& lockedBtn = *at(world, "Canvas/Panels/Home/Locked").getComponent<engine::Button>();
  const glm::vec4 face = at(world, "Canvas/Panels/Home/Locked").getComponent<engine::Image>()->color;
  EXPECT_EQ(list.commands[4].color, face * lockedBtn.disabledTint.get());
  EXPECT_EQ(list.commands[1].color, at(world, "Canvas/Panels/Home/PlayBtn").getComponent<engine::Image>()->color);
}

TEST_F(UiTest, SliderDrawsTrackFillAndHandleAtItsValue) {
  home->setActive(false);
  settings->setActive(true);
  volume->setValue(25);
  world.step();
  const auto& cmds = ui.drawList().commands;
  ASSERT_EQ(cmds.size(), 4u);  // slider parts, then the back button's face
  EXPECT_EQ(cmds[0].rect, (Rect{{440, 345}, {400, 30}}));
  EXPECT_EQ(cmds[1].rect, (Rect{{440, 345}, {100, 30}}));
  EXPECT_EQ(cmds[2].rect, (Rect{{530, 345}, {20, 30}}));
  EXPECT_EQ(cmds[1].color, volume->fillColor);
  volume->showHandle = false;
  world.step();
  EXPECT_EQ(ui.drawList().commands.size(), 3u);
}

TEST_F(UiTest, CanvasesDrawInSortOrderThenSceneOrder) {
  engine::UiBuilder p(world.scenes().persistent());
  engine::GameObject& popups = p.canvas({.name = "Popups"});
  p.image(popups, {.name = "PopupFace"});
  engine::GameObject& under = p.canvas({.name = "Under", .sortOrder = -1});
  p.image(under, {.name = "Backdrop"});
  world.step();
  const auto s = summary(world, ui.drawList());
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(s.front(), "Backdrop:image");  // sort order -1 first
  EXPECT_EQ(s.back(), "PopupFace:image");  // same order as the menu, persistent scene after it
  EXPECT_EQ(ui.drawList().canvases.size(), 3u);
  EXPECT_EQ(ui.drawList().commands.back().canvas, 2);
  // The kept popup is on top for the pointer as well.
  EXPECT_EQ(ui.hitTest({640, 360})->name, "PopupFace");
  // A switched-off canvas leaves the list and the pointer; switched on again, it keeps its place.
  popups.getComponent<engine::Canvas>()->setEnabled(false);
  world.step();
  EXPECT_EQ(summary(world, ui.drawList()).size(), 7u);
  EXPECT_EQ(ui.hitTest({640, 360})->name, "PlayBtn");
  popups.getComponent<engine::Canvas>()->setEnabled(true);
  world.step();
  EXPECT_EQ(summary(world, ui.drawList()), s);
}

TEST_F(UiTest, WorldCanvasesDrawInCanvasUnitsWithTheirPlacement) {
  engine::UiBuilder b(*world.scenes().active());
  engine::GameObject& bar = b.canvas({.name = "HealthBar"});
  auto& c = *bar.getComponent<engine::Canvas>();
  c.mode = engine::CanvasMode::World;
  c.worldSize = {200, 40};
  c.metresPerUnit = 0.01f;
  bar.transform().setPosition({5, 2, 0});
  engine::Image& fill = b.image(bar, {.name = "Fill", .layout = engine::UiLayout::fill(), .fillAmount = 0.5f});
  (void)fill;
  world.step();
  const engine::DrawList& list = ui.drawList();
  const engine::DrawCommand& cmd = list.commands.back();
  ASSERT_TRUE(list.canvases[cmd.canvas].worldSpace);
  EXPECT_EQ(cmd.rect, (Rect{{0, 0}, {200, 40}}));
  EXPECT_FLOAT_EQ(cmd.fillAmount, 0.5f);
  const glm::vec4 topLeft = list.canvases[cmd.canvas].canvasToWorld * glm::vec4(0, 0, 0, 1);
  const glm::vec4 bottomRight = list.canvases[cmd.canvas].canvasToWorld * glm::vec4(200, 40, 0, 1);
  EXPECT_NEAR(topLeft.x, 4.0f, 1e-5f);
  EXPECT_NEAR(topLeft.y, 2.2f, 1e-5f);
  EXPECT_NEAR(bottomRight.x, 6.0f, 1e-5f);
  EXPECT_NEAR(bottomRight.y, 1.8f, 1e-5f);
  // World canvases are not hit by screen pointers.
  EXPECT_EQ(ui.hitTest({150, 30})->name, "Home");
}

TEST_F(UiTest, RunTimePixelsReplaceTheNamedTexture) {
  engine::UiBuilder b(*world.scenes().active());
  engine::Image& promo = b.image(*home, {.name = "Promo", .texture = "placeholder", .preserveAspect = true});
  EXPECT_FALSE(promo.setPixels(2, 2, std::vector<uint8_t>(15)));
  EXPECT_EQ(promo.setPixels(0, 2, {}).message, "image pixels: size 0x2 is not positive");
  world.step();
  EXPECT_EQ(ui.drawList().commands.back().texture, "placeholder");
  ASSERT_TRUE(promo.setPixels(4, 2, std::vector<uint8_t>(32, 255)));
  const uint64_t first = promo.pixels()->revision;
  world.step();
  const engine::DrawCommand& cmd = ui.drawList().commands.back();
  EXPECT_TRUE(cmd.texture.empty());
  ASSERT_EQ(cmd.pixels, promo.pixels());
  EXPECT_EQ(promo.knownTextureSize(), glm::vec2(4, 2));
  ASSERT_TRUE(promo.setPixels(1, 1, {1, 2, 3, 4}));
  EXPECT_NE(promo.pixels()->revision, first);
  EXPECT_NE(ui.dump().find("Canvas/Panels/Home/Promo  image  \"pixels 1x1\""), std::string::npos);
}

TEST_F(UiTest, PixelsMadeWhenDrawnWaitForTheFirstDrawListAndAreSharedOnce) {
  engine::LogSink::setEcho(false);
  engine::UiBuilder b(*world.scenes().active());
  int painted = 0;
  std::shared_ptr<const engine::ImagePixels> shared;
  const engine::Image::PixelMaker paint = [&] {
    ++painted;
    if (!shared) shared = engine::Image::makePixels(4, 2, std::vector<uint8_t>(32, 200));
    return shared;
  };
  engine::Image& a = b.image(*home, {.name = "A"});
  engine::Image& c = b.image(*home, {.name = "C"});
  ASSERT_TRUE(a.setPixelsWhenDrawn(4, 2, paint));
  ASSERT_TRUE(c.setPixelsWhenDrawn(4, 2, paint));
  EXPECT_FALSE(a.setPixelsWhenDrawn(0, 2, paint));
  // Frames, the widget list a report or a bot reads, the size for layout: nothing paints.
  for (int i = 0; i < 5; ++i) world.step();
  EXPECT_NE(ui.dump().find("Canvas/Panels/Home/A  image  \"pixels 4x2\""), std::string::npos) << ui.dump();
  EXPECT_TRUE(a.hasPixels());
  EXPECT_EQ(a.knownTextureSize(), glm::vec2(4, 2));
  EXPECT_EQ(painted, 0);
  // Drawing paints each image once, both showing the one set.
  const engine::DrawList& list = ui.drawList();
  EXPECT_EQ(painted, 2);
  ASSERT_GE(list.commands.size(), 2u);
  EXPECT_EQ(list.commands[list.commands.size() - 2].pixels, shared);
  EXPECT_EQ(list.commands.back().pixels, shared);
  world.step();
  (void)ui.drawList();
  EXPECT_EQ(painted, 2);

  // Pixels of another size than promised are refused, with a line naming the image.
  engine::LogSink::clear();
  engine::Image& wrong = b.image(*home, {.name = "Wrong"});
  ASSERT_TRUE(wrong.setPixelsWhenDrawn(8, 8, paint));
  EXPECT_EQ(wrong.pixels(), nullptr);
  EXPECT_FALSE(wrong.hasPixels());
  ASSERT_FALSE(engine::LogSink::entries().empty());
  EXPECT_NE(engine::LogSink::entries().back().text.find("Canvas/Panels/Home/Wrong"), std::string::npos);
}

TEST(ImageQuad, FitsAspectThenCutsTheFill) {
  engine::DrawCommand c;
  c.kind = DrawKind::Image;
  c.rect = {{0, 0}, {200, 100}};
  const struct {
    const char* what;
    bool preserve;
    float fill;
    engine::FillOrigin origin;
    glm::vec2 texture;
    Rect rect;
    glm::vec2 uvMin, uvMax;
  } cases[] = {
      {"plain", false, 1.0f, engine::FillOrigin::Left, {50, 50}, {{0, 0}, {200, 100}}, {0, 0}, {1, 1}},
      {"half from the left", false, 0.5f, engine::FillOrigin::Left, {0, 0}, {{0, 0}, {100, 100}}, {0, 0}, {0.5f, 1}},
      {"quarter from the right",
       false,
       0.25f,
       engine::FillOrigin::Right,
       {0, 0},
       {{150, 0}, {50, 100}},
       {0.75f, 0},
       {1, 1}},
      {"square texture in a wide rect",
       true,
       1.0f,
       engine::FillOrigin::Left,
       {50, 50},
       {{50, 0}, {100, 100}},
       {0, 0},
       {1, 1}},
      {"wide texture in a wide rect",
       true,
       1.0f,
       engine::FillOrigin::Left,
       {400, 100},
       {{0, 25}, {200, 50}},
       {0, 0},
       {1, 1}},
      {"fitted and half filled",
       true,
       0.5f,
       engine::FillOrigin::Left,
       {50, 50},
       {{50, 0}, {50, 100}},
       {0, 0},
       {0.5f, 1}},
      {"aspect without a known size",
       true,
       1.0f,
       engine::FillOrigin::Left,
       {0, 0},
       {{0, 0}, {200, 100}},
       {0, 0},
       {1, 1}},
      {"fill out of range", false, 3.0f, engine::FillOrigin::Left, {0, 0}, {{0, 0}, {200, 100}}, {0, 0}, {1, 1}},
  };
  for (const auto& k : cases) {
    c.preserveAspect = k.preserve;
    c.fillAmount = k.fill;
    c.fillOrigin = k.origin;
    const engine::ImageQuad q = engine::imageQuad(c, k.texture);
    EXPECT_EQ(q.rect, k.rect) << k.what;
    EXPECT_EQ(q.uvMin, k.uvMin) << k.what;
    EXPECT_EQ(q.uvMax, k.uvMax) << k.what;
  }
}

TEST(ImageFill, ClampsAndTreatsNaNAsEmpty) {
  engine::LogSink::setEcho(false);
  engine::LogSink::clear();
  engine::World world({40});
  engine::Image& img = world.createObject("Bar").addComponent<engine::Image>();
  const struct { float in, out; } cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {std::nanf(""), 0.0f}};
  for (const auto& c : cases) {
    img.setFillAmount(c.in);
    EXPECT_EQ(img.fillAmount(), c.out) << c.in;
  }
  EXPECT_TRUE(engine::LogSink::contains("Image 'Bar': fill amount is NaN; using 0"));
}

}  // namespace

namespace {

// Frames that nobody draws build no list; the list is built once when asked for, and its revision moves
// only when what it shows changed.
TEST_F(UiTest, TheDrawListIsBuiltOnlyWhenAskedForAndItsRevisionFollowsChanges) {
  const uint64_t serial = ui.drawSerial();
  world.runFrames(5);
  EXPECT_EQ(ui.drawSerial(), serial + 1);  // five draw phases, one list built on request
  const uint64_t revision = ui.drawListRevision();
  world.step();
  EXPECT_EQ(ui.drawListRevision(), revision);  // rebuilt, but the same picture
  at(world, "Canvas/Panels/Home/Title").getComponent<engine::Text>()->text = "Changed";
  EXPECT_EQ(ui.drawListRevision(), revision);  // not until the next draw phase
  world.step();
  EXPECT_EQ(ui.drawListRevision(), revision + 1);
  EXPECT_EQ(ui.drawList().commands.back().text, "Changed");
}

}  // namespace
