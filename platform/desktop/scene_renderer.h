// Draws a gathered RenderScene, the debug shapes and the UI's world-space canvases with OpenGL.
// Private to platform/desktop; needs a current GL 3.3 core context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/render/render_scene.h"

namespace engine {
class DebugDraw;
struct DrawList;
}  // namespace engine

namespace desktop {

class TextureCache;

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shaders; false with `error` set when the driver refuses them.
  bool init(std::string& error);
  // Clears the drawable (`pixels` wide and tall) and draws everything that is not screen UI.
  void draw(const engine::RenderScene& scene, const engine::DebugDraw* debug, const engine::DrawList* ui,
            TextureCache& textures, glm::ivec2 pixels);

  size_t cachedMeshCount() const { return meshes_.size(); }

 private:
  struct GpuMesh {
    unsigned int vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
    std::weak_ptr<const engine::Mesh> source;
  };
  const GpuMesh& meshFor(const std::shared_ptr<const engine::Mesh>& mesh);
  void drawItems(const engine::RenderScene& scene, const std::vector<engine::DrawItem>& items);
  void drawDebug(const engine::RenderScene& scene, const engine::DebugDraw& debug);
  void drawWorldCanvases(const engine::RenderScene& scene, const engine::DrawList& ui, TextureCache& textures);
  void dropDeadMeshes();

  unsigned int meshProgram_ = 0;
  unsigned int lineProgram_ = 0;
  unsigned int quadProgram_ = 0;
  unsigned int lineVao_ = 0, lineVbo_ = 0;
  unsigned int quadVao_ = 0, quadVbo_ = 0;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::vector<float> lineVerts_;
  uint64_t frames_ = 0;
};

}  // namespace desktop
