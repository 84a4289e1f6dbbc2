// Keys, buttons and named axes, fed by a front end (keyboard and mouse, touch, or a script) and
// read by components with edges computed once per frame.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

namespace engine {

// Key names used across the game. The device back key of a phone arrives as kEscape.
namespace keys {
inline constexpr std::string_view kEscape = "Escape";
}

class Input {
 public:
  // --- Feeding (front ends, bots, tests). Takes effect at the next frame start. ---
  void setKey(std::string_view name, bool down);
  // Presses and releases within one frame: down this frame, up the next.
  void tapKey(std::string_view name);
  void setAxis(std::string_view name, float value);
  void setMousePosition(const glm::vec2& p) { mouse_ = p; }

  // --- Reading. ---
  bool getKey(std::string_view name) const;
  bool getKeyDown(std::string_view name) const;  // went down this frame
  bool getKeyUp(std::string_view name) const;    // was released this frame
  float getAxis(std::string_view name) const;
  glm::vec2 mousePosition() const { return mouse_; }

  // The world calls this at the start of every frame.
  void beginFrame();

 private:
  struct KeyState {
    bool fed = false;      // what the front end says now
    bool down = false;     // state this frame
    bool pressed = false;  // edge this frame
    bool released = false;
    bool tapPending = false;
  };
  std::unordered_map<std::string, KeyState> keys_;
  std::unordered_map<std::string, float> axes_;
  glm::vec2 mouse_{0.0f};
};

}  // namespace engine
