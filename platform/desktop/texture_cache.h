// GL textures for the UI's images: named textures loaded from the content folder, and run-time
// pixel sets uploaded by revision. Private to platform/desktop; needs a current GL context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

namespace engine {
struct ImagePixels;
}

namespace desktop {

struct TextureRef {
  unsigned int id = 0;   // GL texture name; 0 when there is none
  glm::vec2 size{0.0f};  // pixels
};

class TextureCache {
 public:
  explicit TextureCache(std::string dir) : dir_(std::move(dir)) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // A named texture, loaded on first use; a name that fails to load logs one error and draws as
  // an untextured rectangle from then on.
  TextureRef named(const std::string& name);
  TextureRef pixels(const std::shared_ptr<const engine::ImagePixels>& px);
  // Frees pixel textures not asked for since the previous call (run once per frame).
  void endFrame();

 private:
  std::string dir_;
  std::unordered_map<std::string, TextureRef> named_;
  struct PixelEntry {
    TextureRef ref;
    bool used = true;
  };
  std::unordered_map<uint64_t, PixelEntry> pixels_;
};

}  // namespace desktop
