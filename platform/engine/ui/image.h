// A coloured or textured rectangle with a horizontal fill amount; the texture is a named asset or
// RGBA pixels set at run time (a picture downloaded from the web).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/status.h"
#include "platform/engine/ui/tracked.h"

namespace engine {

// Immutable once made; a new set of pixels gets a new revision so renderers can re-upload.
struct ImagePixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
  uint64_t revision = 0;      // unique per pixel set in the process
};

enum class FillOrigin { Left, Right };

class Image final : public Component {
  QV_COMPONENT(Image)
 public:
  // What the draw list shows is tracked (see tracked.h); the pixel and fill setters count their changes too.
  Tracked<glm::vec4> color{glm::vec4(1.0f)};  // RGBA 0..1; multiplies the texture
  // A named texture from content, looked up by the renderer; ignored while pixels are set.
  Tracked<std::string> texture;
  Tracked<bool> preserveAspect = false;  // fit the texture inside the rectangle, keeping its aspect
  Tracked<FillOrigin> fillOrigin = FillOrigin::Left;
  // Whether the image stops pointers (a popup's backdrop shields the buttons under it).
  bool raycastTarget = true;

  // 0..1: the share of the width drawn, from the fill origin. Out-of-range values clamp;
  // NaN counts as 0 (with an error line).
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);

  // Replaces the texture with RGBA pixels. Fails (and keeps the old picture) when the sizes are
  // not positive or the byte count is not width * height * 4.
  Status setPixels(int width, int height, std::vector<uint8_t> rgba);
  // Shows a pixel set made by makePixels; many images may share one (one upload for all of them).
  void setPixels(std::shared_ptr<const ImagePixels> pixels) {
    if (maker_ == nullptr && pixels_ == pixels) return;
    maker_ = nullptr;
    pixels_ = std::move(pixels);
    markUiChanged();
  }
  // Shows pixels made the first time they are needed to draw (the first pixels() call): a picture
  // painted in code then costs nothing in a headless run, which never draws. The size is given now,
  // so layout and reports know it before. `make` may hand every image the same set; a null set or one
  // of another size leaves the image without pixels, with an error line.
  using PixelMaker = std::function<std::shared_ptr<const ImagePixels>()>;
  Status setPixelsWhenDrawn(int width, int height, PixelMaker make);
  // A pixel set with a fresh revision; null when the sizes are not positive or the byte count is not
  // width * height * 4.
  static std::shared_ptr<const ImagePixels> makePixels(int width, int height, std::vector<uint8_t> rgba);
  void clearPixels() {
    if (hasPixels()) markUiChanged();
    maker_ = nullptr;
    pixels_.reset();
  }
  // The run-time pixels; deferred ones are made now.
  const std::shared_ptr<const ImagePixels>& pixels() const;
  // Run-time pixels are set (made or deferred), without making them.
  bool hasPixels() const { return pixels_ != nullptr || maker_ != nullptr; }
  // Pixel size of the texture when the image knows it (run-time pixels, deferred ones too); zero otherwise.
  glm::vec2 knownTextureSize() const;

 private:
  float fillAmount_ = 1.0f;
  mutable std::shared_ptr<const ImagePixels> pixels_;
  mutable PixelMaker maker_;  // deferred pixels of makerWidth_ x makerHeight_
  int makerWidth_ = 0;
  int makerHeight_ = 0;
};

}  // namespace engine
