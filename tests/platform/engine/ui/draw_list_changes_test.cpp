// A drawn frame rebuilds the draw list only when something it shows changed: every kind of change gives the
// list a fresh build would, a frame without one builds nothing, and presses are still judged by the picture
// the player saw.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text_binding.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_system.h"

namespace {
using engine::Anchor;
using engine::UiLayout;

// Canvas: Home (backdrop) with PlayBtn, Quit, Title, Clock (a bound text) and Volume; Popup (hidden, with Close).
// Overlay: a second screen canvas. Prop/HealthBar: a world canvas under a plain object.
struct Stage {
  // Declared before ui because members are initialised in order and ui's initialiser already calls
  // world.addSystem.
  engine::World world{engine::WorldDef{40}};
  engine::UiSystem& ui = world.addSystem<engine::UiSystem>(world);
  // These pointers are filled by build() while the constructor loads scene 1. The world's scene
  // holds the objects; the Stage only refers to them.
  engine::GameObject* canvas = nullptr;
  engine::GameObject* home = nullptr;
  engine::GameObject* play = nullptr;
  engine::GameObject* quit = nullptr;
  engine::GameObject* popup = nullptr;
  engine::GameObject* overlay = nullptr;
  engine::GameObject* prop = nullptr;
  engine::GameObject* bar = nullptr;
  engine::Text* title = nullptr;
  engine::Slider* volume = nullptr;
  // Read by the Clock binding's source, so writing here reaches the text only when the world next
  // steps.
  std::string clock = "0:07";

  // Leaves scene 1 loaded and stepped once but asks for no draw list, so a test's first frame() is
  // the first to request one.
  Stage() {
    engine::LogSink::setEcho(false);
    engine::LogSink::clear();
    // The lambda captures this, as does the binding source in build(), so a Stage has to stay
    // where it was constructed.
    world.scenes().registerScene(1, {"MainMenu", [this](engine::Scene& s) { build(s); }});
    // Holds a single text that scene 1 lacks, so a list that still showed the old scene after
    // load(2) would differ from a fresh build.
    world.scenes().registerScene(2, {"Other", [](engine::Scene& s) {
                                       engine::UiBuilder b(s);
                                       b.text(b.canvas(), {.name = "Other", .text = "other scene"});
                                     }});
    world.scenes().loadNow(1);
    world.step();
  }

  // Creation order matters: siblings draw in the order they are made, so Popup, made after Home on
  // the same canvas, lies over it once switched on.
  void build(engine::Scene& scene) {
    engine::UiBuilder b(scene);
    canvas = &b.canvas();
    home = &b.panel(*canvas, {.name = "Home", .background = {0.1f, 0.1f, 0.1f, 1.0f}});
    // Centred and 200x60, so in a 1280x720 window it covers x 540 to 740 and y 330 to 390. The
    // tests point at {640, 360}, its middle.
    play = &b.button(*home,
                     {.name = "PlayBtn", .layout = UiLayout::at(Anchor::Center, {0, 0}, {200, 60}), .label = "Play"})
                .gameObject();
    quit =
        &b.button(*home, {.name = "Quit", .layout = UiLayout::at(Anchor::TopLeft, {10, 10}, {100, 50})}).gameObject();
    title = &b.text(*home, {.name = "Title", .layout = UiLayout::at(Anchor::Top, {0, 80}, {400, 50}), .text = "Q"});
    engine::Text& clockText =
        b.text(*home, {.name = "Clock", .layout = UiLayout::at(Anchor::TopRight, {-10, 10}, {100, 40})});
    clockText.gameObject().addComponent<engine::TextBinding>().source = [this] { return clock; };
    volume = &b.slider(*home,
                       {.name = "Volume", .layout = UiLayout::at(Anchor::Bottom, {0, -40}, {400, 30}), .value = 0.5f});
    // Starts inactive, so neither it nor Close is drawn or hit until a test activates it.
    popup = &b.panel(*canvas, {.name = "Popup", .background = {0, 0, 0, 1}, .active = false});
    // Fills the popup, so it also covers the window's centre and competes with PlayBtn for a press
    // at {640, 360}.
    b.button(*popup, {.name = "Close", .layout = UiLayout::fill()});
    // Has the same sort order as the first canvas, 0, and draws after it by scene order; the sort
    // order row sets -1 to put it underneath.
    overlay = &b.canvas({.name = "Overlay"});
    b.text(*overlay, {.name = "Note", .layout = UiLayout::at(Anchor::BottomLeft, {10, -10}, {200, 30}), .text = "hi"});
    // Has nothing to draw itself. It lets the table move and turn a parent of the world canvas
    // without touching the canvas's own transform.
    prop = &scene.createObject("Prop");
    bar = &scene.createObject("HealthBar", prop);
    bar->addComponent<engine::Canvas>().mode = engine::CanvasMode::World;
    b.image(*bar, {.name = "Fill", .layout = UiLayout::fill(), .color = {1, 0, 0, 1}});
  }

