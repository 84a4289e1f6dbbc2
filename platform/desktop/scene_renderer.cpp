// Lit meshes, debug lines and world-space UI quads in one GL pass per kind.
#include "platform/desktop/scene_renderer.h"

#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "platform/desktop/gl.h"
#include "platform/desktop/texture_cache.h"
#include "platform/engine/render/debug_draw.h"
#include "platform/engine/ui/draw_list.h"

namespace desktop {
namespace {

const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vNormal;
void main() {
  vNormal = uNormalMat * aNormal;
  gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
}
)";

// A face turned to the light shows ambient + (1 - ambient) * light of its colour, so a white light
// of intensity 1 shows the colour itself.
const char* kMeshFs = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float d = max(dot(n, -uLightDir), 0.0);
  vec3 lit = uColor.rgb * (uAmbient + (1.0 - uAmbient) * d * uLightColor);
  fragColor = vec4(min(lit, vec3(1.0)), uColor.a);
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

}  // namespace

SceneRenderer::~SceneRenderer() {
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  if (lineVao_ != 0) glDeleteVertexArrays(1, &lineVao_);
  if (lineVbo_ != 0) glDeleteBuffers(1, &lineVbo_);
  if (quadVao_ != 0) glDeleteVertexArrays(1, &quadVao_);
  if (quadVbo_ != 0) glDeleteBuffers(1, &quadVbo_);
  for (GLuint p : {meshProgram_, lineProgram_, quadProgram_})
    if (p != 0) glDeleteProgram(p);
}

bool SceneRenderer::init(std::string& error) {
  meshProgram_ = gl::buildProgram(kMeshVs, kMeshFs, error);
  if (meshProgram_ == 0) return false;
  lineProgram_ = gl::buildProgram(kLineVs, kLineFs, error);
  if (lineProgram_ == 0) return false;
  quadProgram_ = gl::buildProgram(kQuadVs, kQuadFs, error);
  if (quadProgram_ == 0) return false;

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
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

const SceneRenderer::GpuMesh& SceneRenderer::meshFor(const std::shared_ptr<const engine::Mesh>& mesh) {
  auto& m = meshes_[mesh->id()];
  if (m.vao != 0) return m;
  m.source = mesh;
  std::vector<float> verts;
  verts.reserve(mesh->positions().size() * 6);
  for (size_t i = 0; i < mesh->positions().size(); ++i) {
    const glm::vec3& p = mesh->positions()[i];
    const glm::vec3& n = mesh->normals()[i];
    verts.insert(verts.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
  }
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ebo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(uint32_t)),
               mesh->indices().data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  m.indexCount = static_cast<int>(mesh->indices().size());
  return m;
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

void SceneRenderer::draw(const engine::RenderScene& scene, const engine::DebugDraw* debug, const engine::DrawList* ui,
                         TextureCache& textures, glm::ivec2 pixels) {
  glViewport(0, 0, pixels.x, pixels.y);
  glDepthMask(GL_TRUE);
  glClearColor(scene.clearColor.x, scene.clearColor.y, scene.clearColor.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if ((++frames_ % 120) == 0) dropDeadMeshes();
  if (!scene.hasCamera) return;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Left-handed axes with clockwise front faces (see engine::Mesh).
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  drawItems(scene, scene.opaque);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawItems(scene, scene.transparent);
  glDisable(GL_CULL_FACE);
  if (ui != nullptr) drawWorldCanvases(scene, *ui, textures);
  if (debug != nullptr) drawDebug(scene, *debug);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  glUseProgram(0);
}

void SceneRenderer::drawItems(const engine::RenderScene& scene, const std::vector<engine::DrawItem>& items) {
  if (items.empty()) return;
  glUseProgram(meshProgram_);
  const glm::mat4 vp = scene.projection * scene.view;
  glUniformMatrix4fv(loc(meshProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
  glUniform3fv(loc(meshProgram_, "uLightDir"), 1, glm::value_ptr(scene.lightDirection));
  glUniform3fv(loc(meshProgram_, "uLightColor"), 1, glm::value_ptr(scene.lightColor));
  glUniform1f(loc(meshProgram_, "uAmbient"), scene.ambient);
  const GLint uModel = loc(meshProgram_, "uModel");
  const GLint uNormal = loc(meshProgram_, "uNormalMat");
  const GLint uColor = loc(meshProgram_, "uColor");
  for (const engine::DrawItem& item : items) {
    if (!item.mesh || item.mesh->indices().empty()) continue;
    const glm::mat3 linear(item.model);
    const float det = glm::determinant(linear);
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) continue;  // flattened to nothing
    // A mirroring scale reverses the winding.
    glFrontFace(det < 0.0f ? GL_CCW : GL_CW);
    const glm::mat3 normalMat = glm::transpose(glm::inverse(linear));
    const GpuMesh& m = meshFor(item.mesh);
    glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(normalMat));
    glUniform4fv(uColor, 1, glm::value_ptr(item.color));
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
  }
  glBindVertexArray(0);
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
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
}

}  // namespace desktop
