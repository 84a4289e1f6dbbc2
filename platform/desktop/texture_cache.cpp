// Loading textures with stb_image and uploading RGBA pixels to GL.
#include "platform/desktop/texture_cache.h"

#include <filesystem>

#include <stb_image.h>

#include "platform/desktop/gl.h"
#include "platform/engine/base/log.h"
#include "platform/engine/ui/image.h"

namespace desktop {
namespace {
// Turns image files and in-memory RGBA pixel sets into GL textures and keeps them for reuse. Both
// lookups call upload() on a miss and return an id with its size; id 0 tells the caller there is
// nothing to sample. File textures stay until the cache is destroyed, while pixel textures last
// only as long as frames keep asking for them, so endFrame() has to follow the frame's lookups.
// The destructor makes GL calls too, so the context must still be current then.
GLuint upload(const unsigned char* rgba, int w, int h) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindTexture(GL_TEXTURE_2D, 0);
  return tex;
}
}  // namespace

TextureCache::~TextureCache() {
  for (auto& [name, ref] : named_)
    if (ref.id != 0) glDeleteTextures(1, &ref.id);
  for (auto& [rev, e] : pixels_)
    if (e.ref.id != 0) glDeleteTextures(1, &e.ref.id);
}

TextureRef TextureCache::named(const std::string& name) {
  if (const auto it = named_.find(name); it != named_.end()) return it->second;
  TextureRef ref;
  namespace fs = std::filesystem;
  const fs::path base = fs::path(dir_) / name;
  // The exact name is tried first, so a name may carry its extension; "icon" falls back to
  // icon.png, then icon.jpg.
  for (const fs::path& p : {base, fs::path(base.string() + ".png"), fs::path(base.string() + ".jpg")}) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) continue;
    int w = 0;
    int h = 0;
    int n = 0;
    // The final 4 asks for RGBA whatever the file holds, which is the layout upload() passes to
    // GL; n receives the file's own channel count.
    unsigned char* data = stbi_load(p.string().c_str(), &w, &h, &n, 4);
    if (data == nullptr) {
      engine::logError("texture '" + name + "': " + p.string() + ": " + stbi_failure_reason());
      break;
    }
    ref.id = upload(data, w, h);
    ref.size = {static_cast<float>(w), static_cast<float>(h)};
    stbi_image_free(data);
    break;
  }
  if (ref.id == 0) engine::logError("texture '" + name + "' not found in " + dir_ + "; drawing its colour only");
  // Failures are stored as well, so a bad name costs the disk search only once.
  named_[name] = ref;
  return ref;
}

TextureRef TextureCache::pixels(const std::shared_ptr<const engine::ImagePixels>& px) {
  // GL reads exactly width * height * 4 bytes from the pointer, so a 2 x 3 image must bring 24.
  // The product is taken in size_t because it could overflow an int.
  if (!px || px->width <= 0 || px->height <= 0 ||
      px->rgba.size() != static_cast<size_t>(px->width) * static_cast<size_t>(px->height) * 4)
    return {};
  // An unseen revision gets a new entry with id 0, which triggers the upload below. A known one is
  // returned without looking at the bytes, so changed pixels need a new revision to show.
  auto& e = pixels_[px->revision];
  e.used = true;
  if (e.ref.id == 0) {
    e.ref.id = upload(px->rgba.data(), px->width, px->height);
    e.ref.size = {static_cast<float>(px->width), static_cast<float>(px->height)};
  }
  return e.ref;
}

void TextureCache::endFrame() {
  for (auto it = pixels_.begin(); it != pixels_.end();) {
    // The flag set by pixels() is cleared here, so an entry survives this call and is deleted by
    // the next one unless it was asked for in between.
    if (!it->second.used) {
      if (it->second.ref.id != 0) glDeleteTextures(1, &it->second.ref.id);
      it = pixels_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace desktop
