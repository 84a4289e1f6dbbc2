// Shadow map, lit textured meshes with fog, static batches, sky, FXAA, debug lines and world-space
// UI quads.
#include "platform/desktop/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/art/textures.h"
#include "platform/desktop/gl.h"
#include "platform/desktop/scene_shaders.h"
#include "platform/desktop/texture_cache.h"
#include "platform/engine/base/log.h"
#include "platform/engine/render/debug_draw.h"
#include "platform/engine/ui/draw_list.h"

namespace desktop {
namespace {

// Longer bone lists are cut to this many matrices before upload, in the shadow pass and in
// drawItem alike, so a figure and its shadow are posed from the same set.
constexpr int kMaxBones = 24;
constexpr int kVertexFloats = 13;  // position 3, normal 3, uv 2, colour 4, bone 1
// Static renderers are merged per texture within square cells of this size (m), so a batch can
// still be culled when the camera looks away from it.
constexpr float kBatchCell = 24.0f;
// The cached static shadow square reaches this share of the wanted square's half-size past it on
// every side, so the camera can walk or turn a while before the static casters are drawn again.
constexpr float kShadowMargin = 0.25f;

// Gives -1 for a name the linked program does not use. GL ignores uniform writes to location -1,
// so callers can set a uniform without asking whether this shader variant kept it.
GLint loc(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

// Seven floats per vertex, position then colour. init sets up lineVao_ with that stride and
// drawDebug divides by 7 to get the vertex count, so the three change together.
void pushVertex(std::vector<float>& v, const glm::vec3& p, const glm::vec4& c) {
  v.insert(v.end(), {p.x, p.y, p.z, c.x, c.y, c.z, c.w});
}

// Records the attribute layout in the bound vertex array, reading from the buffer currently bound
// to GL_ARRAY_BUFFER. Both must be bound before the call. The float offsets 0, 3, 6, 8 and 12 add
// up to 13 floats, a stride of 52 bytes, and must follow the order in which appendVertex writes.
void vertexLayout() {
  const auto stride = static_cast<GLsizei>(kVertexFloats * sizeof(float));
  const auto at = [](int floats) { return reinterpret_cast<void*>(static_cast<uintptr_t>(floats) * sizeof(float)); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(3));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(6));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(8));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, at(12));
}

// Writes exactly kVertexFloats values in the order vertexLayout describes. Anything added here
// moves the offsets there, and rebuildBatches also relies on the count to work out its index base.
void appendVertex(std::vector<float>& out, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv,
                  const glm::vec4& c, float bone) {
  out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.x, c.y, c.z, c.w, bone});
}

// Linear part of a model matrix usable for drawing: not flattened to nothing.
bool drawable(const glm::mat4& model, float& det) {
  // The determinant of the 3x3 part ignores translation. Its sign is handed back because a
  // negative one means a mirrored model, whose triangles wind the other way. A uniform scale of
  // 0.001 gives 1e-9 and is still drawn; a zero scale on one axis gives 0 and is rejected, which
  // keeps the inverse used for normals defined.
  det = glm::determinant(glm::mat3(model));
  return std::isfinite(det) && std::abs(det) >= 1e-12f;
}

}  // namespace

// Needs the GL context that created these objects to be current still. Handles at 0 were never
// created, for instance because init stopped early or an optional target was not wanted, and are
// passed over.
SceneRenderer::~SceneRenderer() {
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  freeBatches();
  for (auto& [name, tex] : meshTextures_)
    if (tex != 0) glDeleteTextures(1, &tex);
  for (GLuint* vao : {&lineVao_, &quadVao_, &emptyVao_, &skyVao_})
    if (*vao != 0) glDeleteVertexArrays(1, vao);
  for (GLuint* b : {&lineVbo_, &quadVbo_, &skyVbo_, &skyEbo_})
    if (*b != 0) glDeleteBuffers(1, b);
  for (GLuint* t : {&shadowTex_, &staticShadowTex_, &sceneColor_})
    if (*t != 0) glDeleteTextures(1, t);
  if (sceneDepth_ != 0) glDeleteRenderbuffers(1, &sceneDepth_);
  for (GLuint* rb : {&msaaColor_, &msaaDepth_})
    if (*rb != 0) glDeleteRenderbuffers(1, rb);
  for (GLuint* f : {&shadowFbo_, &staticShadowFbo_, &sceneFbo_, &msaaFbo_})
    if (*f != 0) glDeleteFramebuffers(1, f);
  for (const MeshProgram& m : meshPrograms_)
    if (m.id != 0) glDeleteProgram(m.id);
  for (GLuint p :
       {shadowPrograms_[0], shadowPrograms_[1], skyProgram_, sunProgram_, fxaaProgram_, lineProgram_, quadProgram_})
    if (p != 0) glDeleteProgram(p);
  if (frameUbo_ != 0) glDeleteBuffers(1, &frameUbo_);
}

// Builds a shader variant the first time it is asked for and returns the same entry afterwards. A
// failure goes to errorOut when the caller gave one, as init does, and to the log otherwise.
// Callers must expect nullptr and leave the mesh out.
const SceneRenderer::MeshProgram* SceneRenderer::meshProgram(unsigned features, std::string* errorOut) {
  MeshProgram& m = meshPrograms_[features % shaders::kMeshVariants];
  if (!m.tried) {
    // Set before the build, so a variant that fails is not compiled and logged again for each mesh
    // in each frame. Later calls fall through to the last line and return nullptr because the id
    // stayed 0.
    m.tried = true;
    std::string error;
    m.id = gl::buildProgram(shaders::meshVertex(features).c_str(), shaders::meshFragment(features).c_str(), error);
    if (m.id == 0) {
      error = "mesh shader variant " + std::to_string(features) + ": " + error;
      if (errorOut != nullptr)
        *errorOut = error;
      else
        engine::logError("desktop: " + error);
      return nullptr;
    }
    // Ties the program's Frame block to binding point 0, the point where uploadFrame attaches
    // frameUbo_. One upload per frame then serves all mesh variants.
    const GLuint block = glGetUniformBlockIndex(m.id, "Frame");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(m.id, block, 0);
    m.uModel = loc(m.id, "uModel");
    m.uNormalMat = loc(m.id, "uNormalMat");
    m.uColor = loc(m.id, "uColor");
    m.uTexScale = loc(m.id, "uTexScale");
    m.uBones = loc(m.id, "uBones");
    // glUniform calls act on the program in use, so it has to be bound first. The sampler units
    // are part of the program's state and need setting only once: unit 0 for the mesh texture,
    // unit 1 for the shadow map.
    glUseProgram(m.id);
    glUniform1i(loc(m.id, "uTex"), 0);
    glUniform1i(loc(m.id, "uShadowMap"), 1);
  }
  return m.id != 0 ? &m : nullptr;
}

