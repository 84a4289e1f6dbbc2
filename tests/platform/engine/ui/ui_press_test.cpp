// Pressing buttons and setting sliders by path: bound methods run, and every refusal says why.
#include "ui_fixture.h"

namespace {
using qvtest::UiTest;

TEST_F(UiTest, PressByPathCallsTheBoundMethodWithItsConstant) {
  ASSERT_TRUE(buildStatus) << buildStatus.message;
  EXPECT_TRUE(ui.press("Canvas/Panels/Home/PlayBtn"));
  EXPECT_TRUE(ui.press("Canvas/Panels/Home/Mission3Btn"));
  EXPECT_EQ(menu->calls, (std::vector<std::string>{"PlayFun", "ChangeToSpecific 3"}));
}

TEST_F(UiTest, PressRefusalsSayWhy) {
  world.scenes()
      .active()
      ->findPath("Canvas/Panels/Home/Mission3Btn")
      ->getComponent<engine::Button>()
      ->setEnabled(false);
  const struct {
    const char* path;
    const char* why;
  } cases[] = {
      {"Canvas/Panels/Home/NoSuchBtn", "no such object (found up to 'Canvas/Panels/Home')"},
      {"Menu/PlayBtn", "no such object (no root object named 'Menu')"},
      {"", "no such object"},
      {"Canvas/Panels/Settings/BackBtn", "inactive ('Canvas/Panels/Settings' is switched off)"},
      {"Canvas/Panels/Home/Title", "not a button"},
      {"Canvas/Panels/Home/Locked", "the button is not interactable"},
      {"Canvas/Panels/Home/Mission3Btn", "the button is disabled"},
  };
  for (const auto& c : cases) {
    const engine::Status s = ui.press(c.path);
    EXPECT_FALSE(s) << c.path;
    EXPECT_EQ(s.message, std::string("press '") + c.path + "': " + c.why);
  }
  EXPECT_TRUE(menu->calls.empty());
}

TEST_F(UiTest, AButtonUnderAnInactivePanelCannotBePressedUntilThePanelIsShown) {
  EXPECT_FALSE(ui.press("Canvas/Panels/Settings/BackBtn"));
  settings->setActive(true);
  EXPECT_TRUE(ui.press("Canvas/Panels/Settings/BackBtn"));
  // Switching off an ancestor of the panel blocks it again.
  world.scenes().active()->findPath("Canvas/Panels")->setActive(false);
  const engine::Status s = ui.press("Canvas/Panels/Settings/BackBtn");
  EXPECT_EQ(s.message, "press 'Canvas/Panels/Settings/BackBtn': inactive ('Canvas/Panels' is switched off)");
  EXPECT_EQ(menu->calls, (std::vector<std::string>{"ChangeToSpecific 0"}));
}

TEST_F(UiTest, PressPrefersTheActiveOneOfTwoObjectsOnTheSamePath) {
  // A second canvas of the same name, switched off and created first in the persistent scene,
  // must not shadow the live one.
  engine::UiBuilder p(world.scenes().persistent());
  engine::GameObject& other = p.canvas();
  auto& otherMenu = other.addComponent<qvtest::Menu>();
  engine::GameObject& panels = p.panel(other, {.name = "Panels"});
  engine::GameObject& homeCopy = p.panel(panels, {.name = "Home"});
  p.button(homeCopy, {.name = "PlayBtn"}, otherMenu, "PlayFun");
  homeCopy.setActive(false);
  EXPECT_TRUE(ui.press("Canvas/Panels/Home/PlayBtn"));
  EXPECT_EQ(menu->calls.size(), 1u);
  EXPECT_TRUE(otherMenu.calls.empty());
}

TEST_F(UiTest, PointerDownHandlersHearPressesWithTheSelectedObject) {
  ui.press("Canvas/Panels/Home/PlayBtn");
  EXPECT_EQ(ui.selected()->name, "PlayBtn");
  // A tap on the panel's backdrop selects nothing, and the canvas's handler still hears it.
  tap({20, 700});
  EXPECT_EQ(menu->pointerLog, (std::vector<std::string>{"PlayBtn", "<none>"}));
  EXPECT_EQ(ui.selected(), nullptr);
}

// Content binds a press to a method by name, as a button's click: the call gets the object the press selected.
class PressLog : public engine::Component {
  QV_COMPONENT(PressLog)
 public:
  std::vector<std::string> seen;
  void Pressed(const engine::GameObject* selected) { seen.push_back(selected != nullptr ? selected->name : "<none>"); }
};
const engine::MethodTable& PressLog::staticMethods() {
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods()).method("Pressed", &PressLog::Pressed);
  return t;
}

