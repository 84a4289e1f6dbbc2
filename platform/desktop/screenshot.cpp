// Back-buffer read-back (GL's rows run bottom-up, so they are flipped) and PNG output.
#include "platform/desktop/screenshot.h"

#include <cstring>
#include <filesystem>

#include <stb_image_write.h>

#include "platform/desktop/gl.h"

namespace desktop {

// Returns an empty vector for an empty size, which writePng then turns into a failure.
std::vector<uint8_t> readBackBuffer(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const size_t row = static_cast<size_t>(width) * 3;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
  glReadBuffer(GL_BACK);
  // The default alignment of 4 would pad rows: at width 5 a row is 15 bytes, GL would step 16, and
  // the write would overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> out(bottomUp.size());
  // With height 3, output row 0 copies source row 2.
  for (int y = 0; y < height; ++y)
    std::memcpy(out.data() + static_cast<size_t>(y) * row, bottomUp.data() + static_cast<size_t>(height - 1 - y) * row,
                row);
  return out;
}

engine::Status writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  // The exact size check keeps the encoder from reading past the end of the pixels.
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
    return engine::Status::failure("screenshot " + path + ": no pixels to write");
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // Passing ec keeps a failure from throwing; a folder that is still missing makes the write below
  // fail instead.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) == 0)
    return engine::Status::failure("screenshot " + path + ": could not write the file");
  return engine::Status::success();
}

}  // namespace desktop
