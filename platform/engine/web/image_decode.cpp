// stb_image reads the header first (stbi_info), so a tiny file claiming a 60000 x 60000 picture is
// refused before a 14 GB buffer is asked for.
#include "platform/engine/web/image_decode.h"

#include <climits>
#include <cstring>

#include <stb_image.h>

namespace engine::web {

ImageDecodeResult decodeImage(const void* data, size_t size, long maxPixels) {
  ImageDecodeResult out;
  if (data == nullptr || size == 0) {
    out.error = "the image is empty";
    return out;
  }
  if (size > static_cast<size_t>(INT_MAX)) {
    out.error = "the image is too large to decode";
    return out;
  }
  const auto* bytes = static_cast<const stbi_uc*>(data);
  const int len = static_cast<int>(size);
  int w = 0;
  int h = 0;
  int channels = 0;
  if (stbi_info_from_memory(bytes, len, &w, &h, &channels) == 0) {
    out.error = std::string("not an image this game can decode (") + stbi_failure_reason() + ")";
    return out;
  }
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > maxPixels) {
    out.error = "the image claims " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
                std::to_string(maxPixels) + " allowed";
    return out;
  }
  int dw = 0;
  int dh = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes, len, &dw, &dh, &channels, 4);
  if (pixels == nullptr) {
    out.error = std::string("the image does not decode (") + stbi_failure_reason() + ")";
    return out;
  }
  // The decoder may disagree with the header it reported; trust only what it decoded, within the cap.
  if (dw <= 0 || dh <= 0 || static_cast<long long>(dw) * dh > maxPixels) {
    stbi_image_free(pixels);
    out.error = "the image decoded to an unexpected size";
    return out;
  }
  out.image.width = dw;
  out.image.height = dh;
  out.image.rgba.resize(static_cast<size_t>(dw) * static_cast<size_t>(dh) * 4);
  std::memcpy(out.image.rgba.data(), pixels, out.image.rgba.size());
  stbi_image_free(pixels);
  return out;
}

}  // namespace engine::web