  // These three dereference the result of getComponent unchecked, so call them only for objects
  // that build() gave that component.
  engine::Image& image(engine::GameObject& go) { return *go.getComponent<engine::Image>(); }
  engine::UiRect& rect(engine::GameObject& go) { return *go.getComponent<engine::UiRect>(); }
  engine::Canvas& canvasOf(engine::GameObject& go) { return *go.getComponent<engine::Canvas>(); }

  // One drawn frame, as a front end runs it.
  const engine::DrawList& frame() {
    // The step has to come first: a change shows in the list only after the next draw phase, so
    // asking before stepping would return the previous picture.
    world.step();
    return ui.drawList();
  }
};

// One row of the table. The text in what names the row in failure output, and apply makes the one
// change under test. Most rows leave prepare out; it is for changes that show only in a certain
// state, such as the fill origin, which matters only when the image is partly filled.
struct Change {
  const char* what;
  std::function<void(Stage&)> apply;
  std::function<void(Stage&)> prepare = nullptr;  // made (and drawn) before the list the change is judged against
};

// 2 x 2 pixels at 4 bytes each make 16 bytes, the length setPixels needs for that size.
const std::vector<uint8_t> kTwoByTwo(16, 200);

// Each row runs on a Stage of its own, so rows may come in any order and need not undo what they
// did. A new row has to alter something the list shows, or the test fails it for showing nothing.
const Change kChanges[] = {
    {"a text's string", [](Stage& s) { s.title->text = "Changed"; }},
    {"a text's colour",
     [](Stage& s) {
       const glm::vec4 red{1, 0, 0, 1};
       s.title->color = red;
     }},
    {"a text's colour edited in place", [](Stage& s) { s.title->color.edit()->w = 0.5f; }},
    {"a text's size", [](Stage& s) { s.title->fontSize = 30.0f; }},
    {"a text's alignment", [](Stage& s) { s.title->hAlign = engine::HAlign::Left; }},
    {"a text's vertical alignment", [](Stage& s) { s.title->vAlign = engine::VAlign::Top; }},
    {"a text's wrapping", [](Stage& s) { s.title->wrap = false; }},
    {"a bound text's source", [](Stage& s) { s.clock = "0:08"; }},
    {"an image's colour", [](Stage& s) { s.image(*s.home).color = glm::vec4(0.3f, 0.1f, 0.1f, 1); }},
    {"an image's fill", [](Stage& s) { s.image(*s.play).setFillAmount(0.25f); }},
    {"an image's fill origin", [](Stage& s) { s.image(*s.play).fillOrigin = engine::FillOrigin::Right; },
     [](Stage& s) { s.image(*s.play).setFillAmount(0.25f); }},
    {"an image's texture", [](Stage& s) { s.image(*s.play).texture = "icon"; }},
    {"an image's aspect", [](Stage& s) { s.image(*s.play).preserveAspect = true; }},
    {"an image's pixels", [](Stage& s) { ASSERT_TRUE(s.image(*s.play).setPixels(2, 2, kTwoByTwo)); }},
    {"an image's pixels made when drawn",
     [](Stage& s) {
       // A failed ASSERT returns from this lambda only, so the test body still goes on to draw and
       // compare.
       ASSERT_TRUE(
           s.image(*s.play).setPixelsWhenDrawn(2, 2, [] { return engine::Image::makePixels(2, 2, kTwoByTwo); }));
     }},
    {"an image's pixels shared",
     [](Stage& s) { s.image(*s.play).setPixels(engine::Image::makePixels(2, 2, kTwoByTwo)); }},
    {"an image's pixels cleared", [](Stage& s) { s.image(*s.play).clearPixels(); },
     [](Stage& s) { ASSERT_TRUE(s.image(*s.play).setPixels(2, 2, kTwoByTwo)); }},
    {"a button made not interactable", [](Stage& s) { s.play->getComponent<engine::Button>()->interactable = false; }},
    {"a button's disabled tint",
     [](Stage& s) { s.quit->getComponent<engine::Button>()->disabledTint = glm::vec4(0.1f, 0.1f, 0.1f, 1); },
     [](Stage& s) { s.quit->getComponent<engine::Button>()->interactable = false; }},
    {"the hovered button",
     [](Stage& s) {
       // The point lies inside PlayBtn, which then draws with its highlighted tint.
       s.ui.pointerMove({640, 360});
     }},
    {"a hovered button's tint",
     [](Stage& s) { s.play->getComponent<engine::Button>()->highlightedTint = glm::vec4(0.5f, 0.5f, 0.5f, 1); },
     [](Stage& s) {
       // Without the hover the highlighted tint is not in use, and changing it would leave the
       // list as it was.
       s.ui.pointerMove({640, 360});
     }},
    {"the pressed button",
     [](Stage& s) {
       s.ui.pointerDown({640, 360});
     },
     [](Stage& s) {
       // Hovering first puts the highlighted tint into the earlier list, so the difference that
       // remains comes from the press.
       s.ui.pointerMove({640, 360});
     }},
    {"a button's pressed tint",
     [](Stage& s) { s.play->getComponent<engine::Button>()->pressedTint = glm::vec4(0.1f, 0.1f, 0.1f, 1); },
     [](Stage& s) {
       // No release follows, so the button is still pressed when apply changes the tint that a
       // pressed button shows.
       s.ui.pointerDown({640, 360});
     }},
    {"a slider's value", [](Stage& s) { s.volume->setValue(0.75f); }},
    {"a slider's value set quietly", [](Stage& s) { s.volume->setValueWithoutNotify(0.75f); }},
    {"a slider's range", [](Stage& s) { s.volume->setRange(0.0f, 2.0f); }},
    {"a slider's colours", [](Stage& s) { s.volume->fillColor = glm::vec4(0, 0, 1, 1); }},
    {"a slider's handle", [](Stage& s) { s.volume->handleWidth = 40.0f; }},
    {"a slider's handle hidden", [](Stage& s) { s.volume->showHandle = false; }},
    {"a layout's offset edited", [](Stage& s) { s.rect(s.title->gameObject()).layout.edit()->position.x = 33.0f; }},
    {"a layout's anchors", [](Stage& s) { s.rect(s.title->gameObject()).layout = UiLayout::fill(10.0f); }},
    {"a parent's layout",
     [](Stage& s) {
       // Only Home is written, yet its children are laid out against its rectangle, so their
       // commands have to follow.
       s.rect(*s.home).layout.edit()->size = {-100.0f, -100.0f};
     }},
    {"an object switched off", [](Stage& s) { s.title->gameObject().setActive(false); }},
    {"an object switched on", [](Stage& s) { s.popup->setActive(true); }},
    {"a component disabled", [](Stage& s) { s.title->setEnabled(false); }},
    {"a component enabled", [](Stage& s) { s.title->setEnabled(true); }, [](Stage& s) { s.title->setEnabled(false); }},
    {"a component added", [](Stage& s) { s.quit->addComponent<engine::Text>("Quit"); }},
    {"a component removed", [](Stage& s) { s.world.destroy(*s.title); }},
    {"an object made",
     [](Stage& s) { engine::UiBuilder(*s.world.scenes().active()).text(*s.home, {.name = "New", .text = "new"}); }},
    {"an object destroyed", [](Stage& s) { s.world.destroy(s.title->gameObject()); }},
    {"an object given another parent", [](Stage& s) { s.title->transform().setParent(&s.play->transform(), false); }},
    {"siblings reordered",
     [](Stage& s) {
       // Detaching and attaching again moves PlayBtn behind Quit, Title, Clock and Volume, so it
       // draws after them. Both calls happen between two frames, so no list shows it detached.
       s.play->transform().setParent(nullptr, false);
       s.play->transform().setParent(&s.home->transform(), false);
     }},
    {"a canvas's sort order", [](Stage& s) { s.canvasOf(*s.overlay).sortOrder = -1; }},
    {"a canvas's mode", [](Stage& s) { s.canvasOf(*s.overlay).mode = engine::CanvasMode::World; }},
    {"a canvas disabled", [](Stage& s) { s.canvasOf(*s.overlay).setEnabled(false); }},
    {"a world canvas's size", [](Stage& s) { s.canvasOf(*s.bar).worldSize = glm::vec2(100, 20); }},
    {"a world canvas's scale", [](Stage& s) { s.canvasOf(*s.bar).metresPerUnit = 0.02f; }},
    {"a world canvas moved",
     [](Stage& s) {
       // The commands stay in canvas units; what changes is the canvas's placement in the world,
       // which the list carries as canvasToWorld.
       s.bar->transform().setLocalPosition({0, 2, 0});
     }},
    {"a world canvas's parent moved",
     [](Stage& s) {
       // Only the parent moves. The bar's local position is unchanged, so watching that alone
       // would miss it.
       s.prop->transform().setPosition({5, 0, 1});
     }},
    {"a world canvas's parent turned",
     [](Stage& s) {
       // A turn without a move: comparing positions would not notice it, while canvasToWorld does
       // change.
       s.prop->transform().setEulerAngles({0, 90, 0});
     }},
    {"another scene loaded", [](Stage& s) { s.world.scenes().load(2); }},
    {"a canvas kept across loads", [](Stage& s) { s.world.dontDestroyOnLoad(*s.canvas); }},
    {"the window's size",
     [](Stage& s) {
       // Same 16:9 shape as 1280x720 with both sides 1.5 times as long, so the picture is scaled
       // and its proportions stay.
       s.ui.setWindowSize({1920, 1080});
     }},
    {"the window's shape",
     [](Stage& s) {
       // A 4:3 window: width shrinks to 0.625 and height to 0.83 of the original, so the anchored
       // widgets spread differently as well.
       s.ui.setWindowSize({800, 600});
     }},
    {"the window's shape at the same scale",
     [](Stage& s) {
       // Width doubles and height halves, and 2 x 0.5 is 1. Comparing the scale alone would miss
       // this resize, although the anchored widgets move.
       s.ui.setWindowSize({2560, 360});
     }},
};

// Every input of the list, changed alone: the drawn list is rebuilt once and equals a fresh build, and the
// next frame without a change builds nothing.
TEST(DrawListChanges, EachChangeRebuildsTheListOnceAsAFreshBuildWould) {
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.what);
    Stage s;
    // An omitted prepare is an empty std::function, which tests false; calling it would throw.
    if (c.prepare) c.prepare(s);
    // The first frame takes in what prepare did and the second repeats it. Builds are counted from
    // there, so the frame that fills before has to add none.
    s.frame();
    s.frame();
    const uint64_t builds = s.ui.drawListBuilds();
    // A copy on purpose: frame() returns a reference to the system's list, and a second reference
    // could name the very list that drawn refers to below.
    const engine::DrawList before = s.frame();
    ASSERT_EQ(s.ui.drawListBuilds(), builds) << "a frame without a change built a list";

