// Keys, buttons and axes with per-frame edges.
#include "platform/engine/core/input.h"

namespace engine {

// Turns what a front end feeds in at any moment into key states that hold still for a whole frame.
// setKey and tapKey only record; beginFrame works out down, pressed and released from that, and
// the getters return them. Axes have no such step: the last value set is read back, or 0 while the
// frame is blocked.
void Input::setKey(std::string_view name, bool down) { keys_[std::string(name)].fed = down; }

void Input::tapKey(std::string_view name) {
  KeyState& k = keys_[std::string(name)];
  k.tapPending = true;
}

void Input::setAxis(std::string_view name, float value) { axes_[std::string(name)] = value; }

bool Input::getKey(std::string_view name) const {
  const auto it = keys_.find(std::string(name));
  // A key that was never fed reads as up, and asking does not create an entry.
  return it != keys_.end() && it->second.down;
}

bool Input::getKeyDown(std::string_view name) const {
  const auto it = keys_.find(std::string(name));
  return it != keys_.end() && it->second.pressed;
}

std::vector<std::string> Input::keysDown() const {
  std::vector<std::string> out;
  for (const auto& [name, state] : keys_)
    if (state.pressed) out.push_back(name);
  return out;
}

bool Input::getKeyUp(std::string_view name) const {
  const auto it = keys_.find(std::string(name));
  return it != keys_.end() && it->second.released;
}

float Input::getAxis(std::string_view name) const {
  if (blockedFrame_) return 0.0f;
  const auto it = axes_.find(std::string(name));
  return it != axes_.end() ? it->second : 0.0f;
}

void Input::beginFrame() {
  blockedFrame_ = blocked_;
  for (auto& [name, k] : keys_) {
    if (blockedFrame_) {
      // Down counts as well as fed, so a key held as the block begins is latched too. The latch
      // outlasts the block until an unblocked frame finds the key up.
      k.latched = k.latched || k.fed || k.down;
      k.tapPending = false;
      // Clearing released as well means the start of a block gives no release edge.
      k.down = k.pressed = k.released = false;
      continue;
    }
    if (k.latched && !k.fed) k.latched = false;
    bool now = k.fed && !k.latched;
    // k.down is still last frame's state here. A tap on a key that is already down therefore stays
    // pending until the key has been up for a frame, and then gives a fresh press.
    if (k.tapPending && !k.down) {
      now = true;  // down this frame; the fed state (usually up) takes over next frame
      k.tapPending = false;
    }
    k.pressed = now && !k.down;
    k.released = !now && k.down;
    // Comes last because both edges compare against the previous frame's value.
    k.down = now;
  }
}

}  // namespace engine
