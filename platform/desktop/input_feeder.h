// Turns SDL keyboard and mouse events into engine::Input keys and axes, once per frame.
// Private to the desktop front end (it names SDL types).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <SDL.h>
#include <glm/glm.hpp>

namespace engine {
class Input;
}

namespace desktop {

// The engine's name of a key ("W", "Space", "LeftShift", "Alpha1", "F5"); empty for keys the game
// does not use.
std::string_view keyName(SDL_Scancode code);
// The engine's name of a mouse button ("Mouse0" left, "Mouse1" right, "Mouse2" middle).
std::string_view mouseButtonName(Uint8 button);

class InputFeeder {
 public:
  InputFeeder(float mouseAxisScale, float wheelAxisScale) : mouseScale_(mouseAxisScale), wheelScale_(wheelAxisScale) {}

  // Returns true when the event was a key, button, motion or wheel event.
  bool handle(const SDL_Event& e);
  // Writes keys, "Horizontal"/"Vertical" (WASD and the arrows, -1..1), "Mouse X"/"Mouse Y" (motion
  // since the last call, up positive) and "Mouse Scroll Wheel" (wheel since the last call), and the
  // mouse position (pixels from the bottom-left of a window `windowHeight` pixels tall).
  void apply(engine::Input& input, float windowHeight);
  // Forgets held keys (the window lost focus: their releases will not arrive).
  void releaseAll();
  // Sets a key by its engine name, as an event would.
  void setKey(std::string_view name, bool down);
  // Moves the pointer without counting motion (the look axes) or pressing anything.
  void trackPointer(int x, int y) { pointer_ = {static_cast<float>(x), static_cast<float>(y)}; }

  // Pointer position in window points (top-left origin) as last seen.
  glm::vec2 pointer() const { return pointer_; }
  // Scales motion from window points to pixels for a high-density drawable.
  void setPixelScale(glm::vec2 s) { pixelScale_ = s; }

 private:
  float mouseScale_;
  float wheelScale_;
  std::unordered_map<std::string, bool> keys_;  // every key seen, so releases reach Input
  // Keys that went down since the last apply: a press and release inside one frame still counts.
  std::unordered_map<std::string, bool> pressed_;
  std::unordered_set<std::string> changed_;  // keys whose state changed since the last apply
  glm::vec2 motion_{0.0f};
  float wheel_ = 0.0f;
  glm::vec2 pointer_{0.0f};
  glm::vec2 pixelScale_{1.0f};
};

}  // namespace desktop
