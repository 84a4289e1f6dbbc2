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
#include "platform/desktop/texture_cache.h"
#include "platform/engine/render/debug_draw.h"
#include "platform/engine/ui/draw_list.h"

namespace desktop {
namespace {

constexpr int kMaxBones = 24;
constexpr int kVertexFloats = 13;  // position 3, normal 3, uv 2, colour 4, bone 1
// Static renderers are merged per texture within square cells of this size (m), so a batch can
// still be culled when the camera looks away from it.
constexpr float kBatchCell = 24.0f;

const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aBone;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uBones[24];
uniform int uSkinned;
uniform mat4 uLightViewProj;
uniform float uTexScale;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
void main() {
  mat4 m = uModel;
  mat3 nm = uNormalMat;
  if (uSkinned != 0) {
    m = uBones[int(aBone + 0.5)];
    nm = mat3(m);
  }
  vec4 wp = m * vec4(aPos, 1.0);
  vec3 n = normalize(nm * aNormal);
  vWorld = wp.xyz;
  vNormal = n;
  vColor = aColor;
  if (uTexScale > 0.0) {
    // Projected from the world along the face's main axis: texels keep their size on any wall.
    vec3 an = abs(n);
    vec2 w = (an.y >= an.x && an.y >= an.z) ? wp.xz : (an.x >= an.z ? vec2(wp.z, -wp.y) : vec2(wp.x, -wp.y));
    vUv = w / uTexScale;
  } else {
    vUv = aUv;
  }
  // Offset along the normal so lit faces do not shadow themselves.
  vShadow = uLightViewProj * vec4(wp.xyz + n * 0.05, 1.0);
  gl_Position = uViewProj * wp;
}
)";

// A face turned to the light shows ambient + (1 - ambient) * light of its colour, so a white light
// of intensity 1 shows the colour itself; a shadow takes `strength` of the direct share away.
const char* kMeshFs = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform int uTextured;
uniform sampler2D uTex;
uniform int uUnlit;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec3 uEye;
uniform float uFogDensity;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec4 base = uColor * vColor;
  if (uTextured != 0) base *= texture(uTex, vUv);
  if (uUnlit != 0) {
    fragColor = base;
    return;
  }
  vec3 n = normalize(vNormal);
  float d = max(dot(n, -uLightDir), 0.0);
  float vis = 1.0;
  if (uShadows != 0 && d > 0.0) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0) {
      // One filtered compare: the sampler blends the four nearest texels' results.
      vis = texture(uShadowMap, vec3(p.xy, p.z - 0.0008));
      // Fade out towards the edge of the shadowed area instead of ending on a line.
      vec2 e = min(p.xy, 1.0 - p.xy);
      vis = mix(1.0, vis, clamp(min(e.x, e.y) * 12.0, 0.0, 1.0));
    }
  }
  float direct = d * (1.0 - uShadowStrength * (1.0 - vis));
  vec3 lit = min(base.rgb * (uAmbient + (1.0 - uAmbient) * direct * uLightColor), vec3(1.0));
  if (uFogDensity > 0.0) {
    float f = uFogDensity * length(vWorld - uEye);
    lit = mix(uFogColor, lit, exp(-f * f));
  }
  fragColor = vec4(lit, base.a);
}
)";

const char* kShadowVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in float aBone;
uniform mat4 uModel;
uniform mat4 uBones[24];
uniform int uSkinned;
uniform mat4 uLightViewProj;
void main() {
  mat4 m = uSkinned != 0 ? uBones[int(aBone + 0.5)] : uModel;
  gl_Position = uLightViewProj * (m * vec4(aPos, 1.0));
}
)";

const char* kShadowFs = R"(#version 330 core
void main() {}
)";