// Turns the state of a draw into the variant number for meshProgram. shadowsOn_ and fogOn_ are
// read here, so renderShadowMap and uploadFrame must have run for the frame before anything is
// drawn.
unsigned SceneRenderer::featuresOf(bool textured, bool unlit, bool skinned) const {
  unsigned f = 0;
  if (textured) f |= shaders::kTextured;
  if (skinned) f |= shaders::kSkinned;
  // Unlit meshes return before the shadow and fog bits are added. They look the same whatever
  // those settings are, and fewer variants have to be built.
  if (unlit) return f | shaders::kUnlit;
  if (shadowsOn_) f |= shaders::kShadowed;
  if (fogOn_) f |= shaders::kFogged;
  return f;
}

// Creates what does not depend on the window's size; ensureTargets adds the rest when draw learns
// the size. Returns false with the reason in error if a shader does not build, while failing
// shadow targets only turn shadows or their cache off.
bool SceneRenderer::init(std::string& error) {
  // These strings are named locals because the table below keeps only their c_str() pointers,
  // which must stay valid until the loop has built the programs.
  const std::string shadowRigid = shaders::shadowVertex(false);
  const std::string shadowSkinned = shaders::shadowVertex(true);
  const std::string fxaa = shaders::fxaaFragment(!def_.filteredAntiAliasing);
  const std::pair<GLuint*, std::pair<const char*, const char*>> programs[] = {
      {&shadowPrograms_[0], {shadowRigid.c_str(), shaders::shadowFragment()}},
      {&shadowPrograms_[1], {shadowSkinned.c_str(), shaders::shadowFragment()}},
      {&skyProgram_, {shaders::skyVertex(), shaders::skyFragment()}},
      {&sunProgram_, {shaders::sunVertex(), shaders::sunFragment()}},
      {&fxaaProgram_, {shaders::postVertex(), fxaa.c_str()}},
      {&lineProgram_, {shaders::lineVertex(), shaders::lineFragment()}},
      {&quadProgram_, {shaders::quadVertex(), shaders::quadFragment()}},
  };
  for (const auto& [target, src] : programs) {
    *target = gl::buildProgram(src.first, src.second, error);
    if (*target == 0) return false;
  }
  // The plainest and the fullest mesh variants now, so a driver that refuses them fails here; the
  // others are built when first drawn.
  for (const unsigned f : {0u, shaders::kTextured | shaders::kShadowed | shaders::kFogged | shaders::kSkinned})
    if (meshProgram(f, &error) == nullptr) return false;
  glGenBuffers(1, &frameUbo_);
  glBindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
  // Only reserves the storage. uploadFrame overwrites the whole block with glBufferSubData each
  // time a scene with a camera is drawn.
  glBufferData(GL_UNIFORM_BUFFER, sizeof(shaders::FrameBlock), nullptr, GL_DYNAMIC_DRAW);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);

  glGenVertexArrays(1, &lineVao_);
  glGenBuffers(1, &lineVbo_);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glEnableVertexAttribArray(0);
  // Stride of 7 floats, as pushVertex writes them: position at 0, colour after the first 3.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glEnableVertexAttribArray(0);
  // Stride of 5 floats, position then texture coordinate, matching the array that
  // drawWorldCanvases fills for each quad.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  // Has no attributes at all. The sun square and the FXAA triangle are drawn without vertex
  // buffers, but a core profile context still refuses a draw with no vertex array bound.
  glGenVertexArrays(1, &emptyVao_);
  buildSkyDome();
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  if (def_.shadowMapSize > 0) {
    // With the cache the map covers a square 1.25 times as wide, so it gets 1.25 times the texels
    // to keep the same sharpness: a size of 1024 becomes 1280. renderShadowMap widens the
    // half-size by the same factor.
    shadowTexels_ = def_.staticShadowCache
                        ? static_cast<int>(std::lround(static_cast<float>(def_.shadowMapSize) * (1.0f + kShadowMargin)))
                        : def_.shadowMapSize;
    const auto depthTarget = [&](GLuint& tex, GLuint& fbo) {
      glGenTextures(1, &tex);
      glBindTexture(GL_TEXTURE_2D, tex);
      // 16 bits: 3 mm steps over the light box's ~220 m of depth are plenty for a shadow test, and half
      // the bytes to clear, copy and look up.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowTexels_, shadowTexels_, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_SHORT, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      // With comparison on, a lookup returns the outcome of the depth test instead of the stored
      // depth, and linear filtering can then blend neighbouring outcomes into a softer shadow
      // edge.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
      glBindTexture(GL_TEXTURE_2D, 0);
      glGenFramebuffers(1, &fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
      // The framebuffer has depth only. Without turning the colour buffers off, some GL versions
      // report it as incomplete.
      glDrawBuffer(GL_NONE);
      glReadBuffer(GL_NONE);
      const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      // A zero framebuffer is the sign of failure that renderShadowMap checks before it turns
      // shadows on. The texture handle is kept and released by the destructor.
      if (!ok) {
        glDeleteFramebuffers(1, &fbo);
        fbo = 0;
      }
      return ok;
    };
    // A driver without depth textures still draws, only without shadows.
    if (depthTarget(shadowTex_, shadowFbo_) && def_.staticShadowCache &&
        !depthTarget(staticShadowTex_, staticShadowFbo_))
      def_.staticShadowCache = false;
  }
  return true;
}

