// Draws a gathered RenderScene, the debug shapes and the UI's world-space canvases with OpenGL:
// a shadow map from the light, lit and fogged textured meshes, the sky, then an FXAA pass.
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

struct RendererDef {
  int shadowMapSize = 2048;  // texels per side; 0 turns shadows off
  bool antiAliasing = true;  // FXAA over the finished scene
  int msaaSamples = 0;       // > 1: multisampled scene resolved to the window instead of FXAA
};

class SceneRenderer {
 public:
  explicit SceneRenderer(RendererDef def = {}) : def_(def) {}
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shaders; false with `error` set when the driver refuses them.
  bool init(std::string& error);
  // Draws everything that is not screen UI into the default framebuffer (`pixels` wide and tall).
  void draw(const engine::RenderScene& scene, const engine::DebugDraw* debug, const engine::DrawList* ui,
            TextureCache& textures, glm::ivec2 pixels);

  // The static set the batches were built from; pass it to the next gather.
  uint64_t staticRevision() const { return staticRevision_; }
  size_t cachedMeshCount() const { return meshes_.size(); }
  size_t staticBatchCount() const { return batches_.size(); }
  // GL draw calls issued by the last draw().
  int drawCalls() const { return drawCalls_; }

 private:
  struct GpuMesh {
    unsigned int vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
    std::weak_ptr<const engine::Mesh> source;
  };
  struct Batch {
    unsigned int vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
    std::string texture;
    float textureScale = 0.0f;
    bool unlit = false;
    bool castShadows = true;
    engine::Aabb bounds;
  };
  enum class Pass { Shadow, Main };

  const GpuMesh& meshFor(const std::shared_ptr<const engine::Mesh>& mesh);
  unsigned int textureFor(const std::string& name, TextureCache& textures);
  void rebuildBatches(const std::vector<engine::DrawItem>& statics);
  void freeBatches();
  void ensureTargets(glm::ivec2 pixels);
  void renderShadowMap(const engine::RenderScene& scene);
  void setMainUniforms(const engine::RenderScene& scene);
  // `textures` is used by the main pass only (the shadow pass passes null).
  void drawItems(const std::vector<engine::DrawItem>& items, Pass pass, const engine::Frustum& frustum,
                 TextureCache* textures);
  void drawBatches(Pass pass, const engine::Frustum& frustum, TextureCache* textures);
  void drawSky(const engine::RenderScene& scene);
  void drawDebug(const engine::RenderScene& scene, const engine::DebugDraw& debug);
  void drawWorldCanvases(const engine::RenderScene& scene, const engine::DrawList& ui, TextureCache& textures);
  void dropDeadMeshes();
  void countDraw() { ++drawCalls_; }

  RendererDef def_;
  unsigned int meshProgram_ = 0;
  unsigned int shadowProgram_ = 0;
  unsigned int skyProgram_ = 0;
  unsigned int fxaaProgram_ = 0;
  unsigned int lineProgram_ = 0;
  unsigned int quadProgram_ = 0;
  unsigned int lineVao_ = 0, lineVbo_ = 0;
  unsigned int quadVao_ = 0, quadVbo_ = 0;
  unsigned int emptyVao_ = 0;
  unsigned int shadowFbo_ = 0, shadowTex_ = 0;
  unsigned int sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  unsigned int msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
  glm::ivec2 targetSize_{0, 0};
  glm::mat4 lightViewProj_{1.0f};
  bool shadowsOn_ = false;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<std::string, unsigned int> meshTextures_;
  std::vector<Batch> batches_;
  uint64_t staticRevision_ = 0;
  std::vector<float> lineVerts_;
  uint64_t frames_ = 0;
  int drawCalls_ = 0;
};

}  // namespace desktop
