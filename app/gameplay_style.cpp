// Looks and small widget helpers shared by the gameplay scene's builders.
#include "app/gameplay_style.h"

#include <algorithm>
#include <cmath>

#include "app/ui_paths.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/sound_bank.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/text_binding.h"

namespace app::style {

// Builds groups of widgets under a panel the caller owns and returns references to them, so that a
// controller can be wired to the parts it drives. Pop-ups and panel sounds come back idle, and the
// caller decides when they start. The clock and the health number are not written to by anyone:
// each carries a TextBinding whose source works the text out from the current value. What a
// binding captures must therefore outlive the build call.
Popup popup(engine::UiBuilder& ui, engine::GameObject& parent, const char* path, const std::string& heading,
            const std::string& body) {
  // The box is a child of the shade, so switching the shade on or off shows or hides the whole
  // pop-up.
  engine::GameObject& shade =
      ui.panel(parent, {.name = ui_path::leafName(path), .background = kShade, .active = false, .freesPointer = true});
  engine::GameObject& box = ui.panel(
      shade, {.name = ui_path::kPopupBoxName, .layout = centred({0, 0}, {640, 320}), .background = kPanelColor});
  // Offsets run from the box's centre with y growing downward. The title covers -138 to -82 and
  // the body -70 to 10, which leaves 10 to 160 of the 320-high box for the caller's buttons.
  ui.text(box, {.name = "Title", .layout = centred({0, -110}, {600, 56}), .text = heading, .fontSize = 40});
  ui.text(box, {.name = "Text", .layout = centred({0, -30}, {580, 80}), .text = body, .fontSize = 24});
  return {shade, box};
}

engine::AudioSource& panelSound(engine::GameObject& panel, const char* name) {
  auto& sound = panel.addComponent<engine::AudioSource>();
  sound.playOnAwake = false;  // panels are switched on and off; the controller plays these itself
  sound.clip = engine::audio::sound(name);
  return sound;
}

engine::Text& caption(engine::UiBuilder& ui, engine::GameObject& parent, const std::string& name,
                      engine::UiLayout layout, const std::string& text, engine::HAlign align) {
  return ui.text(parent,
                 {.name = name, .layout = layout, .text = text, .fontSize = 18, .color = kLabel, .hAlign = align});
}

engine::Text& clockOver(engine::UiBuilder& ui, engine::GameObject& parent, const std::string& name,
                        engine::UiLayout layout, float fontSize, std::function<int()> seconds,
                        engine::Ref<engine::Text>& gameText) {
  engine::Text& display = ui.text(
      parent, {.name = name, .layout = layout, .text = "0:00", .fontSize = fontSize, .hAlign = engine::HAlign::Left});
  engine::Text& hidden =
      ui.text(display.gameObject(), {.name = "Seconds", .layout = engine::UiLayout::fill(), .text = "0"});
  hidden.gameObject().setActive(false);
  // An out parameter: the controller writes its seconds into this text, while the visible one
  // takes its value from `seconds` and never reads this one.
  gameText = hidden;
  // The binding's closure takes over the function, so it stays usable after this call returns. 125
  // seconds read as 2:05.
  display.gameObject().addComponent<engine::TextBinding>().source = [seconds = std::move(seconds)] {
    return engine::minutesSeconds(seconds());
  };
  return display;
}

void hudPlates(engine::UiBuilder& ui, engine::GameObject& playPanel) {
  using engine::Anchor;
  using engine::UiLayout;
  // Not a raycast target, so a press on the plate is not caught by it.
  ui.image(playPanel, {.name = "StatsPlate",
                       .layout = UiLayout::at(Anchor::TopLeft, {8, 8}, {284, 140}),
                       .color = kPlate,
                       .raycastTarget = false});
  ui.image(playPanel, {.name = "AmmoPlate",
                       .layout = UiLayout::at(Anchor::Bottom, {-25, -8}, {330, 82}),
                       .color = kPlate,
                       .raycastTarget = false});
}

engine::Slider& healthReadout(engine::UiBuilder& ui, engine::GameObject& playPanel) {
  using engine::Anchor;
  using engine::HAlign;
  using engine::UiLayout;
  caption(ui, playPanel, "HealthLabel", UiLayout::at(Anchor::TopLeft, {20, 16}, {44, 30}), "HP");
  engine::Text& hp = ui.text(playPanel, {.name = "HealthValue",
                                         .layout = UiLayout::at(Anchor::TopLeft, {64, 14}, {80, 32}),
                                         .text = "100",
                                         .fontSize = 28,
                                         .hAlign = HAlign::Left});
  engine::Slider& health = ui.slider(playPanel, {.name = "Health",
                                                 .layout = UiLayout::at(Anchor::TopLeft, {20, 50}, {260, 16}),
                                                 .minValue = 0,
                                                 .maxValue = 100,
                                                 .value = 100,
                                                 .interactable = false});
  health.fillColor = kDanger;
  health.showHandle = false;
  // The closure holds a Ref and not a plain reference, so a slider that is gone gives null, and
  // the number reads 0.
  const engine::Ref<engine::Slider> bar(health);
  hp.gameObject().addComponent<engine::TextBinding>().source = [bar] {
    const engine::Slider* s = bar.get();
    // Rounding up keeps a living player from reading 0: 0.3 shows as 1 and 99.2 as 100. The clamp
    // comes first, so -5 shows as 0.
    return std::to_string(s != nullptr ? static_cast<int>(std::ceil(std::max(s->value(), 0.0f))) : 0);
  };
  return health;
}

}  // namespace app::style