// Uploads a mesh on first use and finds it by id after that. The lookup creates an empty entry
// when there is none, and a vao of 0 marks it as not uploaded yet.
const SceneRenderer::GpuMesh& SceneRenderer::meshFor(const std::shared_ptr<const engine::Mesh>& mesh) {
  auto& m = meshes_[mesh->id()];
  if (m.vao != 0) return m;
  // Only watched, not kept alive: dropDeadMeshes frees the GPU copy once the engine has let go of
  // the mesh.
  m.source = mesh;
  std::vector<float> verts;
  verts.reserve(mesh->positions().size() * kVertexFloats);
  // Normals, texture coordinates, colours and bones are read with the position's index, so these
  // lists must be at least as long as the positions.
  for (size_t i = 0; i < mesh->positions().size(); ++i)
    appendVertex(verts, mesh->positions()[i], mesh->normals()[i], mesh->uvs()[i], mesh->colors()[i],
                 static_cast<float>(mesh->bones()[i]));
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ebo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
  // The index buffer binding is stored in the vertex array, so this has to happen while m.vao is
  // bound. Later draws then need to bind nothing but the vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(uint32_t)),
               mesh->indices().data(), GL_STATIC_DRAW);
  vertexLayout();
  glBindVertexArray(0);
  m.indexCount = static_cast<int>(mesh->indices().size());
  return m;
}

// Returns 0 for an empty name, which the drawing methods take to mean untextured. Other names are
// looked up once and their id remembered. Creating a texture changes the binding of the active
// unit, so callers bind their own texture after this call.
unsigned int SceneRenderer::textureFor(const std::string& name, TextureCache& textures) {
  if (name.empty()) return 0;
  if (const auto it = meshTextures_.find(name); it != meshTextures_.end()) return it->second;
  GLuint tex = 0;
  if (const art::TexturePixels* px = art::proceduralTexture(name)) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px->width, px->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px->rgba.data());
    // The minifying filter set below reads mip levels, and a texture without a full chain would
    // count as incomplete, so the chain is made right after level 0 is filled.
    glGenerateMipmap(GL_TEXTURE_2D);
    // Nearest mip level, filtered within it: most of trilinear's look for half its cost in software.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    meshTextures_[name] = tex;
    return tex;
  }
  // Not one of ours: a picture from the content folder (the cache logs a missing one once).
  tex = textures.named(name).id;
  meshTextures_[name] = tex;
  return tex;
}

void SceneRenderer::freeBatches() {
  for (Batch& b : batches_) {
    glDeleteVertexArrays(1, &b.vao);
    glDeleteBuffers(1, &b.vbo);
    glDeleteBuffers(1, &b.ebo);
  }
  batches_.clear();
}

// Merges static items that share texture, texture scale, lighting, shadow casting and cell into
// one vertex and index buffer each. Model matrices and colours are baked into the vertices, so
// items that differ only in place or colour still end up in one draw call. Any change to a static
// item needs a new rebuild to show.
void SceneRenderer::rebuildBatches(const std::vector<engine::DrawItem>& statics) {
  freeBatches();
  struct Group {
    std::vector<float> verts;
    std::vector<uint32_t> indices;
    // Points into the statics list, which must stay unchanged until the second loop has copied the
    // shared settings out of it.
    const engine::DrawItem* first = nullptr;
    // Starts inside out, so the first item's min and max replace both corners whatever its
    // position.
    engine::Aabb bounds{glm::vec3(1e30f), glm::vec3(-1e30f)};
  };
  using Key = std::tuple<std::string, float, bool, bool, int, int>;
  std::map<Key, Group> groups;
  for (const engine::DrawItem& item : statics) {
    float det = 0.0f;
    // Skipping unusable matrices here also protects the inverse a few lines further down.
    if (!item.mesh || item.mesh->indices().empty() || !drawable(item.model, det)) continue;
    const glm::vec3 centre = (item.bounds.min + item.bounds.max) * 0.5f;
    // Cells are chosen by the centre of the item's bounds, in x and z only. floor matters for
    // negative positions: x = -5 falls in cell -1 and x = 5 in cell 0, where plain truncation
    // would put both in cell 0 and make it twice as wide. A large item may reach past its cell, so
    // the batch keeps its real bounds for culling.
    const Key key{item.texture,
                  item.textureScale,
                  item.unlit,
                  item.castShadows,
                  static_cast<int>(std::floor(centre.x / kBatchCell)),
                  static_cast<int>(std::floor(centre.z / kBatchCell))};
    Group& g = groups[key];
    if (g.first == nullptr) g.first = &item;
    const engine::Mesh& mesh = *item.mesh;
    // Normals need the inverse transpose: under an uneven scale the model matrix itself would tilt
    // them off their surface. The result is normalised for each vertex because scaling also
    // changes their length.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item.model)));
    // Number of vertices already in the group, added to each index of this mesh. After a first
    // mesh of 24 vertices the list holds 312 floats, and 312 / 13 = 24 is where the next mesh
    // starts.
    const auto base = static_cast<uint32_t>(g.verts.size() / kVertexFloats);
    for (size_t i = 0; i < mesh.positions().size(); ++i) {
      const glm::vec3 p(item.model * glm::vec4(mesh.positions()[i], 1.0f));
      appendVertex(g.verts, p, glm::normalize(normalMat * mesh.normals()[i]), mesh.uvs()[i],
                   item.color * mesh.colors()[i], 0.0f);
    }
    const std::vector<uint32_t>& idx = mesh.indices();
    // The condition i + 2 < size leaves out an incomplete triangle at the end of the list.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      // A mirroring scale reverses the winding; the merged batch is drawn with one front face.
      if (det < 0.0f)
        g.indices.insert(g.indices.end(), {base + idx[i], base + idx[i + 2], base + idx[i + 1]});
      else
        g.indices.insert(g.indices.end(), {base + idx[i], base + idx[i + 1], base + idx[i + 2]});
    }
    g.bounds.min = glm::min(g.bounds.min, item.bounds.min);
    g.bounds.max = glm::max(g.bounds.max, item.bounds.max);
  }
  for (auto& [key, g] : groups) {
    Batch b;
    b.texture = g.first->texture;
    b.textureScale = g.first->textureScale;
    b.unlit = g.first->unlit;
    b.castShadows = g.first->castShadows;
    b.bounds = g.bounds;
    b.indexCount = static_cast<int>(g.indices.size());
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ebo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.verts.size() * sizeof(float)), g.verts.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(uint32_t)),
                 g.indices.data(), GL_STATIC_DRAW);
    vertexLayout();
    glBindVertexArray(0);
    batches_.push_back(std::move(b));
  }
}

// Runs from draw every 120 frames rather than on each one, so the buffers of a released mesh may
// live on for a while. erase returns the next entry, which is why the iterator only advances in
// the other branch.
void SceneRenderer::dropDeadMeshes() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