    c.apply(s);
    const engine::DrawList& drawn = s.frame();
    engine::DrawList fresh;
    // Builds from the present state into a separate list, and the count checked next shows that
    // this call is not counted as a build.
    s.ui.buildDrawList(fresh);
    EXPECT_EQ(s.ui.drawListBuilds(), builds + 1);
    EXPECT_TRUE(drawn == fresh) << "the drawn list is not what the UI shows";
    EXPECT_FALSE(drawn == before) << "the change shows nothing, so it tests nothing";

    s.frame();
    EXPECT_EQ(s.ui.drawListBuilds(), builds + 1) << "rebuilt again without a change";
  }
}

// Writing what a field already holds is no change: a binding that writes the same string each frame, a
// layout edited back to where it was, a slider set to its value, a pointer moving over nothing.
TEST(DrawListChanges, FramesThatChangeNothingBuildNothingAndKeepTheirRevision) {
  Stage s;
  s.frame();
  // Three counters are followed: builds counts how often a list was built, the revision moves when
  // the picture differs, and the serial moves with each frame drawn.
  const uint64_t builds = s.ui.drawListBuilds();
  const uint64_t revision = s.ui.drawListRevision();
  const uint64_t serial = s.ui.drawSerial();
  // Makes sure a list was really built, so the equal counts below are not just zero compared with
  // zero.
  ASSERT_GE(builds, 1u);
  for (int i = 1; i <= 5; ++i) {
    // A new string object with the text build() gave, so only a comparison by content can see that
    // nothing changed.
    s.title->text = std::string("Q");
    s.title->color = glm::vec4(1.0f);
    s.image(*s.home).color = glm::vec4(0.1f, 0.1f, 0.1f, 1.0f);
    {
      // The x offset goes from 0 to 10 and back to exactly 0, and the block ends the edit before
      // the frame is drawn. Opening an edit must not count as a change by itself.
      auto layout = s.rect(*s.play).layout.edit();
      layout->position.x += 10.0f;
      layout->position.x -= 10.0f;
    }
    // The values from here to the window size are those already in force: 0.5 comes from build(),
    // while the full fill, sort order 0 and 1280x720 are defaults.
    s.volume->setValue(0.5f);
    s.image(*s.play).setFillAmount(1.0f);
    s.play->setActive(true);
    s.canvasOf(*s.overlay).sortOrder = 0;
    s.ui.setWindowSize({1280, 720});
    // Near the bottom left corner, away from PlayBtn, Quit and Volume, so no widget changes its
    // tint.
    s.ui.pointerMove({1, 700});
    // Only reads the position; asking for it must not mark the canvas below Prop as moved.
    s.prop->transform().position();
    s.frame();
    EXPECT_EQ(s.ui.drawListBuilds(), builds) << "frame " << i;
    EXPECT_EQ(s.ui.drawListRevision(), revision) << "frame " << i;
    EXPECT_EQ(s.ui.drawSerial(), serial + uint64_t(i)) << "each drawn frame is still a picture of its own";
  }
  // Frames nobody draws build nothing either, changed or not.
  s.title->text = "Later";
  // Steps the world without calling drawList(), so the new text stays pending and no build is
  // counted.
  s.world.runFrames(3);
  EXPECT_EQ(s.ui.drawListBuilds(), builds);
}

