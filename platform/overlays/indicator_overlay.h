// An off-screen indicator overlay: for every tracked target outside the picture, an arrow at the
// screen edge points toward it (with its distance under it); styles may also mark targets in view.
// The overlay draws through the UI: it puts a screen canvas on its own object and one small widget
// per indicator under it, placed after the cameras have moved (late per-frame step).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/transform_ref.h"

namespace engine {
class Camera;
class GameObject;
class Image;
class Text;
class UiRect;
struct ImagePixels;
}  // namespace engine

namespace overlays {

struct IndicatorStyle {
  std::string name;
  glm::vec4 color{1.0f};
  float arrowSize = 44.0f;   // canvas units
  bool showDistance = true;  // whole metres under the arrow
  bool markInView = false;   // a marker over the target while it is in the picture
};

// "Objective" (gold, marked in view), "Enemy" (red), "Ally" (green), "Item" (cyan).
std::vector<IndicatorStyle> defaultIndicatorStyles();

// Where an indicator was placed in the last frame.
struct IndicatorPlacement {
  bool shown = false;         // false while the target is in view under a style without a marker, or gone
  bool offScreen = false;     // an edge arrow (true) or an in-view marker (false)
  glm::vec2 position{0.0f};   // canvas units, the arrow's centre
  float angleDegrees = 0.0f;  // where the arrow points on screen: 0 right, 90 down, 180 left, 270 up
  float distance = 0.0f;      // metres from the camera
};

class IndicatorOverlay final : public engine::Component {
  QV_COMPONENT(IndicatorOverlay)
 public:
  std::vector<IndicatorStyle> indicatorStyles = defaultIndicatorStyles();
  float edgeMargin = 40.0f;            // canvas units between the screen edge and an arrow's centre
  int sortOrder = 3;                   // of the overlay's canvas
  engine::Ref<engine::Camera> camera;  // empty: the main camera

  // Tracks `target` with the style at `styleIndex`; a target tracked already takes the new style.
  // False (with an error line) for a style index outside indicatorStyles.
  bool addIndicator(engine::Transform& target, int styleIndex);
  // Stops tracking `target`; false when it was not tracked.
  bool removeIndicator(const engine::Transform& target);
  void removeAll();

  size_t indicatorCount() const { return entries_.size(); }
  bool hasIndicator(const engine::Transform& target) const;
  // The last frame's placement of `target`'s indicator; null when it is not tracked.
  const IndicatorPlacement* placement(const engine::Transform& target) const;

  // Places every indicator for the current camera (the late per-frame step does this).
  void place();

 protected:
  void awake() override;
  void lateUpdate() override { place(); }
  void onDestroy() override;

 private:
  struct Entry {
    engine::TransformRef target;
    int style = 0;
    engine::Ref<engine::GameObject> widget;
    engine::Ref<engine::UiRect> rect;
    engine::Ref<engine::Image> arrow;
    engine::Ref<engine::Text> label;
    int direction = -1;  // arrow picture in use
    int metres = -1;     // distance shown
    IndicatorPlacement placed;
  };
  Entry* find(const engine::Transform& target);
  const Entry* find(const engine::Transform& target) const;
  void applyStyle(Entry& e);
  void hide(Entry& e);
  std::vector<Entry> entries_;
};

}  // namespace overlays