// Makes the offscreen targets match the window and does nothing while the size stays the same.
// Multisampling goes first; the FXAA target is only made when it is off. On a new size the GL
// objects are kept and only their storage is replaced. The default framebuffer is bound
// afterwards, so draw has to pick its target after this call.
void SceneRenderer::ensureTargets(glm::ivec2 pixels) {
  if (pixels == targetSize_) return;
  if (def_.msaaSamples > 1) {
    targetSize_ = pixels;
    if (msaaFbo_ == 0) {
      glGenFramebuffers(1, &msaaFbo_);
      glGenRenderbuffers(1, &msaaColor_);
      glGenRenderbuffers(1, &msaaDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, def_.msaaSamples, GL_RGBA8, pixels.x, pixels.y);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, def_.msaaSamples, GL_DEPTH_COMPONENT24, pixels.x, pixels.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) def_.msaaSamples = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  if (!def_.antiAliasing) return;
  targetSize_ = pixels;
  if (sceneFbo_ == 0) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenTextures(1, &sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
  }
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.x, pixels.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mip levels, which this texture does not have, so without
  // this line it could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Keeps lookups next to the border from wrapping round to the opposite side of the picture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, pixels.x, pixels.y);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  // draw tests antiAliasing again after this call, so a target the driver refuses makes it render
  // straight into the window.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) def_.antiAliasing = false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

glm::mat4 SceneRenderer::shadowBox(const glm::mat4& lightView, const glm::vec3& centre, float half) const {
  constexpr float kDepthReach = 80.0f;  // casters this far towards the light still shadow the area
  // The light view looks down its negative z axis, so distance along the light is -z. With
  // centre.z = -10 and half = 25 the near plane is 10 - 25 - 80 = -95 and the far plane 10 + 25 +
  // 80 = 115. A negative near plane is fine for an orthographic box.
  const glm::mat4 proj = glm::orthoRH_NO(centre.x - half, centre.x + half, centre.y - half, centre.y + half,
                                         -centre.z - half - kDepthReach, -centre.z + half + kDepthReach);
  return proj * lightView;
}

// Sets the state for a depth pass. With clear false the depth already in the target stays, so
// moving casters can be drawn over the copied static ones. Polygon offset is left on, and
// renderShadowMap switches it off when it has finished.
void SceneRenderer::beginShadowTarget(unsigned int fbo, bool clear) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, shadowTexels_, shadowTexels_);
  // glClear obeys the depth mask, so writing must be enabled before the clear as well as for the
  // casters.
  glDepthMask(GL_TRUE);
  if (clear) glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Both faces cast: thin walls and open meshes shadow whichever way they face the light.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, more on steep slopes, so that lit
  // surfaces do not shadow themselves in speckles.
  glPolygonOffset(2.0f, 4.0f);
}

