// The root of a tree of widgets: screen canvases scale the reference canvas to the window;
// world canvases (bars over props) hang in the scene and are drawn by the 3D pass.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/ui/tracked.h"

namespace engine {

class World;

enum class CanvasMode { Screen, World };

class Canvas final : public Component {
  QV_COMPONENT(Canvas)
 public:
  Canvas();

  // Canvases draw in ascending sort order; equal orders keep scene order (the active scene,
  // then the persistent one; within a scene, the order the canvases were made), so popups kept
  // across loads draw over the scene's own canvas.
  // Tracked (see tracked.h): they change the draw list.
  Tracked<int> sortOrder = 0;
  Tracked<CanvasMode> mode = CanvasMode::Screen;
  // World canvases only: extent in canvas units, centred on the object, and metres per unit.
  Tracked<glm::vec2> worldSize{glm::vec2(200.0f, 40.0f)};
  Tracked<float> metresPerUnit = 0.01f;
  // Screen canvases: while this canvas is shown and no shown panel frees the pointer, a front end
  // with a mouse captures it (hidden, its motion turning the view): a match's HUD.
  bool capturesPointer = false;
  // Screen canvases: while shown, the pointer stays free, as a shown Panel::freesPointer keeps it
  // (on-screen controls worked with the mouse).
  bool freesPointer = false;

  // Order of making, for ties in drawing order.
  uint64_t creationOrder() const { return creationOrder_; }
  // The enabled canvases on active objects of `world`, in no particular order. Kept as canvases
  // are enabled and disabled, so drawing never scans every object of a large scene.
  static void collectEnabled(const World& world, std::vector<Canvas*>& out);

 private:
  void onEnable() override;
  void onDisable() override;
  uint64_t creationOrder_;
};

}  // namespace engine
