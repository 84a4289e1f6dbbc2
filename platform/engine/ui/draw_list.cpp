// Image quads: aspect fitting and horizontal fill.
#include "platform/engine/ui/draw_list.h"

#include <algorithm>

namespace engine {

// Fits the rect to the texture's aspect, then cuts rect and UVs by the same fraction, so a partial
// fill crops the picture instead of squeezing it.
ImageQuad imageQuad(const DrawCommand& image, glm::vec2 textureSize) {
  ImageQuad q;
  q.rect = image.rect;
  if (image.preserveAspect && textureSize.x > 0.0f && textureSize.y > 0.0f && q.rect.size.x > 0.0f &&
      q.rect.size.y > 0.0f) {
    const float texAspect = textureSize.x / textureSize.y;
    const float rectAspect = q.rect.size.x / q.rect.size.y;
    // A 200x100 rect with a square texture becomes 100x100, moved right by 50.
    if (rectAspect > texAspect) {
      const float w = q.rect.size.y * texAspect;
      q.rect.min.x += (q.rect.size.x - w) * 0.5f;
      q.rect.size.x = w;
    } else {
      const float h = q.rect.size.x / texAspect;
      q.rect.min.y += (q.rect.size.y - h) * 0.5f;
      q.rect.size.y = h;
    }
  }
  const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
  if (image.fillOrigin == FillOrigin::Right) {
    // Uses the uncut width, so it must precede the scaling below: at fill 0.25, a 100-wide rect
    // moves right by 75.
    q.rect.min.x += q.rect.size.x * (1.0f - f);
    q.uvMin.x = 1.0f - f;
  } else {
    q.uvMax.x = f;
  }
  q.rect.size.x *= f;
  return q;
}

}  // namespace engine
