// Decoding downloaded pictures with stb_image, with the claimed size checked before any pixel memory
// is spent on it.
#pragma once

#include <cstddef>
#include <string>

#include "platform/engine/web/web_request.h"

namespace engine::web {

struct ImageDecodeResult {
  DecodedImage image;  // empty on failure
  std::string error;   // empty on success
};

// RGBA pixels from a PNG, JPEG, BMP, GIF or TGA in memory. A picture whose header claims more than
// `maxPixels` (width x height) is refused without being decoded, as are sizes that are not positive.
ImageDecodeResult decodeImage(const void* data, size_t size, long maxPixels);

}  // namespace engine::web
