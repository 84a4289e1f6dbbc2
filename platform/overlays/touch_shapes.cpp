// Disc and ring pixels for the touch controls' faces.
#include "platform/overlays/touch_shapes.h"

#include <algorithm>
#include <cmath>

namespace overlays {

std::vector<uint8_t> discPixels(int size, float ring, float innerAlpha) {
  size = std::clamp(size, 4, 512);
  ring = std::clamp(ring, 0.0f, 1.0f);
  innerAlpha = std::clamp(innerAlpha, 0.0f, 1.0f);
  const float radius = static_cast<float>(size) * 0.5f;
  const float inner = radius * (1.0f - ring);
  std::vector<uint8_t> px(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - radius;
      const float dy = static_cast<float>(y) + 0.5f - radius;
      const float d = std::sqrt(dx * dx + dy * dy);
      // Coverage of the outer edge and of the ring's inner edge, each over one pixel.
      const float outer = std::clamp(radius - d, 0.0f, 1.0f);
      const float inRing = std::clamp(d - inner + 0.5f, 0.0f, 1.0f);
      const float alpha = outer * (innerAlpha + (1.0f - innerAlpha) * inRing);
      uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
    }
  }
  return px;
}

}  // namespace overlays
