// Rectangles, images with fill and aligned, wrapped texts through ImGui's draw list.
#include "platform/desktop/ui_painter.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>

#include "platform/desktop/texture_cache.h"
#include "platform/engine/ui/draw_list.h"

namespace desktop {
namespace {

// Converts the UI command list into ImGui draw calls, in list order, so later commands cover
// earlier ones. paint() scales screen rectangles and images from pixels to points and adds them
// directly, and hands screen texts to text(); texts of world canvases are first projected to a box
// on the screen. text() picks a font through fontFor(), splits the string into lines, and only
// then places them, because vertical alignment needs the line count.
ImU32 color32(const glm::vec4& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, c.w)); }

ImTextureID textureId(unsigned int id) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)); }

struct Line {
  const char* begin;
  const char* end;
  float width;
};

}  // namespace

void UiPainter::paint(const engine::DrawList& list, const engine::RenderScene& scene, TextureCache& textures,
                      glm::ivec2 pixels, float pointsPerPixel) {
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  const float k = pointsPerPixel;
  const glm::mat4 viewProj = scene.projection * scene.view;
  for (const engine::DrawCommand& c : list.commands) {
    // A canvas index outside the list counts as a screen canvas, so the command is still drawn.
    const bool world =
        c.canvas >= 0 && static_cast<size_t>(c.canvas) < list.canvases.size() && list.canvases[c.canvas].worldSpace;
    if (world) {
      // Rectangles and images of world canvases are drawn, depth-tested, by the 3D pass; their
      // texts are projected here, over the scene.
      if (c.kind != engine::DrawKind::Text || !scene.hasCamera) continue;
      const glm::mat4& toWorld = list.canvases[c.canvas].canvasToWorld;
      glm::vec2 lo{FLT_MAX};
      glm::vec2 hi{-FLT_MAX};
      bool visible = true;
      // All four corners are projected because a turned or tilted canvas can put any of them at
      // the edge of the screen box.
      for (const glm::vec2 corner : {c.rect.min, glm::vec2(c.rect.max().x, c.rect.min.y), c.rect.max(),
                                     glm::vec2(c.rect.min.x, c.rect.max().y)}) {
        const glm::vec4 clip = viewProj * toWorld * glm::vec4(corner, 0.0f, 1.0f);
        // At or behind the camera plane the division by w would blow up or mirror the point, so
        // one such corner drops the whole text.
        if (clip.w <= 1e-4f) {
          visible = false;
          break;
        }
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // NDC y points up and pixel y points down, hence the flip: on a target 1080 pixels high,
        // ndc.y 1 gives 0 and -1 gives 1080.
        const glm::vec2 px{(ndc.x + 1.0f) * 0.5f * static_cast<float>(pixels.x),
                           (1.0f - ndc.y) * 0.5f * static_cast<float>(pixels.y)};
        lo = glm::min(lo, px);
        hi = glm::max(hi, px);
      }
      if (!visible || c.rect.size.y <= 0.0f) continue;
      // The projected height sets the type size: a rectangle 50 units high that covers 100 pixels
      // gives 2, so a font size of 20 is drawn at 40 pixels. The text itself stays upright inside
      // the bounding box.
      const float pxPerUnit = (hi.y - lo.y) / c.rect.size.y;
      text(c, lo * k, (hi - lo) * k, c.fontSize * pxPerUnit * k);
      continue;
    }
    switch (c.kind) {
      case engine::DrawKind::Rect:
        dl->AddRectFilled(ImVec2(c.rect.min.x * k, c.rect.min.y * k), ImVec2(c.rect.max().x * k, c.rect.max().y * k),
                          color32(c.color));
        break;
      case engine::DrawKind::Image: {
        const TextureRef tex =
            c.pixels ? textures.pixels(c.pixels) : (!c.texture.empty() ? textures.named(c.texture) : TextureRef{});
        const engine::ImageQuad q = engine::imageQuad(c, tex.size);
        if (q.rect.size.x <= 0.0f || q.rect.size.y <= 0.0f) break;
        const ImVec2 lo(q.rect.min.x * k, q.rect.min.y * k);
        const ImVec2 hi(q.rect.max().x * k, q.rect.max().y * k);
        if (tex.id != 0)
          dl->AddImage(textureId(tex.id), lo, hi, ImVec2(q.uvMin.x, q.uvMin.y), ImVec2(q.uvMax.x, q.uvMax.y),
                       color32(c.color));
        else
          dl->AddRectFilled(lo, hi, color32(c.color));
        break;
      }
      case engine::DrawKind::Text:
        text(c, c.rect.min * k, c.rect.size * k, c.fontSize * k);
        break;
    }
  }
}

