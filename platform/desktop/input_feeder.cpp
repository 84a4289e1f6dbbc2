// Key names, held-key state and per-frame mouse deltas for engine::Input.
#include "platform/desktop/input_feeder.h"

#include <array>

#include "platform/engine/core/input.h"

namespace desktop {

// Collects SDL events into key states and per-frame sums, then hands them to engine::Input in one
// go. Any number of events pass through handle, or callers use setKey and trackPointer directly;
// apply then runs once per frame and starts the sums afresh. Key states and the pointer position
// outlive apply, while motion, wheel and the change sets do not. Keys and mouse buttons share the
// same maps, told apart by name alone.
std::string_view keyName(SDL_Scancode code) {
  static const std::array<std::string_view, 26> kLetters{"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                         "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                         "S", "T", "U", "V", "W", "X", "Y", "Z"};
  static const std::array<std::string_view, 10> kDigits{"Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5",
                                                        "Alpha6", "Alpha7", "Alpha8", "Alpha9", "Alpha0"};
  static const std::array<std::string_view, 12> kFunction{"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                          "F7", "F8", "F9", "F10", "F11", "F12"};
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return kLetters[code - SDL_SCANCODE_A];
  // SDL's scancodes put 0 after 9, so SDL_SCANCODE_0 gives index 9, "Alpha0".
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) return kDigits[code - SDL_SCANCODE_1];
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return kFunction[code - SDL_SCANCODE_F1];
  switch (code) {
    case SDL_SCANCODE_SPACE:
      return "Space";
    case SDL_SCANCODE_LSHIFT:
      return "LeftShift";
    case SDL_SCANCODE_RSHIFT:
      return "RightShift";
    case SDL_SCANCODE_LCTRL:
      return "LeftControl";
    case SDL_SCANCODE_RCTRL:
      return "RightControl";
    case SDL_SCANCODE_LALT:
      return "LeftAlt";
    case SDL_SCANCODE_RALT:
      return "RightAlt";
    case SDL_SCANCODE_ESCAPE:
      return "Escape";
    case SDL_SCANCODE_RETURN:
      return "Return";
    case SDL_SCANCODE_TAB:
      return "Tab";
    case SDL_SCANCODE_BACKSPACE:
      return "Backspace";
    case SDL_SCANCODE_UP:
      return "UpArrow";
    case SDL_SCANCODE_DOWN:
      return "DownArrow";
    case SDL_SCANCODE_LEFT:
      return "LeftArrow";
    case SDL_SCANCODE_RIGHT:
      return "RightArrow";
    default:
      return {};
  }
}

std::string_view mouseButtonName(Uint8 button) {
  // SDL numbers the middle button 2 and the right 3, while the names put right before middle, so
  // the number cannot be used directly.
  switch (button) {
    case SDL_BUTTON_LEFT:
      return "Mouse0";
    case SDL_BUTTON_RIGHT:
      return "Mouse1";
    case SDL_BUTTON_MIDDLE:
      return "Mouse2";
    default:
      return {};
  }
}

void InputFeeder::setKey(std::string_view name, bool down) {
  keys_[std::string(name)] = down;
  changed_.insert(std::string(name));
  // A release leaves this mark in place, which is how apply learns of a press that is already
  // over.
  if (down) pressed_[std::string(name)] = true;
}

bool InputFeeder::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is consumed but not recorded: it would set pressed_ again, and letting go of a
      // long-held key in that same frame would then look like a fresh tap.
      if (e.key.repeat != 0) return true;
      const std::string_view name = keyName(e.key.keysym.scancode);
      if (!name.empty()) setKey(name, e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const std::string_view name = mouseButtonName(e.button.button);
      if (!name.empty()) setKey(name, e.type == SDL_MOUSEBUTTONDOWN);
      pointer_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      return true;
    }
    case SDL_MOUSEMOTION:
      // Several motion events can arrive in one frame, so they add up. Motion is scaled to pixels
      // here, whereas pointer_ stays in window points until apply.
      motion_ += glm::vec2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)) * pixelScale_;
      pointer_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      return true;
    case SDL_MOUSEWHEEL: {
      float y = e.wheel.preciseY;
      // With flipped scrolling SDL reports the opposite sign; negating makes both settings agree.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      wheel_ += y;
      return true;
    }
    default:
      return false;
  }
}

void InputFeeder::apply(engine::Input& input, float windowHeight) {
  // Only keys that changed since the last frame are sent, so keys that other feeders (the touch
  // controls) hold are not overwritten by stale keyboard state.
  for (const std::string& name : changed_) {
    const bool down = keys_[name];
    input.setKey(name, down);
    // The final state alone would hide a key that went down and up between two calls, so it is
    // sent as a tap too. Down, up, down ends held and needs none.
    if (!down && pressed_.contains(name)) input.tapKey(name);
  }
  changed_.clear();
  pressed_.clear();
  const auto held = [&](const char* a, const char* b) {
    // find, unlike [], adds no entry for a key never seen; such a key counts as up.
    const auto ia = keys_.find(a);
    const auto ib = keys_.find(b);
    return (ia != keys_.end() && ia->second) || (ib != keys_.end() && ib->second);
  };
  // Opposite keys cancel to 0, and D with RightArrow still gives 1, not 2.
  const float h = (held("D", "RightArrow") ? 1.0f : 0.0f) - (held("A", "LeftArrow") ? 1.0f : 0.0f);
  const float v = (held("W", "UpArrow") ? 1.0f : 0.0f) - (held("S", "DownArrow") ? 1.0f : 0.0f);
  input.setAxis("Horizontal", h);
  input.setAxis("Vertical", v);
  // Screen y grows downwards; the axis is positive when the mouse moves up.
  input.setAxis("Mouse X", motion_.x * mouseScale_);
  input.setAxis("Mouse Y", -motion_.y * mouseScale_);
  input.setAxis("Mouse Scroll Wheel", wheel_ * wheelScale_);
  const glm::vec2 px = pointer_ * pixelScale_;
  // Flips to a bottom-left origin, in pixels: at scale 2 and height 1440, a pointer at y 100
  // becomes 1440 - 200 = 1240.
  input.setMousePosition({px.x, windowHeight - px.y});
  // Without this reset the view would keep turning after the mouse stopped.
  motion_ = glm::vec2(0.0f);
  wheel_ = 0.0f;
}

void InputFeeder::releaseAll() {
  for (auto& [name, down] : keys_) {
    // Only keys that were down are marked, so the next apply sends their releases and leaves the
    // others alone.
    if (down) changed_.insert(name);
    down = false;
  }
}

}  // namespace desktop