// Decides whether this frame has shadows and leaves lightViewProj_ and sampledShadow_ for
// uploadFrame. There are three ways through: keep the last map, draw all casters into one map, or
// combine a cached map of the static batches with the moving casters of this frame.
void SceneRenderer::renderShadowMap(const engine::RenderScene& scene) {
  shadowsOn_ = scene.shadows && shadowFbo_ != 0;
  if (!shadowsOn_) {
    // Forgetting both ages here means that shadows turned on again later start with a full redraw,
    // not with a map from before.
    shadowAge_ = -1;
    staticShadowValid_ = false;
    return;
  }
  const bool lightTurned = scene.lightDirection != shadowLight_;
  // Reused while it is young enough and nothing it shows has changed but moving casters.
  if (shadowAge_ >= 0 && shadowAge_ + 1 < def_.shadowEvery && !lightTurned) {
    ++shadowAge_;
    return;
  }
  shadowAge_ = 0;
  shadowLight_ = scene.lightDirection;
  if (lightTurned) staticShadowValid_ = false;
  // A square around the part of the view within shadowDistance, snapped to whole texels so the
  // shadows' edges do not crawl as the camera moves.
  const glm::mat4 invView = glm::inverse(scene.view);
  // The view space is left-handed, so positive z points into the scene.
  const glm::vec3 forward = glm::normalize(glm::vec3(invView * glm::vec4(0, 0, 1, 0)));
  const float radius = scene.shadowDistance * 0.5f;
  const glm::vec3 centre = scene.eye + forward * radius * 0.85f;
  const glm::vec3 dir = scene.lightDirection;
  // When the light is almost vertical, the y axis would be nearly parallel to it and lookAt could
  // not build its sideways axis, so x is used as the up direction.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  const glm::mat4 lightView = glm::lookAtRH(glm::vec3(0.0f), dir, up);
  glm::vec3 c(lightView * glm::vec4(centre, 1.0f));
  // Radius is the half-size that the view needs and half the one that is drawn. A shadowDistance
  // of 40 gives a radius of 20 and, with the cache, a half of 25, which leaves 5 m of room on each
  // side.
  const float half = def_.staticShadowCache ? radius * (1.0f + kShadowMargin) : radius;
  const float texel = 2.0f * half / static_cast<float>(shadowTexels_);
  // With texels of 0.04 m, a centre at 10.03 moves to 10.00. Only x and y are snapped, as they
  // decide where texel borders fall; z only shifts the depth range.
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;

  if (!def_.staticShadowCache) {
    // movingCaster reads shadowView_, so it has to be set before the casters are drawn. The same
    // holds in the cached path below.
    shadowView_ = engine::Frustum::fromMatrix(scene.projection * scene.view);
    lightViewProj_ = shadowBox(lightView, c, half);
    beginShadowTarget(shadowFbo_, true);
    drawShadowCasters(scene, engine::Frustum::fromMatrix(lightViewProj_), true, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    sampledShadow_ = shadowTex_;
    return;
  }
  // The wanted square (half-size radius around c) must lie inside the cached one, in depth too.
  const glm::vec3 off = glm::abs(c - staticCentre_);
  const float margin = half - radius;
  // Redraws the static map only when the camera has moved the wanted square out of the cached one,
  // or when the cache was invalidated by a turned light, rebuilt batches or shadows having been
  // off.
  if (!staticShadowValid_ || off.x > margin || off.y > margin || off.z > margin) {
    staticCentre_ = c;
    staticShadowValid_ = true;
    ++staticShadowDraws_;
    // drawShadowCasters takes its matrix from this member, so it must be set before the call.
    lightViewProj_ = shadowBox(lightView, staticCentre_, half);
    beginShadowTarget(staticShadowFbo_, true);
    drawShadowCasters(scene, engine::Frustum::fromMatrix(lightViewProj_), true, false);
  }
  lightViewProj_ = shadowBox(lightView, staticCentre_, half);
  const engine::Frustum lightFrustum = engine::Frustum::fromMatrix(lightViewProj_);
  shadowView_ = engine::Frustum::fromMatrix(scene.projection * scene.view);
  const bool anyMoving = std::any_of(scene.opaque.begin(), scene.opaque.end(),
                                     [&](const engine::DrawItem& item) { return movingCaster(item, lightFrustum); });
  // With nothing moving in reach, the static map is sampled directly, which saves both the copy
  // and the second pass.
  if (!anyMoving) {
    sampledShadow_ = staticShadowTex_;
  } else {
    // The static depth copied whole (same size and format: a plain copy), the moving casters on top.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, staticShadowFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
    // A depth blit is only allowed with GL_NEAREST. It replaces the target's whole depth, which is
    // why the pass after it must not clear.
    glBlitFramebuffer(0, 0, shadowTexels_, shadowTexels_, 0, 0, shadowTexels_, shadowTexels_, GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    beginShadowTarget(shadowFbo_, false);
    drawShadowCasters(scene, lightFrustum, false, true);
    sampledShadow_ = shadowTex_;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Counts every item of the opaque list as moving, whether it moves or not, since static geometry
// reaches the shadow pass through the batches. Used both to find out whether a moving pass is
// needed and to choose what it draws, so the two agree.
bool SceneRenderer::movingCaster(const engine::DrawItem& item, const engine::Frustum& light) const {
  float det = 0.0f;
  if (!item.mesh || item.mesh->indices().empty() || !item.castShadows || item.unlit || !drawable(item.model, det) ||
      !light.intersects(item.bounds))
    return false;
  // Only a caster whose shadow can reach the view: its bounds swept along the light until 10 m below
  // its feet. Most figures of a big level stand behind the player or walls away.
  const glm::vec3 d = shadowLight_;
  // For a figure 2 m tall the drop is 12 m. Light falling with d.y = -0.6 needs a sweep of 12 /
  // 0.6 = 20 times d. For flat light the divisor stops at 0.25, giving 48, and the limit of 60
  // keeps tall casters under low light from sweeping across the whole level.
  const float drop = item.bounds.max.y - item.bounds.min.y + 10.0f;
  const glm::vec3 reach = d * std::min(drop / std::max(-d.y, 0.25f), 60.0f);
  const engine::Aabb swept{glm::min(item.bounds.min, item.bounds.min + reach),
                           glm::max(item.bounds.max, item.bounds.max + reach)};
  return shadowView_.intersects(swept);
}

// Draws depth for the static batches, the moving items or both, into the target set up by
// beginShadowTarget. lightViewProj_ must already belong to the given frustum.
void SceneRenderer::drawShadowCasters(const engine::RenderScene& scene, const engine::Frustum& frustum, bool statics,
                                      bool moving) {
  const glm::mat4 identity(1.0f);
  GLuint current = 0;
  // Switches program only when the kind of caster changes, and sends the light matrix at each
  // switch because uniforms belong to a program. Runs of rigid or skinned casters therefore cost
  // one switch.
  const auto use = [&](bool skinned) {
    const GLuint p = shadowPrograms_[skinned ? 1 : 0];
    if (p == current) return p;
    current = p;
    glUseProgram(p);
    glUniformMatrix4fv(loc(p, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    return p;
  };
  for (const Batch& b : batches_) {
    if (!statics) break;
    if (!b.castShadows || !frustum.intersects(b.bounds)) continue;
    const GLuint p = use(false);
    // Batch vertices are already in world space.
    glUniformMatrix4fv(loc(p, "uModel"), 1, GL_FALSE, glm::value_ptr(identity));
    glBindVertexArray(b.vao);
    glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr);
    countDraw();
  }
  for (const engine::DrawItem& item : scene.opaque) {
    if (!moving) break;
    if (!movingCaster(item, frustum)) continue;
    const bool skinned = !item.bones.empty();
    const GLuint p = use(skinned);
    if (skinned) {
      const auto n = static_cast<GLsizei>(std::min<size_t>(item.bones.size(), kMaxBones));
      // Skinned figures get no model matrix here; the bone matrices alone place them.
      glUniformMatrix4fv(loc(p, "uBones"), n, GL_FALSE, glm::value_ptr(item.bones[0]));
    } else {
      glUniformMatrix4fv(loc(p, "uModel"), 1, GL_FALSE, glm::value_ptr(item.model));
    }
    // A figure is closed boxes: one side of each casts the whole shadow, so only the faces turned
    // away from the light are drawn (half the triangles of the pass's costliest casters).
    if (skinned) {
      // Clockwise is the front as in the main pass, so culling front faces leaves those turned
      // away. Rigid items switch culling off again, since both kinds can follow each other in the
      // list.
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      glFrontFace(GL_CW);
    } else {
      glDisable(GL_CULL_FACE);
    }
    const GpuMesh& m = meshFor(item.mesh);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
    countDraw();
  }
  // Puts culling back to off and to back faces, whichever kind of caster came last.
  glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glBindVertexArray(0);
}

// Fills the uniform block shared by the mesh programs and binds the shadow map. Must run after
// renderShadowMap, whose matrix and map it passes on, and before the first mesh, because
// featuresOf reads the fogOn_ set here.
void SceneRenderer::uploadFrame(const engine::RenderScene& scene) {
  fogOn_ = scene.fogDensity > 0.0f;
  shaders::FrameBlock f{};
  const glm::mat4 vp = scene.projection * scene.view;
  // Clip space to texture space: the shadow map is looked up at 0..1 in x, y and depth.
  const glm::mat4 toTexture =
      glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  const glm::mat4 shadow = toTexture * lightViewProj_;
  std::copy_n(glm::value_ptr(vp), 16, f.viewProj);
  std::copy_n(glm::value_ptr(shadow), 16, f.shadowMatrix);
  const auto put = [](float* out, const glm::vec3& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
  };
  put(f.lightDir, scene.lightDirection);
  put(f.lightColor, scene.lightColor);
  put(f.eye, scene.eye);
  put(f.fogColor, scene.fogColor);
  f.params[0] = scene.ambient;
  f.params[1] = scene.shadowStrength;
  f.params[2] = scene.fogDensity;
  // Worked out once here instead of per pixel. With a density of 0.02 it is 0.0004 * 1.4427 =
  // 0.000577; at 50 m that times 2500 gives 1.4427, and 2^-1.4427 = 0.368, the same as e^-1.
  f.params[3] = scene.fogDensity * scene.fogDensity * 1.44269504f;  // exp(-(d k)^2) = exp2(-d^2 k^2 log2 e)
  glBindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
  glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof f, &f);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameUbo_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowsOn_ ? sampledShadow_ : 0);
  // Back to unit 0, because the mesh drawing and textureFor bind to whichever unit is active. Left
  // on unit 1, they would replace the shadow map.
  glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::drawBatch(const Batch& b, TextureCache& textures) {
  const GLuint tex = textureFor(b.texture, textures);
  const MeshProgram* p = meshProgram(featuresOf(tex != 0, b.unlit, false));
  if (p == nullptr) return;
  glUseProgram(p->id);
  const glm::mat4 identity(1.0f);
  const glm::mat3 id3(1.0f);
  glUniformMatrix4fv(p->uModel, 1, GL_FALSE, glm::value_ptr(identity));
  glUniformMatrix3fv(p->uNormalMat, 1, GL_FALSE, glm::value_ptr(id3));
  // White, because rebuildBatches has already multiplied each item's colour into its vertices.
  glUniform4f(p->uColor, 1.0f, 1.0f, 1.0f, 1.0f);
  glUniform1f(p->uTexScale, b.textureScale);
  glBindTexture(GL_TEXTURE_2D, tex);
  // One winding fits the whole batch, since mirrored items had their triangles turned round when
  // they were merged.
  glFrontFace(GL_CW);
  glBindVertexArray(b.vao);
  glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr);
  countDraw();
}

// Draws one item that is not batched, for both the opaque and the transparent list. Blending and
// depth writing are left as draw set them.
void SceneRenderer::drawItem(const engine::DrawItem& item, TextureCache& textures) {
  float det = 0.0f;
  if (!drawable(item.model, det)) return;  // flattened to nothing
  const bool skinned = !item.bones.empty();
  const GLuint tex = textureFor(item.texture, textures);
  const MeshProgram* p = meshProgram(featuresOf(tex != 0, item.unlit, skinned));
  if (p == nullptr) return;
  glUseProgram(p->id);
  // A skinned mesh takes its placement from the bones only, so neither the model nor the normal
  // matrix is sent for it.
  if (skinned) {
    const auto n = static_cast<GLsizei>(std::min<size_t>(item.bones.size(), kMaxBones));
    glUniformMatrix4fv(p->uBones, n, GL_FALSE, glm::value_ptr(item.bones[0]));
  } else {
    glUniformMatrix4fv(p->uModel, 1, GL_FALSE, glm::value_ptr(item.model));
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix3fv(p->uNormalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
  }
  glUniform4fv(p->uColor, 1, glm::value_ptr(item.color));
  glUniform1f(p->uTexScale, item.textureScale);
  glBindTexture(GL_TEXTURE_2D, tex);
  // A mirroring scale reverses the winding.
  glFrontFace(det < 0.0f && !skinned ? GL_CCW : GL_CW);
  const GpuMesh& m = meshFor(item.mesh);
  glBindVertexArray(m.vao);
  glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
  countDraw();
}

void SceneRenderer::drawOpaque(const engine::RenderScene& scene, const engine::Frustum& frustum,
                               TextureCache& textures) {
  // Nearest first: a software rasteriser tests depth before shading, so whatever a nearer surface
  // already covers costs next to nothing.
  const auto distance = [&](const engine::Aabb& b) {
    // Clamping the eye to the box gives the box's nearest point. An eye at the origin is 3 m from
    // a box that spans x from 3 to 5 on its axis, and an eye inside a box gets 0, so surrounding
    // geometry comes first.
    return glm::distance(scene.eye, glm::clamp(scene.eye, b.min, b.max));
  };
  // The entries point into batches_ and scene.opaque, so the list is refilled each frame and holds
  // nothing usable after this call.
  opaqueList_.clear();
  for (const Batch& b : batches_)
    if (frustum.intersects(b.bounds)) opaqueList_.push_back({distance(b.bounds), &b, nullptr});
  for (const engine::DrawItem& item : scene.opaque)
    if (item.mesh && !item.mesh->indices().empty() && frustum.intersects(item.bounds))
      opaqueList_.push_back({distance(item.bounds), nullptr, &item});
  // Stable, so surfaces at equal distance keep their order from frame to frame and do not flicker
  // where they coincide.
  std::stable_sort(opaqueList_.begin(), opaqueList_.end(),
                   [](const Opaque& a, const Opaque& b) { return a.distance < b.distance; });
  for (const Opaque& o : opaqueList_) {
    if (o.batch != nullptr)
      drawBatch(*o.batch, textures);
    else
      drawItem(*o.item, textures);
  }
  glBindVertexArray(0);
}

// Builds unit directions, not positions: 15 rings of 24 points make 360 vertices, and the 14 bands
// between them 14 * 24 * 6 = 2016 indices. At -90 and 90 degrees the ring shrinks to a single
// spot, so half the triangles of those bands have no area.
void SceneRenderer::buildSkyDome() {
  // Rings close together near the horizon, where the gradient changes fastest.
  constexpr float kRings[] = {-90, -25, -11.5f, -5, -2, 0, 1.5f, 4, 8, 14, 22, 33, 47, 65, 90};
  constexpr int kSides = 24;
  std::vector<float> dirs;
  for (const float elevation : kRings) {
    const float e = glm::radians(elevation);
    for (int i = 0; i < kSides; ++i) {
      const float a = 2.0f * static_cast<float>(M_PI) * static_cast<float>(i) / kSides;
      dirs.insert(dirs.end(), {std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a)});
    }
  }
  std::vector<uint32_t> idx;
  const auto ring = static_cast<uint32_t>(kSides);
  for (uint32_t r = 0; r + 1 < std::size(kRings); ++r) {
    for (uint32_t i = 0; i < ring; ++i) {
      // The remainder closes the ring: after point 23 comes point 0 of the same ring. Adding ring
      // to an index gives the point straight above it.
      const uint32_t a = r * ring + i, b = r * ring + (i + 1) % ring;
      idx.insert(idx.end(), {a, b, a + ring, b, b + ring, a + ring});
    }
  }
  skyIndexCount_ = static_cast<int>(idx.size());
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &skyVbo_);
  glGenBuffers(1, &skyEbo_);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(float)), dirs.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyEbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Drawn after the opaque meshes and tested against their depth. Leaves culling and depth writing
// on and blending off, whatever it used in between.
void SceneRenderer::drawSky(const engine::RenderScene& scene) {
  const glm::mat4 vp = scene.projection * scene.view;
  glUseProgram(skyProgram_);
  glUniformMatrix4fv(loc(skyProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
  glUniform3fv(loc(skyProgram_, "uEye"), 1, glm::value_ptr(scene.eye));
  glUniform3fv(loc(skyProgram_, "uZenith"), 1, glm::value_ptr(scene.skyZenith));
  glUniform3fv(loc(skyProgram_, "uHorizon"), 1, glm::value_ptr(scene.skyHorizon));
  glUniform3fv(loc(skyProgram_, "uGround"), 1, glm::value_ptr(scene.skyGround));
  // The sky writes no depth, so transparent things drawn after it are not hidden by it.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyVao_);
  glDrawElements(GL_TRIANGLES, skyIndexCount_, GL_UNSIGNED_INT, nullptr);
  countDraw();

  // The sun only where it can be seen: its square is culled with the view like any mesh.
  const glm::vec3 sun = glm::normalize(-scene.lightDirection);
  constexpr float kReach = 0.45f;  // tan of the glow's half angle (about 24 degrees)
  const engine::Frustum frustum = engine::Frustum::fromMatrix(vp);
  const glm::vec3 centre = scene.eye + sun;
  if (frustum.intersects({centre - glm::vec3(kReach), centre + glm::vec3(kReach)})) {
    glUseProgram(sunProgram_);
    glUniformMatrix4fv(loc(sunProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
    glUniform3fv(loc(sunProgram_, "uEye"), 1, glm::value_ptr(scene.eye));
    glUniform3fv(loc(sunProgram_, "uSunDir"), 1, glm::value_ptr(sun));
    glUniform1f(loc(sunProgram_, "uSunSize"), scene.sunSize);
    glUniform1f(loc(sunProgram_, "uReach"), kReach);
    glEnable(GL_BLEND);
    // Adds the glow to the sky behind it; black parts of the square change nothing.
    glBlendFunc(GL_ONE, GL_ONE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    countDraw();
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

// Renders one frame in a fixed order: caches and shadow map, then opaque meshes, sky, transparent
// items, world canvases and debug lines, and last the copy to the window. Each stage relies on GL
// state set by the ones before it, so moving one means checking depth mask, culling and blending.
void SceneRenderer::draw(const engine::RenderScene& scene, const engine::DebugDraw* debug, const engine::DrawList* ui,
                         TextureCache& textures, glm::ivec2 pixels) {
  drawCalls_ = 0;
  if ((++frames_ % 120) == 0) dropDeadMeshes();
  // While a new revision has been announced but its list not gathered, the old batches stay in
  // use; the revision is only noted once they are rebuilt, so the check succeeds on a later frame.
  if (scene.hasCamera && scene.staticsGathered && scene.staticRevision != staticRevision_) {
    rebuildBatches(scene.statics);
    staticRevision_ = scene.staticRevision;
    // The cached depth still shows the old static geometry, so both the map's age and the static
    // cache are thrown away.
    shadowAge_ = -1;
    staticShadowValid_ = false;
  }
  shadowsOn_ = false;
  if (scene.hasCamera) renderShadowMap(scene);

  ensureTargets(pixels);
  // Multisampling wins over FXAA, so at most one of the two is used. With neither, the scene goes
  // straight to framebuffer 0.
  const bool msaa = def_.msaaSamples > 1 && msaaFbo_ != 0 && scene.hasCamera;
  const bool post = !msaa && def_.antiAliasing && sceneFbo_ != 0 && scene.hasCamera;
  glBindFramebuffer(GL_FRAMEBUFFER, msaa ? msaaFbo_ : (post ? sceneFbo_ : 0));
  // The shadow pass may have left the viewport at the size of its map.
  glViewport(0, 0, pixels.x, pixels.y);
  glDepthMask(GL_TRUE);
  glClearColor(scene.clearColor.x, scene.clearColor.y, scene.clearColor.z, 1.0f);
  // The sky dome covers every pixel nothing else does, so its colour needs no clearing first. The
  // stencil is cleared with the depth it is packed with: a whole-value fill, not a masked one.
  const bool skyCovers = scene.hasCamera && scene.hasSky;
  glClearStencil(0);
  glClear((skyCovers ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // Without a camera the frame is only the cleared background.
  if (!scene.hasCamera) return;

  const engine::Frustum view = engine::Frustum::fromMatrix(scene.projection * scene.view);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Left-handed axes with clockwise front faces (see engine::Mesh).
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  uploadFrame(scene);
  drawOpaque(scene, view, textures);
  // The sky last among the opaque: only the pixels nothing covered pay for it.
  if (scene.hasSky) drawSky(scene);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // From here to the reset below, depth is tested but not written: see-through surfaces are hidden
  // by solid ones but do not hide each other. Transparent items are blended in the order of the
  // scene's list, as nothing sorts them here.
  glDepthMask(GL_FALSE);
  // Smoke, puffs and fading things take no shadow: half see-through, they would only show the map's
  // texels through them, and over the big puffs of an explosion the lookups are most of the cost.
  const bool shadowed = shadowsOn_;
  // featuresOf reads this flag, so clearing it makes drawItem choose variants without shadow
  // lookups.
  shadowsOn_ = false;
  for (const engine::DrawItem& item : scene.transparent)
    if (item.mesh && !item.mesh->indices().empty() && view.intersects(item.bounds)) drawItem(item, textures);
  shadowsOn_ = shadowed;
  glBindVertexArray(0);
  // Canvases and lines have no back side and should show from both directions.
  glDisable(GL_CULL_FACE);
  if (ui != nullptr) drawWorldCanvases(scene, *ui, textures);
  if (debug != nullptr) drawDebug(scene, *debug);
  // Returns the depth, blend and winding state to neutral. Depth testing has to be off before the
  // FXAA triangle, which must cover every pixel.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glFrontFace(GL_CCW);
  glBindTexture(GL_TEXTURE_2D, 0);

  if (msaa) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Resolves the samples into the window. Resolving needs source and target rectangles of the
    // same size.
    glBlitFramebuffer(0, 0, pixels.x, pixels.y, 0, 0, pixels.x, pixels.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  if (post) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, pixels.x, pixels.y);
    glUseProgram(fxaaProgram_);
    glUniform1i(loc(fxaaProgram_, "uScene"), 0);
    glUniform2f(loc(fxaaProgram_, "uTexel"), 1.0f / static_cast<float>(pixels.x), 1.0f / static_cast<float>(pixels.y));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glBindVertexArray(emptyVao_);
    // A single triangle larger than the screen replaces the usual two, so there is no diagonal
    // seam.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    countDraw();
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glBindVertexArray(0);
  glUseProgram(0);
}

// Collects all shapes into one list of line ends and draws it in a single call. lineVerts_ is a
// member so that its memory is reused from frame to frame.
void SceneRenderer::drawDebug(const engine::RenderScene& scene, const engine::DebugDraw& debug) {
  if (debug.shapes().empty()) return;
  lineVerts_.clear();
  constexpr int kSegments = 32;
  for (const engine::DebugShape& s : debug.shapes()) {
    if (s.kind == engine::DebugShapeKind::Line) {
      pushVertex(lineVerts_, s.from, s.color);
      pushVertex(lineVerts_, s.to, s.color);
      continue;
    }
    // A sphere as its three great circles.
    for (int axis = 0; axis < 3; ++axis) {
      for (int i = 0; i < kSegments; ++i) {
        // Point k of the circle lying in the xy, xz or yz plane. For the last segment k + 1 is 32,
        // a full turn, which closes the circle. One sphere adds 3 * 32 * 2 = 192 vertices.
        const auto at = [&](int k) {
          const float a = 2.0f * static_cast<float>(M_PI) * static_cast<float>(k) / kSegments;
          const float c = std::cos(a) * s.radius;
          const float d = std::sin(a) * s.radius;
          if (axis == 0) return s.from + glm::vec3(c, d, 0.0f);
          if (axis == 1) return s.from + glm::vec3(c, 0.0f, d);
          return s.from + glm::vec3(0.0f, c, d);
        };
        pushVertex(lineVerts_, at(i), s.color);
        pushVertex(lineVerts_, at(i + 1), s.color);
      }
    }
  }
  glUseProgram(lineProgram_);
  const glm::mat4 vp = scene.projection * scene.view;
  glUniformMatrix4fv(loc(lineProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineVerts_.size() * sizeof(float)), lineVerts_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lineVerts_.size() / 7));
  countDraw();
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
}

// Draws the rectangles and images of world-space canvases as quads within the scene. Text commands
// are passed over. Quads are drawn in command order, and with depth writing off, those in the same
// plane do not fight: a later one blends over an earlier one.
void SceneRenderer::drawWorldCanvases(const engine::RenderScene& scene, const engine::DrawList& ui,
                                      TextureCache& textures) {
  // Looks for anything to draw first, so that a frame without world canvases changes no GL state.
  bool any = false;
  for (const engine::DrawCommand& c : ui.commands) {
    if (c.canvas >= 0 && static_cast<size_t>(c.canvas) < ui.canvases.size() && ui.canvases[c.canvas].worldSpace &&
        c.kind != engine::DrawKind::Text) {
      any = true;
      break;
    }
  }
  if (!any) return;
  glUseProgram(quadProgram_);
  const glm::mat4 vp = scene.projection * scene.view;
  glUniformMatrix4fv(loc(quadProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
  glUniform1i(loc(quadProgram_, "uTex"), 0);
  const GLint uColor = loc(quadProgram_, "uColor");
  const GLint uTextured = loc(quadProgram_, "uTextured");
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  for (const engine::DrawCommand& c : ui.commands) {
    // The canvas index can be negative or past the end of the list, and such commands are skipped.
    // The sign is checked before the cast, which would turn -1 into a huge number.
    if (c.canvas < 0 || static_cast<size_t>(c.canvas) >= ui.canvases.size()) continue;
    const engine::DrawCanvas& canvas = ui.canvases[c.canvas];
    if (!canvas.worldSpace || c.kind == engine::DrawKind::Text) continue;
    // Stays empty for commands other than images, and its id of 0 makes the shader use the plain
    // colour.
    TextureRef tex;
    engine::Rect r = c.rect;
    glm::vec2 uv0{0.0f};
    glm::vec2 uv1{1.0f};
    if (c.kind == engine::DrawKind::Image) {
      tex = c.pixels ? textures.pixels(c.pixels) : (!c.texture.empty() ? textures.named(c.texture) : TextureRef{});
      // The texture must be looked up first, because its size goes into working out the quad and
      // its texture coordinates.
      const engine::ImageQuad q = engine::imageQuad(c, tex.size);
      r = q.rect;
      uv0 = q.uvMin;
      uv1 = q.uvMax;
    }
    if (r.size.x <= 0.0f || r.size.y <= 0.0f) continue;
    // Canvas points lie in the plane z = 0 and are carried into the world by the canvas matrix.
    const auto world = [&](glm::vec2 p) { return glm::vec3(canvas.canvasToWorld * glm::vec4(p, 0.0f, 1.0f)); };
    const glm::vec3 a = world(r.min);
    const glm::vec3 b = world({r.max().x, r.min.y});
    const glm::vec3 cc = world(r.max());
    const glm::vec3 d = world({r.min.x, r.max().y});
    // Two triangles, a-b-cc and a-cc-d, share the diagonal from the min to the max corner. Each
    // corner takes the matching mix of uv0 and uv1.
    const float v[] = {a.x, a.y, a.z, uv0.x, uv0.y, b.x,  b.y,  b.z,  uv1.x, uv0.y, cc.x, cc.y, cc.z, uv1.x, uv1.y,
                       a.x, a.y, a.z, uv0.x, uv0.y, cc.x, cc.y, cc.z, uv1.x, uv1.y, d.x,  d.y,  d.z,  uv0.x, uv1.y};
    // Giving the buffer new storage for each quad lets the driver finish earlier draws from the
    // old one without waiting.
    glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
    glUniform4fv(uColor, 1, glm::value_ptr(c.color));
    glUniform1i(uTextured, tex.id != 0 ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, tex.id);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    countDraw();
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
}

}  // namespace desktop