// One triangle over the whole screen at the far plane; the view ray of each pixel picks the colour.
const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform float uSunSize;
out vec4 fragColor;
void main() {
  vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(w.xyz / w.w - uEye);
  float h = dir.y;
  vec3 c = h > 0.0 ? mix(uHorizon, uZenith, pow(h, 0.55)) : mix(uHorizon, uGround, clamp(-h * 5.0, 0.0, 1.0));
  float s = max(dot(dir, uSunDir), 0.0);
  c += vec3(1.0, 0.9, 0.7) * (0.25 * pow(s, 48.0) + smoothstep(uSunSize - 0.0004, uSunSize, s));
  fragColor = vec4(min(c, vec3(1.0)), 1.0);
}
)";

const char* kPostVs = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Fast approximate anti-aliasing: finds the local edge direction from the luma of the four
// diagonal neighbours and blends along it; flat areas pass through untouched.
const char* kFxaaFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  // The five taps fall on texel centres: unfiltered fetches, which cost a software rasteriser far less.
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 hi2 = textureSize(uScene, 0) - 1;
  vec3 m = texelFetch(uScene, p, 0).rgb;
  vec3 nw = texelFetch(uScene, clamp(p + ivec2(-1, -1), ivec2(0), hi2), 0).rgb;
  vec3 ne = texelFetch(uScene, clamp(p + ivec2(1, -1), ivec2(0), hi2), 0).rgb;
  vec3 sw = texelFetch(uScene, clamp(p + ivec2(-1, 1), ivec2(0), hi2), 0).rgb;
  vec3 se = texelFetch(uScene, clamp(p + ivec2(1, 1), ivec2(0), hi2), 0).rgb;
  float lm = luma(m), lnw = luma(nw), lne = luma(ne), lsw = luma(sw), lse = luma(se);
  float lo = min(lm, min(min(lnw, lne), min(lsw, lse)));
  float hi = max(lm, max(max(lnw, lne), max(lsw, lse)));
  if (hi - lo < max(0.05, hi * 0.125)) {
    fragColor = vec4(m, 1.0);
    return;
  }
  vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
  float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
  float rcp = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * rcp, vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 a = 0.5 * (texture(uScene, vUv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uScene, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
  vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb + texture(uScene, vUv + dir * 0.5).rgb);
  float lb = luma(b);
  fragColor = vec4((lb < lo || lb > hi) ? a : b, 1.0);
}
)";

const char* kLineVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kLineFs = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* kQuadVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kQuadFs = R"(#version 330 core
in vec2 vUv;
uniform vec4 uColor;
uniform int uTextured;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 c = uColor;
  if (uTextured != 0) c *= texture(uTex, vUv);
  fragColor = c;
}
)";

GLint loc(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

void pushVertex(std::vector<float>& v, const glm::vec3& p, const glm::vec4& c) {
  v.insert(v.end(), {p.x, p.y, p.z, c.x, c.y, c.z, c.w});
}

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

void appendVertex(std::vector<float>& out, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv,
                  const glm::vec4& c, float bone) {
  out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.x, c.y, c.z, c.w, bone});
}

// Linear part of a model matrix usable for drawing: not flattened to nothing.
bool drawable(const glm::mat4& model, float& det) {
  det = glm::determinant(glm::mat3(model));
  return std::isfinite(det) && std::abs(det) >= 1e-12f;
}

}  // namespace

SceneRenderer::~SceneRenderer() {
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  freeBatches();
  for (auto& [name, tex] : meshTextures_)
    if (tex != 0) glDeleteTextures(1, &tex);
  for (GLuint* vao : {&lineVao_, &quadVao_, &emptyVao_})
    if (*vao != 0) glDeleteVertexArrays(1, vao);
  for (GLuint* b : {&lineVbo_, &quadVbo_})
    if (*b != 0) glDeleteBuffers(1, b);
  for (GLuint* t : {&shadowTex_, &sceneColor_})
    if (*t != 0) glDeleteTextures(1, t);
  if (sceneDepth_ != 0) glDeleteRenderbuffers(1, &sceneDepth_);
  for (GLuint* rb : {&msaaColor_, &msaaDepth_})
    if (*rb != 0) glDeleteRenderbuffers(1, rb);
  for (GLuint* f : {&shadowFbo_, &sceneFbo_, &msaaFbo_})
    if (*f != 0) glDeleteFramebuffers(1, f);
  for (GLuint p : {meshProgram_, shadowProgram_, skyProgram_, fxaaProgram_, lineProgram_, quadProgram_})
    if (p != 0) glDeleteProgram(p);
}

