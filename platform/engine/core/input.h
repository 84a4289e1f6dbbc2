// Keys, buttons and named axes, fed by a front end (keyboard and mouse, touch, or a script) and
// read by components with edges computed once per frame.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Key names used across the game. The device back key of a phone arrives as kEscape.
namespace keys {
inline constexpr std::string_view kEscape = "Escape";
// The primary pointer button (the left mouse button) held, wherever it is, on the UI or not.
// Gameplay reads "Mouse0", which a front end keeps up while the press belongs to the UI.
inline constexpr std::string_view kPointer = "Pointer";
}  // namespace keys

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
  // The keys that went down this frame, in no particular order (a control waiting for "press a key").
  std::vector<std::string> keysDown() const;

  // While blocked (the engine's pause) every key reads as up with no edges, taps are dropped and every
  // axis reads 0. A key still held when the block ends reads as up until it is released, so nothing
  // pressed under the block reaches the game afterwards. Takes effect at the next frame start.
  void setBlocked(bool blocked) { blocked_ = blocked; }
  bool blocked() const { return blocked_; }

  // The world calls this at the start of every frame.
  void beginFrame();

 private:
  struct KeyState {
    bool fed = false;      // what the front end says now
    bool down = false;     // state this frame
    bool pressed = false;  // edge this frame
    bool released = false;
    bool tapPending = false;
    bool latched = false;  // held under a block: reads as up until released
  };
  std::unordered_map<std::string, KeyState> keys_;
  std::unordered_map<std::string, float> axes_;
  glm::vec2 mouse_{0.0f};
  bool blocked_ = false;
  bool blockedFrame_ = false;  // the block as this frame's start saw it
};

}  // namespace engine
