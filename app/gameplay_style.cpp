// Looks and small widget helpers shared by the gameplay scene's builders.
#include "app/gameplay_style.h"

#include "app/ui_paths.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/sound_bank.h"
#include "platform/engine/core/game_object.h"

namespace app::style {

Popup popup(engine::UiBuilder& ui, engine::GameObject& parent, const char* path, const std::string& heading,
            const std::string& body) {
  engine::GameObject& shade =
      ui.panel(parent, {.name = ui_path::leafName(path), .background = kShade, .active = false, .freesPointer = true});
  engine::GameObject& box = ui.panel(
      shade, {.name = ui_path::kPopupBoxName, .layout = centred({0, 0}, {640, 320}), .background = kPanelColor});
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

}  // namespace app::style
