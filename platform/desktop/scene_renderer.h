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

#include "platform/desktop/scene_shaders.h"
#include "platform/engine/render/render_scene.h"

namespace engine {
class DebugDraw;
struct DrawList;
}  // namespace engine

namespace desktop {

class TextureCache;

struct RendererDef {
  int shadowMapSize = 2048;  // texels per side; 0 turns shadows off
  int shadowEvery = 1;       // the shadow map is redrawn every Nth frame, reused in between
  // The static casters' depth is drawn once into a map of its own over a square a quarter larger than
  // the one wanted, and redrawn only when the wanted square leaves it, the light turns or the static
  // set changes; each shadow frame copies it and adds the moving casters. The map grows by that
  // quarter so its texels stay shadowMapSize's.
  bool staticShadowCache = true;
  bool antiAliasing = true;  // FXAA over the finished scene
  // Taps along the edge filtered; else whole-texel fetches only (a software rasteriser's filtered
  // taps cost several times more).
  bool filteredAntiAliasing = true;
  int msaaSamples = 0;  // > 1: multisampled scene resolved to the window instead of FXAA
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
  // Times the static casters' shadow depth was drawn.
  uint64_t staticShadowDraws() const { return staticShadowDraws_; }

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
  // A mesh program (one variant of shaders::MeshFeature bits) and its per-draw uniforms.
  struct MeshProgram {
    unsigned int id = 0;
    bool tried = false;  // built (or failed) once
    int uModel = -1, uNormalMat = -1, uColor = -1, uTexScale = -1, uBones = -1;
  };
  // Something opaque to draw this frame: a static batch or a moving renderer.
  struct Opaque {
    float distance;
    const Batch* batch;
    const engine::DrawItem* item;
  };

  const GpuMesh& meshFor(const std::shared_ptr<const engine::Mesh>& mesh);
  unsigned int textureFor(const std::string& name, TextureCache& textures);
  void rebuildBatches(const std::vector<engine::DrawItem>& statics);
  void freeBatches();
  void ensureTargets(glm::ivec2 pixels);
  void renderShadowMap(const engine::RenderScene& scene);
  // The light's view-projection for a square of half-size `half` around light-space `centre`.
  glm::mat4 shadowBox(const glm::mat4& lightView, const glm::vec3& centre, float half) const;
  void beginShadowTarget(unsigned int fbo, bool clear);
  // Casters of the static batches and/or the moving renderers within the light's frustum.
  void drawShadowCasters(const engine::RenderScene& scene, const engine::Frustum& frustum, bool statics, bool moving);
  // A moving renderer that casts into the light's frustum and whose shadow can fall into the view.
  bool movingCaster(const engine::DrawItem& item, const engine::Frustum& light) const;
  // The frame's uniform block and the shadow map's binding, for every mesh program.
  void uploadFrame(const engine::RenderScene& scene);
  // The program for `features`, built on first use; null when the driver refused it (the reason goes to
  // `error` when given, else to the log, once).
  const MeshProgram* meshProgram(unsigned features, std::string* error = nullptr);
  unsigned featuresOf(bool textured, bool unlit, bool skinned) const;
  void drawOpaque(const engine::RenderScene& scene, const engine::Frustum& frustum, TextureCache& textures);
  void drawItem(const engine::DrawItem& item, TextureCache& textures);
  void drawBatch(const Batch& batch, TextureCache& textures);
  void buildSkyDome();
  void drawSky(const engine::RenderScene& scene);
  void drawDebug(const engine::RenderScene& scene, const engine::DebugDraw& debug);
  void drawWorldCanvases(const engine::RenderScene& scene, const engine::DrawList& ui, TextureCache& textures);
  void dropDeadMeshes();
  void countDraw() { ++drawCalls_; }

  RendererDef def_;
  MeshProgram meshPrograms_[shaders::kMeshVariants];
  unsigned int shadowPrograms_[2] = {0, 0};  // rigid, skinned
  unsigned int frameUbo_ = 0;
  bool fogOn_ = false;
  std::vector<Opaque> opaqueList_;
  unsigned int skyProgram_ = 0, sunProgram_ = 0;
  unsigned int skyVao_ = 0, skyVbo_ = 0, skyEbo_ = 0;
  int skyIndexCount_ = 0;
  unsigned int fxaaProgram_ = 0;
  unsigned int lineProgram_ = 0;
  unsigned int quadProgram_ = 0;
  unsigned int lineVao_ = 0, lineVbo_ = 0;
  unsigned int quadVao_ = 0, quadVbo_ = 0;
  unsigned int emptyVao_ = 0;
  unsigned int shadowFbo_ = 0, shadowTex_ = 0;
  unsigned int staticShadowFbo_ = 0, staticShadowTex_ = 0;
  unsigned int sampledShadow_ = 0;  // the map the scene samples this frame
  int shadowTexels_ = 0;            // per side of both maps
  unsigned int sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  unsigned int msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
  glm::ivec2 targetSize_{0, 0};
  glm::mat4 lightViewProj_{1.0f};
  bool shadowsOn_ = false;
  int shadowAge_ = -1;  // frames since the shadow map was drawn; -1: it shows nothing usable
  glm::vec3 shadowLight_{0.0f};
  engine::Frustum shadowView_;      // the view the moving casters were picked for
  bool staticShadowValid_ = false;  // staticShadowTex_ shows the static set from staticCentre_
  glm::vec3 staticCentre_{0.0f};    // light-space centre of the cached square
  uint64_t staticShadowDraws_ = 0;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<std::string, unsigned int> meshTextures_;
  std::vector<Batch> batches_;
  uint64_t staticRevision_ = 0;
  std::vector<float> lineVerts_;
  uint64_t frames_ = 0;
  int drawCalls_ = 0;
};

}  // namespace desktop
