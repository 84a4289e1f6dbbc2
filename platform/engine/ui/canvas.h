// The root of a tree of widgets: screen canvases scale the reference canvas to the window;
// world canvases (bars over props) hang in the scene and are drawn by the 3D pass.
#pragma once

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"

namespace engine {

enum class CanvasMode { Screen, World };

class Canvas : public Component {
  QV_COMPONENT(Canvas)
 public:
  // Canvases draw in ascending sort order; equal orders keep scene order (the active scene,
  // then the persistent one), so popups kept across loads draw over the scene's own canvas.
  int sortOrder = 0;
  CanvasMode mode = CanvasMode::Screen;
  // World canvases only: extent in canvas units, centred on the object, and metres per unit.
  glm::vec2 worldSize{200.0f, 40.0f};
  float metresPerUnit = 0.01f;
};

}  // namespace engine