bool SceneRenderer::init(std::string& error) {
  const std::pair<GLuint*, std::pair<const char*, const char*>> programs[] = {
      {&meshProgram_, {kMeshVs, kMeshFs}}, {&shadowProgram_, {kShadowVs, kShadowFs}},
      {&skyProgram_, {kSkyVs, kSkyFs}},    {&fxaaProgram_, {kPostVs, kFxaaFs}},
      {&lineProgram_, {kLineVs, kLineFs}}, {&quadProgram_, {kQuadVs, kQuadFs}},
  };
  for (const auto& [target, src] : programs) {
    *target = gl::buildProgram(src.first, src.second, error);
    if (*target == 0) return false;
  }

  glGenVertexArrays(1, &lineVao_);
  glGenBuffers(1, &lineVbo_);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glGenVertexArrays(1, &emptyVao_);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  if (def_.shadowMapSize > 0) {
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, def_.shadowMapSize, def_.shadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // A driver without depth textures still draws, only without shadows.
      glDeleteFramebuffers(1, &shadowFbo_);
      shadowFbo_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  return true;
}

const SceneRenderer::GpuMesh& SceneRenderer::meshFor(const std::shared_ptr<const engine::Mesh>& mesh) {
  auto& m = meshes_[mesh->id()];
  if (m.vao != 0) return m;
  m.source = mesh;
  std::vector<float> verts;
  verts.reserve(mesh->positions().size() * kVertexFloats);
  for (size_t i = 0; i < mesh->positions().size(); ++i)
    appendVertex(verts, mesh->positions()[i], mesh->normals()[i], mesh->uvs()[i], mesh->colors()[i],
                 static_cast<float>(mesh->bones()[i]));
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ebo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(uint32_t)),
               mesh->indices().data(), GL_STATIC_DRAW);
  vertexLayout();
  glBindVertexArray(0);
  m.indexCount = static_cast<int>(mesh->indices().size());
  return m;
}

unsigned int SceneRenderer::textureFor(const std::string& name, TextureCache& textures) {
  if (name.empty()) return 0;
  if (const auto it = meshTextures_.find(name); it != meshTextures_.end()) return it->second;
  GLuint tex = 0;
  if (const art::TexturePixels* px = art::proceduralTexture(name)) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px->width, px->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px->rgba.data());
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

