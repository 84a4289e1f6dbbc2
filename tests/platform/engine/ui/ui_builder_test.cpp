// Menu builders: widgets as described, and bindings to unknown methods failing at build time with
// the widget, class and method named.
#include "ui_fixture.h"

#include "platform/engine/ui/panel.h"

namespace {
using qvtest::Menu;

// Builds small widget trees through UiBuilder and checks what comes back: the binding errors, the
// values on the finished components, and the calls a click makes on Menu. One test builds inside a
// scene loader, and the others build straight into the persistent scene, which needs no load. The
// log sink is shared static state, so the constructor empties it before each test and a search
// finds only that test's lines.
struct BuilderTest : ::testing::Test {
  BuilderTest() {
    engine::LogSink::setEcho(false);
    engine::LogSink::clear();
  }
  engine::World world{{40}};
};

// Only PlayBtn binds. QuitFun and Volum are not in Menu's method table, while Rename is there but
// takes text, which a slider's number cannot fill.
TEST_F(BuilderTest, BindingAnUnknownMethodFailsNamingWidgetClassAndMethod) {
  engine::Status loaded;
  world.scenes().registerScene(1, {"MainMenu", [&](engine::Scene& s) {
                                     engine::UiBuilder b(s);
                                     engine::GameObject& c = b.canvas();
                                     Menu& m = c.addComponent<Menu>();
                                     engine::GameObject& home = b.panel(c, {.name = "Home"});
                                     b.button(home, {.name = "PlayBtn"}, m, "PlayFun");
                                     b.button(home, {.name = "QuitBtn"}, m, "QuitFun");
                                     b.slider(home, {.name = "Name"}, m, "Rename");
                                     b.slider(home, {.name = "Vol"}, m, "Volum");
                                     loaded = b.status();
                                   }});
  // Runs the loader above, which fills the captured status, so the checks must come after it.
  world.scenes().loadNow(1);
  ASSERT_FALSE(loaded);
  const std::string quit = "button 'Canvas/Home/QuitBtn': cannot bind Menu.QuitFun: no such method";
  const std::string rename = "slider 'Canvas/Home/Name': cannot bind Menu.Rename: it takes text, not a number";
  const std::string vol = "slider 'Canvas/Home/Vol': cannot bind Menu.Volum: no such method";
  // Failures are joined by newlines in the order the widgets were built, and PlayBtn adds no line.
  EXPECT_EQ(loaded.message, quit + "\n" + rename + "\n" + vol);
  // Each failure is an error line at once, not only a returned value.
  EXPECT_TRUE(engine::LogSink::contains(quit));
  EXPECT_TRUE(engine::LogSink::contains(vol));
}

TEST_F(BuilderTest, BindingsCheckTheArgumentKind) {
  engine::UiBuilder b(world.scenes().persistent());
  engine::GameObject& c = b.canvas();
  Menu& m = c.addComponent<Menu>();
  // Built without a binding, so the bindClick calls below are the only source of click handlers
  // and errors.
  engine::Button& btn = b.button(c, {.name = "B"});
  EXPECT_TRUE(b.bindClick(btn, m, "ChangeToSpecific", 4));
  EXPECT_EQ(b.bindClick(btn, m, "ChangeToSpecific", std::string("four")).message,
            "button 'Canvas/B': cannot bind Menu.ChangeToSpecific: it takes int");
  EXPECT_EQ(b.errors().size(), 1u);
  btn.click();
  // The refused second bind left the first in place: one click gives one call, with the constant
  // 4.
  EXPECT_EQ(m.calls, (std::vector<std::string>{"ChangeToSpecific 4"}));
}

TEST_F(BuilderTest, WidgetsCarryWhatTheirDefinitionsSay) {
  engine::UiBuilder b(world.scenes().persistent());
  engine::GameObject& c = b.canvas({.name = "Popups", .sortOrder = 5});
  EXPECT_EQ(c.getComponent<engine::Canvas>()->sortOrder, 5);
  engine::GameObject& hidden = b.panel(c, {.name = "Revive", .active = false});
  EXPECT_FALSE(hidden.activeSelf());
  EXPECT_NE(hidden.getComponent<engine::Panel>(), nullptr);
  EXPECT_EQ(hidden.getComponent<engine::Image>(), nullptr);  // no backdrop asked for
  engine::Button& btn = b.button(c, {.name = "Ok", .label = "OK", .interactable = false});
  EXPECT_FALSE(btn.interactable);
  // A button's caption is a Text on a child object named Label, not a field of the button.
  EXPECT_EQ(btn.gameObject().transform().find("Label")->gameObject().getComponent<engine::Text>()->text, "OK");
  engine::Slider& s = b.slider(c, {.name = "Health", .maxValue = 200, .value = 150});
  EXPECT_EQ(s.value(), 150.0f);
  EXPECT_EQ(s.maxValue(), 200.0f);
  // A fill amount above the full range is clamped, so 1.5 reads back as 1.
  engine::Image& bar = b.image(c, {.name = "Bar", .texture = "bar", .fillAmount = 1.5f});
  EXPECT_EQ(bar.fillAmount(), 1.0f);
  EXPECT_EQ(bar.texture, "bar");
  EXPECT_TRUE(b.status());
}

}  // namespace
