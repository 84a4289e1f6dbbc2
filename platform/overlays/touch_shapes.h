// Round faces for the touch controls, made as RGBA pixels so they need no texture files.
#pragma once

#include <cstdint>
#include <vector>

namespace overlays {

// A white disc on transparent, `size` x `size` pixels (clamped to 4..512), with an edge smoothed
// over one pixel. The outer `ring` share of the radius (0..1) is opaque; inside it the alpha is
// `innerAlpha` (0..1). ring 1 makes a solid disc. Tinted by the image's colour when drawn.
std::vector<uint8_t> discPixels(int size, float ring, float innerAlpha);

}  // namespace overlays
