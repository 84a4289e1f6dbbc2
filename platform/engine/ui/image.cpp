// Images: fill amount and run-time pixels.
#include "platform/engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"

namespace engine {

// Holds an image's fill amount and its run-time pixels. The pixels are either a finished set in
// pixels_ or a function in maker_ that will make them, and setting one drops the other. The first
// pixels() call turns the second state into the first.
const MethodTable& Image::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

void Image::setFillAmount(float amount) {
  if (std::isnan(amount)) {
    logError("Image '" + gameObject().path() + "': fill amount is NaN; using 0");
    amount = 0.0f;
  }
  // NaN has to be gone by here: std::clamp would let it through, and since NaN equals nothing,
  // each later call would count as a change.
  const float clamped = std::clamp(amount, 0.0f, 1.0f);
  if (clamped == fillAmount_) return;
  fillAmount_ = clamped;
  markUiChanged();
}

Status Image::setPixels(int width, int height, std::vector<uint8_t> rgba) {
  if (width <= 0 || height <= 0)
    return Status::failure("image pixels: size " + std::to_string(width) + "x" + std::to_string(height) +
                           " is not positive");
  // Widened to size_t before multiplying, so a large picture does not overflow int; 2 x 3 pixels
  // need 24 bytes.
  const size_t expected = size_t(width) * size_t(height) * 4;
  if (rgba.size() != expected)
    return Status::failure("image pixels: " + std::to_string(rgba.size()) + " bytes for " + std::to_string(width) +
                           "x" + std::to_string(height) + " RGBA (expected " + std::to_string(expected) + ")");
  // Reached only once the checks have passed, so a failure keeps the old picture. A maker left
  // here would replace these pixels at the next pixels() call.
  maker_ = nullptr;
  pixels_ = makePixels(width, height, std::move(rgba));
  markUiChanged();
  return Status::success();
}

Status Image::setPixelsWhenDrawn(int width, int height, PixelMaker make) {
  if (width <= 0 || height <= 0)
    return Status::failure("image pixels: size " + std::to_string(width) + "x" + std::to_string(height) +
                           " is not positive");
  if (!make) return Status::failure("image pixels: nothing to make them with");
  pixels_.reset();
  maker_ = std::move(make);
  makerWidth_ = width;
  makerHeight_ = height;
  markUiChanged();
  return Status::success();
}

const std::shared_ptr<const ImagePixels>& Image::pixels() const {
  if (maker_) {
    // Taken out and cleared before the call, so a maker runs once even when its result is refused.
    // pixels_ was emptied when the maker was set, so a refusal returns null.
    PixelMaker make = std::move(maker_);
    maker_ = nullptr;
    std::shared_ptr<const ImagePixels> made = make();
    if (made != nullptr && made->width == makerWidth_ && made->height == makerHeight_ &&
        made->rgba.size() == size_t(made->width) * size_t(made->height) * 4) {
      pixels_ = std::move(made);
    } else {
      logError("Image '" + gameObject().path() + "': its pixels were not made at the " + std::to_string(makerWidth_) +
               "x" + std::to_string(makerHeight_) + " it was given");
    }
  }
  return pixels_;
}

std::shared_ptr<const ImagePixels> Image::makePixels(int width, int height, std::vector<uint8_t> rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return nullptr;
  static uint64_t nextRevision = 1;  // main thread only, like every component call
  auto p = std::make_shared<ImagePixels>();
  p->width = width;
  p->height = height;
  p->rgba = std::move(rgba);
  // Counting starts at 1, so a made set never carries the default revision 0.
  p->revision = nextRevision++;
  return p;
}

glm::vec2 Image::knownTextureSize() const {
  // Answers with the promised size without running the maker; pixels() accepts only a set of that
  // size, so the answer holds afterwards.
  if (maker_) return {float(makerWidth_), float(makerHeight_)};
  return pixels_ ? glm::vec2(float(pixels_->width), float(pixels_->height)) : glm::vec2(0.0f);
}

}  // namespace engine
