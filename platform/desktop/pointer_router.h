// Where the mouse goes: to the UI or to the game, captured during play or free for the UI.
// Private to the desktop front end (it names SDL types).
#pragma once

#include <array>
#include <cstdint>

#include <SDL.h>
#include <glm/glm.hpp>

#include "platform/engine/ui/ui_system.h"

namespace desktop {

class InputFeeder;

// The rules, in order:
// - While the mouse is captured (SDL's relative mode) every mouse event goes to the game: buttons
//   fire and aim, motion turns the view, the UI hears nothing.
// - While it is free, a press on a UI widget is the UI's alone: the game never hears that button
//   go down or up. Motion and the wheel reach only the UI, so reaching for a button never turns
//   the view. A press on nothing goes to the game, except during play with the pointer freed by
//   the lock key, where it captures the mouse again and does nothing else.
// - The UI decides the capture after each frame (engine::UiSystem::pointerCapture): captured while
//   a shown canvas captures it (a match's HUD) unless the player freed it with the lock key; free
//   while a shown panel frees it (pause, pop-ups, ads) or the player freed it. Without an opinion
//   from the UI the lock key toggles the capture.
// - Pointer events reach the UI stamped with the picture that was on screen when they were made.
// A world without a UI system gets every mouse event, as a game with no menus would.
class PointerRouter {
 public:
  PointerRouter(bool startLocked) : manualLock_(startLocked) {}

  // Before the frame's events: the picture on screen since the last frame was drawn.
  void beginEvents(engine::UiSystem* ui);
  // Handles a mouse event, feeding `feeder` and the UI as the rules say. False for other events.
  bool route(const SDL_Event& e, InputFeeder& feeder, engine::UiSystem* ui, glm::vec2 pixelScale);
  // The lock key was pressed.
  void toggleLock();
  // After the frame: follows the UI's wish for the capture.
  void update(engine::UiSystem* ui);
  // Lets the mouse go (the loop ends).
  void release();

  bool captured() const { return captured_; }
  // The pointer was freed with the lock key during play.
  bool freedByPlayer() const { return userFree_; }

 private:
  void setCaptured(bool on, engine::UiSystem* ui);
  bool feedsEverything(const engine::UiSystem* ui) const;

  bool captured_ = false;
  bool manualLock_ = false;
  bool userFree_ = false;
  bool unavailable_ = false;  // SDL refused relative mode: the mouse stays free
  engine::PointerCapture wish_ = engine::PointerCapture::None;
  std::array<bool, 3> consumed_{};  // left, middle, right: the press went to the UI
  uint64_t stamp_ = 0;              // picture the events of this frame were made on
  uint64_t shown_ = 0;              // picture on screen at the previous frame's events
};

}  // namespace desktop
