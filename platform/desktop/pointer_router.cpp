// The mouse between the UI and the game.
#include "platform/desktop/pointer_router.h"

#include "platform/desktop/input_feeder.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/input.h"

namespace desktop {
namespace {

int buttonSlot(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_MIDDLE:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

void PointerRouter::beginEvents(engine::UiSystem* ui) {
  // Events are read at the start of a frame and happened since the previous read, most of that
  // time in front of the picture that was on screen then: judge them by that one. A widget that
  // appeared in the last picture only takes events from the next frame on, a frame later than a
  // player could react to it.
  stamp_ = shown_;
  shown_ = ui != nullptr ? ui->drawSerial() : 0;
}

bool PointerRouter::feedsEverything(const engine::UiSystem* ui) const {
  // Without a UI, or where SDL cannot capture during play, the game needs the mouse to look.
  return ui == nullptr || (unavailable_ && wish_ == engine::PointerCapture::Capture);
}

bool PointerRouter::route(const SDL_Event& e, InputFeeder& feeder, engine::UiSystem* ui, glm::vec2 pixelScale) {
  const auto canvasAt = [&](int x, int y) {
    return ui->windowToCanvas(glm::vec2(static_cast<float>(x), static_cast<float>(y)) * pixelScale);
  };
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (captured_ || feedsEverything(ui)) {
        feeder.handle(e);
      } else {
        feeder.trackPointer(e.motion.x, e.motion.y);
      }
      if (ui != nullptr && !captured_) ui->pointerMove(canvasAt(e.motion.x, e.motion.y), stamp_);
      return true;
    case SDL_MOUSEWHEEL:
      if (captured_ || feedsEverything(ui)) feeder.handle(e);
      return true;
    case SDL_MOUSEBUTTONDOWN: {
      const int slot = buttonSlot(e.button.button);
      if (e.button.button == SDL_BUTTON_LEFT) feeder.setKey(engine::keys::kPointer, true);
      if (captured_ || ui == nullptr || slot < 0) {
        feeder.handle(e);
        return true;
      }
      const glm::vec2 p = canvasAt(e.button.x, e.button.y);
      // What is drawn now or was on the picture the press was made on both keep it from the game.
      const bool onUi = ui->hitTest(p) != nullptr || ui->hitTest(p, stamp_) != nullptr;
      if (onUi) {
        consumed_[static_cast<size_t>(slot)] = true;
        feeder.trackPointer(e.button.x, e.button.y);
      } else if (wish_ == engine::PointerCapture::Capture && userFree_ && !unavailable_) {
        // A click beside the HUD takes the player back into the game, and only that.
        consumed_[static_cast<size_t>(slot)] = true;
        userFree_ = false;
        setCaptured(true, ui);
        return true;
      } else {
        feeder.handle(e);
      }
      if (e.button.button == SDL_BUTTON_LEFT) ui->pointerDown(p, stamp_);
      return true;
    }
    case SDL_MOUSEBUTTONUP: {
      const int slot = buttonSlot(e.button.button);
      if (e.button.button == SDL_BUTTON_LEFT) feeder.setKey(engine::keys::kPointer, false);
      if (slot >= 0 && consumed_[static_cast<size_t>(slot)]) {
        consumed_[static_cast<size_t>(slot)] = false;
        feeder.trackPointer(e.button.x, e.button.y);
      } else {
        feeder.handle(e);
      }
      if (ui != nullptr && !captured_ && e.button.button == SDL_BUTTON_LEFT)
        ui->pointerUp(canvasAt(e.button.x, e.button.y), stamp_);
      return true;
    }
    default:
      return false;
  }
}

void PointerRouter::toggleLock() {
  if (wish_ == engine::PointerCapture::Capture) {
    userFree_ = !userFree_;
  } else if (wish_ == engine::PointerCapture::None) {
    manualLock_ = !manualLock_;
  }
}

void PointerRouter::update(engine::UiSystem* ui) {
  wish_ = ui != nullptr ? ui->pointerCapture() : engine::PointerCapture::None;
  // A panel, or leaving play, ends the player's own choice: play captures again afterwards.
  if (wish_ != engine::PointerCapture::Capture) userFree_ = false;
  bool want = false;
  switch (wish_) {
    case engine::PointerCapture::None:
      want = manualLock_;
      break;
    case engine::PointerCapture::Capture:
      want = !userFree_;
      break;
    case engine::PointerCapture::Free:
      want = false;
      break;
  }
  setCaptured(want, ui);
}

void PointerRouter::setCaptured(bool on, engine::UiSystem* ui) {
  if (on == captured_ || (on && unavailable_)) return;
  if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0) {
    if (on) {
      unavailable_ = true;
      engine::logWarning(std::string("desktop: the mouse cannot be captured here (") + SDL_GetError() +
                         "); it stays free and its motion turns the view");
    }
    captured_ = false;
    return;
  }
  captured_ = on;
  // The cursor is gone: nothing is hovered any more.
  if (on && ui != nullptr) ui->pointerMove(glm::vec2(-1e9f), 0);
}

void PointerRouter::release() {
  if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
  captured_ = false;
}

}  // namespace desktop