// Pictures that reuse the last list still count for judging presses: a pop-up that opens after a run of
// unchanged frames takes no press made on a picture from before it, and keeps taking presses made on any
// picture since.
TEST(DrawListChanges, PressesAreJudgedByThePictureAcrossFramesThatBuiltNothing) {
  Stage s;
  // The second frame reuses the first one's list, so beforePopup names a picture that had no build
  // of its own.
  s.frame();
  s.frame();
  const uint64_t beforePopup = s.ui.drawSerial();
  const uint64_t builds = s.ui.drawListBuilds();
  s.popup->setActive(true);
  s.frame();
  const uint64_t withPopup = s.ui.drawSerial();
  ASSERT_EQ(s.ui.drawListBuilds(), builds + 1);
  // Each of these frames advances the serial without a build, which is why later is withPopup + 3.
  for (int i = 0; i < 3; ++i) s.frame();
  ASSERT_EQ(s.ui.drawListBuilds(), builds + 1);
  const uint64_t later = s.ui.drawSerial();
  ASSERT_EQ(later, withPopup + 3);

  // The second argument is the serial of the picture the press was made on. Close covers this
  // point now, but it was not in that picture, so the press goes to the button the player saw.
  EXPECT_EQ(s.ui.hitTest({640, 360}, beforePopup)->name, "PlayBtn");
  EXPECT_EQ(s.ui.hitTest({640, 360}, withPopup)->name, "Close");
  // This picture reused an earlier list, yet Close was on it and takes the press.
  EXPECT_EQ(s.ui.hitTest({640, 360}, later)->name, "Close");

  // Hidden and shown again: it counts from its new showing, even when frames in between built nothing.
  s.popup->setActive(false);
  // The first frame builds the list without the popup and the second reuses it, so hidden is again
  // the serial of a reused picture.
  s.frame();
  s.frame();
  const uint64_t hidden = s.ui.drawSerial();
  s.popup->setActive(true);
  s.frame();
  s.frame();
  // The popup had also been shown before this picture. Counting from its first showing would
  // wrongly give the press to Close.
  EXPECT_EQ(s.ui.hitTest({640, 360}, hidden)->name, "PlayBtn");
  EXPECT_EQ(s.ui.hitTest({640, 360}, s.ui.drawSerial())->name, "Close");
}

}  // namespace
