// The frame's UI as plain drawing commands in draw order, for a renderer that knows nothing of
// components: solid rectangles, images (texture, fill, aspect) and texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_rect.h"

namespace engine {

enum class DrawKind { Rect, Image, Text };

struct DrawCanvas {
  bool worldSpace = false;
  // World canvases: maps canvas units (x right, y down, origin at the canvas's top-left) to
  // world metres. Identity for screen canvases.
  glm::mat4 canvasToWorld{1.0f};
  bool operator==(const DrawCanvas&) const = default;
};

struct DrawCommand {
  DrawKind kind = DrawKind::Rect;
  int canvas = 0;  // index into DrawList::canvases
  // Window pixels on screen canvases (y down from the top-left); canvas units on world ones.
  Rect rect;
  glm::vec4 color{1.0f};  // RGBA 0..1, tints included
  uint64_t objectId = 0;  // the widget's object (engine::Object::id), for debugging and picking

  // Images.
  std::string texture;                        // named texture; empty for none
  std::shared_ptr<const ImagePixels> pixels;  // run-time pixels; take precedence over `texture`
  float fillAmount = 1.0f;                    // 0..1, already clamped
  FillOrigin fillOrigin = FillOrigin::Left;
  bool preserveAspect = false;

  // Texts.
  std::string text;
  float fontSize = 0.0f;  // window pixels on screen canvases, canvas units on world ones
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  bool wrap = true;
  // Pixels compare by identity: a new set is a new picture.
  bool operator==(const DrawCommand&) const = default;
};

struct DrawList {
  glm::vec2 windowSize{0.0f};  // pixels
  float scale = 1.0f;          // window pixels per canvas unit on screen canvases
  std::vector<DrawCanvas> canvases;
  std::vector<DrawCommand> commands;  // in draw order: later ones cover earlier ones
  void clear() {
    canvases.clear();
    commands.clear();
  }
  bool operator==(const DrawList&) const = default;
};

// Where an image command lands and which part of its texture it shows: fitted to the texture's
// aspect when asked (and the size is known), then cut to its fill amount. Pass the texture's pixel
// size, or zero for untextured images.
struct ImageQuad {
  Rect rect;
  glm::vec2 uvMin{0.0f};  // (0,0) is the texture's top-left
  glm::vec2 uvMax{1.0f};
};
ImageQuad imageQuad(const DrawCommand& image, glm::vec2 textureSize);

}  // namespace engine