// Relies on fonts_ being sorted by rising size. With 16, 32 and 64, a text of 20 uses 32 scaled
// down, and a text of 80 uses 64 scaled up.
ImFont* UiPainter::fontFor(float size) const {
  for (ImFont* f : fonts_)
    if (f != nullptr && f->FontSize >= size) return f;
  return fonts_.empty() ? nullptr : fonts_.back();
}

void UiPainter::text(const engine::DrawCommand& c, glm::vec2 min, glm::vec2 size, float fontSize) {
  // The finite test has to come before the size test below, since NaN < 1 is false and would get
  // through.
  ImFont* font = c.text.empty() || !std::isfinite(fontSize) ? nullptr : fontFor(fontSize);
  if (font == nullptr || fontSize < 1.0f) return;
  const char* s = c.text.data();
  const char* end = s + c.text.size();
  const float scale = fontSize / font->FontSize;
  // 0 stands for no wrapping, also when the box has no width to wrap at.
  const float wrapWidth = c.wrap && size.x > 0.0f ? size.x : 0.0f;
  std::vector<Line> lines;
  // With <= the empty paragraph after a final newline is kept: "a\n" gives two lines, and both
  // count towards the block height.
  while (s <= end) {
    const char* nl = s;
    while (nl < end && *nl != '\n') ++nl;
    // One paragraph, broken at the rectangle's width when wrapping.
    const char* p = s;
    do {
      const char* lineEnd = nl;
      if (wrapWidth > 0.0f) {
        lineEnd = font->CalcWordWrapPositionA(scale, p, nl, wrapWidth);
        if (lineEnd <= p) lineEnd = p + 1 <= nl ? p + 1 : nl;  // a word wider than the box still moves on
      }
      // Trailing spaces are left out of the measured width; otherwise centred and right-aligned
      // lines would sit too far left.
      const char* trimmed = lineEnd;
      while (trimmed > p && trimmed[-1] == ' ') --trimmed;
      lines.push_back({p, trimmed, font->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, p, trimmed).x});
      // Spaces at a break are skipped so the next line starts with its word. A paragraph's own
      // leading spaces are kept.
      p = lineEnd;
      while (p < nl && *p == ' ') ++p;
    } while (p < nl);
    if (nl >= end) break;
    s = nl + 1;
  }
  const float blockHeight = fontSize * static_cast<float>(lines.size());
  const float vFactor = c.vAlign == engine::VAlign::Top ? 0.0f : c.vAlign == engine::VAlign::Middle ? 0.5f : 1.0f;
  const float hFactor = c.hAlign == engine::HAlign::Left ? 0.0f : c.hAlign == engine::HAlign::Center ? 0.5f : 1.0f;
  // A block taller than its box gives a negative offset: 60 in a box of 40 starts 10 above it for
  // Middle and 20 above it for Bottom.
  float y = min.y + (size.y - blockHeight) * vFactor;
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  const ImU32 col = color32(c.color);
  for (const Line& l : lines) {
    const float x = min.x + (size.x - l.width) * hFactor;
    // Only the drawn position is rounded to whole points; y keeps its fraction, so rounding errors
    // do not add up over many lines.
    if (l.end > l.begin) dl->AddText(font, fontSize, ImVec2(std::round(x), std::round(y)), col, l.begin, l.end);
    y += fontSize;
  }
}

}  // namespace desktop
