// The controls menu: the key of each action, inverted looking and the graphics quality, stored for the match.
#include "game/flow/controls_menu.h"

#include <algorithm>

#include "game/progress/prefs_keys.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/kit/kit_input.h"

namespace game {
namespace {

using engine::Prefs;

// Keys that cannot be an action's: the back key, the cancel key, the screenshot and mouse-lock keys of the
// desktop, and the raw pointer.
bool bindable(std::string_view key) {
  // The last test is a prefix match, so every name starting with "Mouse" is refused. This applies
  // to pressed keys only: an action can still hold such a key as its default or receive it in a
  // swap.
  return key != engine::keys::kEscape && key != "Backspace" && key != "F12" && key != "Tab" &&
         key != engine::keys::kPointer && key.rfind("Mouse", 0) != 0;
}

// Gives the button text for a key name: a listed short form, or else the name in capitals without
// its "Alpha" prefix. "Alpha1" becomes "1" and "Space" becomes "SPACE".
std::string shown(const std::string& key) {
  static const std::pair<const char*, const char*> kShort[] = {
      {"Mouse0", "LMB"},         {"Mouse1", "RMB"},         {"Mouse2", "MMB"},          {"LeftShift", "L-SHIFT"},
      {"RightShift", "R-SHIFT"}, {"LeftControl", "L-CTRL"}, {"RightControl", "R-CTRL"}, {"LeftAlt", "L-ALT"},
      {"RightAlt", "R-ALT"},     {"UpArrow", "UP"},         {"DownArrow", "DOWN"},      {"LeftArrow", "LEFT"},
      {"RightArrow", "RIGHT"}};
  for (const auto& [name, text] : kShort)
    if (key == name) return text;
  std::string s = key;
  if (s.rfind("Alpha", 0) == 0) s = s.substr(5);  // "Alpha1" is the 1 key
  // The parameter is unsigned because toupper is undefined for negative char values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace

// The order is a contract: RebindKey's argument, waiting and the entries of keyTexts are all
// indexes into this list. The first text of each entry also forms its preference key, so renaming
// it loses the player's stored choice.
const std::vector<BindableAction>& bindableActions() {
  using K = kit::KeyBindings;
  static const std::vector<BindableAction> actions = {
      {"Fire", "FIRE", &K::fire},       {"Aim", "AIM", &K::zoom},
      {"Reload", "RELOAD", &K::reload}, {"Grenade", "GRENADE", &K::grenade},
      {"Melee", "MELEE", &K::melee},    {"Use", "USE", &K::use},
      {"Jump", "JUMP", &K::jump},       {"Crouch", "CROUCH", &K::crouch},
      {"Sprint", "SPRINT", &K::sprint}, {"Camera", "CAMERA", &K::toggleCamera},
  };
  return actions;
}

// The fallback comes from a freshly built KeyBindings, so it is the built-in default and not
// whatever a live set of bindings holds.
std::string boundKey(const BindableAction& action) {
  std::string stored = Prefs::getText(keys::bindingKey(action.name));
  if (!stored.empty()) return stored;
  return kit::KeyBindings{}.*action.field;
}

// Overwrites every listed field, with the default where nothing is stored; other fields stay as
// they are. The menu itself writes only preferences, so a new choice reaches a set of bindings
// when this is called.
void applyStoredBindings(kit::KeyBindings& bindings) {
  for (const BindableAction& a : bindableActions()) bindings.*a.field = boundKey(a);
}

std::string storedQuality() {
  const std::string q = Prefs::getText(keys::kGraphicsQuality);
  for (const char* level : kQualityLevels)
    if (q == level) return q;
  return {};  // absent, or a value this build does not know: the settings file decides
}

const engine::MethodTable& ControlsMenu::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("RebindKey", &ControlsMenu::RebindKey)
                                           .method("ToggleInvertY", &ControlsMenu::ToggleInvertY)
                                           .method("SetQuality", &ControlsMenu::SetQuality)
                                           .method("ResetKeys", &ControlsMenu::ResetKeys);
  return t;
}

// Only marks the action as waiting; update takes the key. The range check matters because update
// and refresh use waiting as an index without checking its upper end. A second call while waiting
// switches to the other action.
void ControlsMenu::RebindKey(int action) {
  if (action < 0 || action >= static_cast<int>(bindableActions().size())) {
    engine::logError("ControlsMenu.RebindKey: no action " + std::to_string(action));
    return;
  }
  waiting = action;
  refresh();
}

void ControlsMenu::update() {
  if (waiting < 0) return;
  const std::vector<std::string> down = world().input().keysDown();
  // Looked for in the whole list first, so Backspace cancels even when another key is reported
  // with it.
  if (std::find(down.begin(), down.end(), "Backspace") != down.end()) {
    waiting = -1;
    refresh();
    return;
  }
  for (const std::string& key : down) {
    // A refused key is skipped and the menu goes on waiting; the first acceptable key in the list
    // is taken.
    if (!bindable(key)) continue;
    const std::vector<BindableAction>& actions = bindableActions();
    const BindableAction& chosen = actions[static_cast<size_t>(waiting)];
    // Read before anything is written, since boundKey looks in the preferences. If Jump is on
    // Space and Crouch on C, pressing C for Jump stores Space for Crouch and then C for Jump.
    const std::string previous = boundKey(chosen);
    // The action that held the key takes this one's old key, so no key ever does two things.
    for (const BindableAction& other : actions)
      if (&other != &chosen && boundKey(other) == key) Prefs::setText(keys::bindingKey(other.name), previous);
    Prefs::setText(keys::bindingKey(chosen.name), key);
    waiting = -1;
    refresh();
    return;
  }
}

// Drops a pending choice, so that the first key pressed after the menu is enabled again isn't
// bound by surprise.
void ControlsMenu::onDisable() { waiting = -1; }

void ControlsMenu::ToggleInvertY() {
  // Any stored value other than 1 counts as off and becomes 1.
  Prefs::setInt(keys::kInvertY, Prefs::getInt(keys::kInvertY) == 1 ? 0 : 1);
  refresh();
}

void ControlsMenu::SetQuality(int level) {
  if (level < 0 || level >= static_cast<int>(std::size(kQualityLevels))) {
    engine::logError("ControlsMenu.SetQuality: no level " + std::to_string(level));
    return;
  }
  // Stores the level's name and not its index, which is what storedQuality compares.
  Prefs::setText(keys::kGraphicsQuality, kQualityLevels[level]);
  refresh();
}

void ControlsMenu::ResetKeys() {
  // An empty text reads as "no choice": every action goes back to its default key.
  for (const BindableAction& a : bindableActions()) Prefs::setText(keys::bindingKey(a.name), "");
  // A reset also ends a pending choice; inverted looking and quality are left alone.
  waiting = -1;
  refresh();
}

// Rebuilds all the menu's texts and colours from the preferences and waiting, so callers must
// store their change first. Absent widgets are skipped, and each loop stops at the shorter of its
// two lists.
void ControlsMenu::refresh() {
  const std::vector<BindableAction>& actions = bindableActions();
  for (size_t i = 0; i < keyTexts.size() && i < actions.size(); ++i)
    if (engine::Text* t = keyTexts[i].get())
      t->text = static_cast<int>(i) == waiting ? "..." : shown(boundKey(actions[i]));
  if (engine::Text* t = invertYText.get()) t->text = Prefs::getInt(keys::kInvertY) == 1 ? "ON" : "OFF";
  std::string quality = storedQuality();
  // Without a valid stored choice the level from the settings is highlighted. If that matches no
  // known level, every button gets otherColor.
  if (quality.empty()) quality = engine::Settings::current().getText(engine::setting::kGraphicsQuality);
  // The buttons must be listed in the order of kQualityLevels, as they are matched by index.
  for (size_t i = 0; i < qualityButtons.size() && i < std::size(kQualityLevels); ++i)
    if (engine::Button* b = qualityButtons[i].get())
      if (auto* face = b->gameObject().getComponent<engine::Image>())
        face->color = quality == kQualityLevels[i] ? chosenColor : otherColor;
  if (engine::Text* t = hintText.get())
    t->text = waiting >= 0 ? "PRESS A KEY FOR " + std::string(actions[static_cast<size_t>(waiting)].label) +
                                 " (BACKSPACE CANCELS)"
                           : "";
}

}  // namespace game
