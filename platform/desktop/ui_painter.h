// Draws the UI draw list's screen canvases (and the texts of world canvases) into Dear ImGui's
// foreground draw list. Private to platform/desktop; used between ImGui::NewFrame and Render.
#pragma once

#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/render/render_scene.h"

struct ImFont;

namespace engine {
struct DrawList;
struct DrawCommand;
}  // namespace engine

namespace desktop {

class TextureCache;

class UiPainter {
 public:
  // `fonts` are one face at rising raster sizes; each text uses the first at or above its size (else the
  // largest).
  explicit UiPainter(std::vector<ImFont*> fonts) : fonts_(std::move(fonts)) {}
  // `pointsPerPixel` converts drawable pixels (the draw list's units) to ImGui's window points.
  void paint(const engine::DrawList& list, const engine::RenderScene& scene, TextureCache& textures, glm::ivec2 pixels,
             float pointsPerPixel);

 private:
  void text(const engine::DrawCommand& c, glm::vec2 min, glm::vec2 size, float fontSize);
  ImFont* fontFor(float size) const;
  std::vector<ImFont*> fonts_;
};

}  // namespace desktop