TEST_F(UiTest, APointerDownEventCallsItsBoundMethodWithTheSelectedObject) {
  auto& log = world.createObject("Analytics").addComponent<PressLog>();
  engine::UiBuilder b(*world.scenes().active());
  ASSERT_TRUE(b.bindPointerDown(*canvas, log, "Pressed").ok);
  EXPECT_TRUE(log.callMethod("Pressed"));  // in the method table: a call by name passes no object
  ui.press("Canvas/Panels/Home/PlayBtn");
  tap({20, 700});
  EXPECT_EQ(log.seen, (std::vector<std::string>{"<none>", "PlayBtn", "<none>"}));
  EXPECT_EQ(menu->pointerLog.size(), 2u);  // the canvas's other handler still hears the presses

  // Only a method that takes an object (or nothing) can be bound; the failure names the widget and method.
  const engine::Status wrong = b.bindPointerDown(*canvas, *menu, "Rename");
  EXPECT_FALSE(wrong.ok);
  EXPECT_NE(wrong.message.find("Menu.Rename: it takes text, not an object"), std::string::npos) << wrong.message;
  EXPECT_FALSE(b.bindPointerDown(*canvas, *menu, "NoSuchMethod").ok);
  EXPECT_EQ(b.errors().size(), 2u);
}

TEST_F(UiTest, TheNearestHandlerUpTheHierarchyHearsThePress) {
  auto& own = world.scenes().active()->findPath("Canvas/Panels/Home/PlayBtn")->addComponent<qvtest::Menu>();
  ui.press("Canvas/Panels/Home/PlayBtn");
  ui.press("Canvas/Panels/Home/Mission3Btn");
  EXPECT_EQ(own.pointerLog, (std::vector<std::string>{"PlayBtn"}));
  EXPECT_EQ(menu->pointerLog, (std::vector<std::string>{"Mission3Btn"}));
}

TEST_F(UiTest, SetSliderByPathClampsAndFiresOnlyOnChange) {
  EXPECT_FALSE(ui.setSlider("Canvas/Panels/Settings/VolumeSlider", 40));  // panel is off
  settings->setActive(true);
  EXPECT_TRUE(ui.setSlider("Canvas/Panels/Settings/VolumeSlider", 40));
  EXPECT_TRUE(ui.setSlider("Canvas/Panels/Settings/VolumeSlider", 40));   // same value: no event
  EXPECT_TRUE(ui.setSlider("Canvas/Panels/Settings/VolumeSlider", 250));  // clamps to 100
  EXPECT_EQ(volume->value(), 100.0f);
  EXPECT_EQ(menu->calls, (std::vector<std::string>{"Volume 40", "Volume 100"}));
  EXPECT_EQ(ui.setSlider("Canvas/Panels/Settings/BackBtn", 1).message,
            "setSlider 'Canvas/Panels/Settings/BackBtn': not a slider");
  volume->interactable = false;
  EXPECT_EQ(ui.setSlider("Canvas/Panels/Settings/VolumeSlider", 5).message,
            "setSlider 'Canvas/Panels/Settings/VolumeSlider': the slider is not interactable");
}

TEST_F(UiTest, DumpListsVisibleWidgetsInDrawOrder) {
  EXPECT_EQ(ui.dump(),
            "Canvas/Panels  panel  \"\"\n"
            "Canvas/Panels/Home  panel  \"\"\n"
            "Canvas/Panels/Home/PlayBtn  button  \"Play\"  interactable\n"
            "Canvas/Panels/Home/PlayBtn/Label  text  \"Play\"\n"
            "Canvas/Panels/Home/Mission3Btn  button  \"\"  interactable\n"
            "Canvas/Panels/Home/Locked  button  \"\"  not interactable\n"
            "Canvas/Panels/Home/Title  text  \"Quorvane\"\n");
  home->setActive(false);
  settings->setActive(true);
  volume->setValue(35);
  EXPECT_EQ(ui.dump(),
            "Canvas/Panels  panel  \"\"\n"
            "Canvas/Panels/Settings  panel  \"\"\n"
            "Canvas/Panels/Settings/VolumeSlider  slider  \"35\"  interactable\n"
            "Canvas/Panels/Settings/BackBtn  button  \"\"  interactable\n");
}

}  // namespace