void SceneRenderer::rebuildBatches(const std::vector<engine::DrawItem>& statics) {
  freeBatches();
  struct Group {
    std::vector<float> verts;
    std::vector<uint32_t> indices;
    const engine::DrawItem* first = nullptr;
    engine::Aabb bounds{glm::vec3(1e30f), glm::vec3(-1e30f)};
  };
  using Key = std::tuple<std::string, float, bool, bool, int, int>;
  std::map<Key, Group> groups;
  for (const engine::DrawItem& item : statics) {
    float det = 0.0f;
    if (!item.mesh || item.mesh->indices().empty() || !drawable(item.model, det)) continue;
    const glm::vec3 centre = (item.bounds.min + item.bounds.max) * 0.5f;
    const Key key{item.texture,
                  item.textureScale,
                  item.unlit,
                  item.castShadows,
                  static_cast<int>(std::floor(centre.x / kBatchCell)),
                  static_cast<int>(std::floor(centre.z / kBatchCell))};
    Group& g = groups[key];
    if (g.first == nullptr) g.first = &item;
    const engine::Mesh& mesh = *item.mesh;
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item.model)));
    const auto base = static_cast<uint32_t>(g.verts.size() / kVertexFloats);
    for (size_t i = 0; i < mesh.positions().size(); ++i) {
      const glm::vec3 p(item.model * glm::vec4(mesh.positions()[i], 1.0f));
      appendVertex(g.verts, p, glm::normalize(normalMat * mesh.normals()[i]), mesh.uvs()[i],
                   item.color * mesh.colors()[i], 0.0f);
    }
    const std::vector<uint32_t>& idx = mesh.indices();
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
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, pixels.x, pixels.y);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) def_.antiAliasing = false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::renderShadowMap(const engine::RenderScene& scene) {
  shadowsOn_ = scene.shadows && shadowFbo_ != 0;
  if (!shadowsOn_) return;
  // A square around the part of the view within shadowDistance, snapped to whole texels so the
  // shadows' edges do not crawl as the camera moves.
  const glm::mat4 invView = glm::inverse(scene.view);
  const glm::vec3 forward = glm::normalize(glm::vec3(invView * glm::vec4(0, 0, 1, 0)));
  const float radius = scene.shadowDistance * 0.5f;
  const glm::vec3 centre = scene.eye + forward * radius * 0.85f;
  const glm::vec3 dir = scene.lightDirection;
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  const glm::mat4 lightView = glm::lookAtRH(glm::vec3(0.0f), dir, up);
  glm::vec3 c(lightView * glm::vec4(centre, 1.0f));
  const float texel = 2.0f * radius / static_cast<float>(def_.shadowMapSize);
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  constexpr float kDepthReach = 80.0f;  // casters this far towards the light still shadow the area
  const glm::mat4 proj = glm::orthoRH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                         -c.z - radius - kDepthReach, -c.z + radius + kDepthReach);
  lightViewProj_ = proj * lightView;

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, def_.shadowMapSize, def_.shadowMapSize);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Both faces cast: thin walls and open meshes shadow whichever way they face the light.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(loc(shadowProgram_, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
  const engine::Frustum frustum = engine::Frustum::fromMatrix(lightViewProj_);
  drawBatches(Pass::Shadow, frustum, nullptr);
  drawItems(scene.opaque, Pass::Shadow, frustum, nullptr);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::setMainUniforms(const engine::RenderScene& scene) {
  glUseProgram(meshProgram_);
  const glm::mat4 vp = scene.projection * scene.view;
  glUniformMatrix4fv(loc(meshProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
  glUniformMatrix4fv(loc(meshProgram_, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
  glUniform3fv(loc(meshProgram_, "uLightDir"), 1, glm::value_ptr(scene.lightDirection));
  glUniform3fv(loc(meshProgram_, "uLightColor"), 1, glm::value_ptr(scene.lightColor));
  glUniform1f(loc(meshProgram_, "uAmbient"), scene.ambient);
  glUniform1i(loc(meshProgram_, "uShadows"), shadowsOn_ ? 1 : 0);
  glUniform1f(loc(meshProgram_, "uShadowStrength"), scene.shadowStrength);
  glUniform3fv(loc(meshProgram_, "uEye"), 1, glm::value_ptr(scene.eye));
  glUniform1f(loc(meshProgram_, "uFogDensity"), scene.fogDensity);
  glUniform3fv(loc(meshProgram_, "uFogColor"), 1, glm::value_ptr(scene.fogColor));
  glUniform1i(loc(meshProgram_, "uTex"), 0);
  glUniform1i(loc(meshProgram_, "uShadowMap"), 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowsOn_ ? shadowTex_ : 0);
  glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::drawBatches(Pass pass, const engine::Frustum& frustum, TextureCache* textures) {
  const GLuint program = pass == Pass::Shadow ? shadowProgram_ : meshProgram_;
  const glm::mat4 identity(1.0f);
  glUniformMatrix4fv(loc(program, "uModel"), 1, GL_FALSE, glm::value_ptr(identity));
  glUniform1i(loc(program, "uSkinned"), 0);
  if (pass == Pass::Main) {
    const glm::mat3 id3(1.0f);
    glUniformMatrix3fv(loc(program, "uNormalMat"), 1, GL_FALSE, glm::value_ptr(id3));
    glUniform4f(loc(program, "uColor"), 1.0f, 1.0f, 1.0f, 1.0f);
    glFrontFace(GL_CW);
  }
  for (const Batch& b : batches_) {
    if (pass == Pass::Shadow && !b.castShadows) continue;
    if (!frustum.intersects(b.bounds)) continue;
    if (pass == Pass::Main) {
      const GLuint tex = textureFor(b.texture, *textures);
      glBindTexture(GL_TEXTURE_2D, tex);
      glUniform1i(loc(program, "uTextured"), tex != 0 ? 1 : 0);
      glUniform1f(loc(program, "uTexScale"), b.textureScale);
      glUniform1i(loc(program, "uUnlit"), b.unlit ? 1 : 0);
    }
    glBindVertexArray(b.vao);
    glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr);
    countDraw();
  }
  glBindVertexArray(0);
}

void SceneRenderer::drawItems(const std::vector<engine::DrawItem>& items, Pass pass, const engine::Frustum& frustum,
                              TextureCache* textures) {
  if (items.empty()) return;
  const GLuint program = pass == Pass::Shadow ? shadowProgram_ : meshProgram_;
  const GLint uModel = loc(program, "uModel");
  const GLint uSkinned = loc(program, "uSkinned");
  const GLint uBones = loc(program, "uBones");
  const GLint uNormal = loc(program, "uNormalMat");
  const GLint uColor = loc(program, "uColor");
  const GLint uTextured = loc(program, "uTextured");
  const GLint uTexScale = loc(program, "uTexScale");
  const GLint uUnlit = loc(program, "uUnlit");
  for (const engine::DrawItem& item : items) {
    if (!item.mesh || item.mesh->indices().empty()) continue;
    if (pass == Pass::Shadow && (!item.castShadows || item.unlit)) continue;
    float det = 0.0f;
    if (!drawable(item.model, det)) continue;  // flattened to nothing
    if (!frustum.intersects(item.bounds)) continue;
    const bool skinned = !item.bones.empty();
    if (skinned) {
      const auto n = static_cast<GLsizei>(std::min<size_t>(item.bones.size(), kMaxBones));
      glUniformMatrix4fv(uBones, n, GL_FALSE, glm::value_ptr(item.bones[0]));
    }
    glUniform1i(uSkinned, skinned ? 1 : 0);
    glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(item.model));
    if (pass == Pass::Main) {
      // A mirroring scale reverses the winding.
      glFrontFace(det < 0.0f && !skinned ? GL_CCW : GL_CW);
      const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item.model)));
      glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(normalMat));
      glUniform4fv(uColor, 1, glm::value_ptr(item.color));
      const GLuint tex = textureFor(item.texture, *textures);
      glBindTexture(GL_TEXTURE_2D, tex);
      glUniform1i(uTextured, tex != 0 ? 1 : 0);
      glUniform1f(uTexScale, item.textureScale);
      glUniform1i(uUnlit, item.unlit ? 1 : 0);
    }
    const GpuMesh& m = meshFor(item.mesh);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
    countDraw();
  }
  glBindVertexArray(0);
}

void SceneRenderer::drawSky(const engine::RenderScene& scene) {
  glUseProgram(skyProgram_);
  const glm::mat4 inv = glm::inverse(scene.projection * scene.view);
  glUniformMatrix4fv(loc(skyProgram_, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3fv(loc(skyProgram_, "uEye"), 1, glm::value_ptr(scene.eye));
  glUniform3fv(loc(skyProgram_, "uZenith"), 1, glm::value_ptr(scene.skyZenith));
  glUniform3fv(loc(skyProgram_, "uHorizon"), 1, glm::value_ptr(scene.skyHorizon));
  glUniform3fv(loc(skyProgram_, "uGround"), 1, glm::value_ptr(scene.skyGround));
  const glm::vec3 sun = -scene.lightDirection;
  glUniform3fv(loc(skyProgram_, "uSunDir"), 1, glm::value_ptr(sun));
  glUniform1f(loc(skyProgram_, "uSunSize"), scene.sunSize);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  countDraw();
  glBindVertexArray(0);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

void SceneRenderer::draw(const engine::RenderScene& scene, const engine::DebugDraw* debug, const engine::DrawList* ui,
                         TextureCache& textures, glm::ivec2 pixels) {
  drawCalls_ = 0;
  if ((++frames_ % 120) == 0) dropDeadMeshes();
  if (scene.hasCamera && scene.staticsGathered && scene.staticRevision != staticRevision_) {
    rebuildBatches(scene.statics);
    staticRevision_ = scene.staticRevision;
  }
  if (scene.hasCamera) renderShadowMap(scene);

  ensureTargets(pixels);
  const bool msaa = def_.msaaSamples > 1 && msaaFbo_ != 0 && scene.hasCamera;
  const bool post = !msaa && def_.antiAliasing && sceneFbo_ != 0 && scene.hasCamera;
  glBindFramebuffer(GL_FRAMEBUFFER, msaa ? msaaFbo_ : (post ? sceneFbo_ : 0));
  glViewport(0, 0, pixels.x, pixels.y);
  glDepthMask(GL_TRUE);
  glClearColor(scene.clearColor.x, scene.clearColor.y, scene.clearColor.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!scene.hasCamera) return;

  const engine::Frustum view = engine::Frustum::fromMatrix(scene.projection * scene.view);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Left-handed axes with clockwise front faces (see engine::Mesh).
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  setMainUniforms(scene);
  drawBatches(Pass::Main, view, &textures);
  setMainUniforms(scene);
  drawItems(scene.opaque, Pass::Main, view, &textures);
  // The sky last among the opaque: only the pixels nothing covered pay for it.
  if (scene.hasSky) drawSky(scene);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  setMainUniforms(scene);
  drawItems(scene.transparent, Pass::Main, view, &textures);
  glDisable(GL_CULL_FACE);
  if (ui != nullptr) drawWorldCanvases(scene, *ui, textures);
  if (debug != nullptr) drawDebug(scene, *debug);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glFrontFace(GL_CCW);
  glBindTexture(GL_TEXTURE_2D, 0);

  if (msaa) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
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
    glDrawArrays(GL_TRIANGLES, 0, 3);
    countDraw();
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glBindVertexArray(0);
  glUseProgram(0);
}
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

void SceneRenderer::drawWorldCanvases(const engine::RenderScene& scene, const engine::DrawList& ui,
                                      TextureCache& textures) {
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
    if (c.canvas < 0 || static_cast<size_t>(c.canvas) >= ui.canvases.size()) continue;
    const engine::DrawCanvas& canvas = ui.canvases[c.canvas];
    if (!canvas.worldSpace || c.kind == engine::DrawKind::Text) continue;
    TextureRef tex;
    engine::Rect r = c.rect;
    glm::vec2 uv0{0.0f};
    glm::vec2 uv1{1.0f};
    if (c.kind == engine::DrawKind::Image) {
      tex = c.pixels ? textures.pixels(c.pixels) : (!c.texture.empty() ? textures.named(c.texture) : TextureRef{});
      const engine::ImageQuad q = engine::imageQuad(c, tex.size);
      r = q.rect;
      uv0 = q.uvMin;
      uv1 = q.uvMax;
    }
    if (r.size.x <= 0.0f || r.size.y <= 0.0f) continue;
    const auto world = [&](glm::vec2 p) { return glm::vec3(canvas.canvasToWorld * glm::vec4(p, 0.0f, 1.0f)); };
    const glm::vec3 a = world(r.min);
    const glm::vec3 b = world({r.max().x, r.min.y});
    const glm::vec3 cc = world(r.max());
    const glm::vec3 d = world({r.min.x, r.max().y});
    const float v[] = {a.x, a.y, a.z, uv0.x, uv0.y, b.x,  b.y,  b.z,  uv1.x, uv0.y, cc.x, cc.y, cc.z, uv1.x, uv1.y,
                       a.x, a.y, a.z, uv0.x, uv0.y, cc.x, cc.y, cc.z, uv1.x, uv1.y, d.x,  d.y,  d.z,  uv0.x, uv1.y};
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
