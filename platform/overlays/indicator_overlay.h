// An off-screen indicator overlay: for every tracked target outside the picture, an arrow at the
// screen edge points toward it (with its distance under it, or over it on the bottom edge); styles may
// also mark targets in view. Arrows step aside from the widgets named in keepClearOf (a HUD's plates
// and buttons), and where two edge arrows would overlap only the nearer target's is shown.
// The overlay draws through the UI: it puts a screen canvas on its own object and one small widget
// per indicator under it, placed after the cameras have moved (late per-frame step).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/transform_ref.h"
#include "platform/engine/ui/ui_rect.h"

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
  bool covered = false;       // an edge arrow left out: a nearer target's arrow stands where it would go
};

class IndicatorOverlay final : public engine::Component {
  QV_COMPONENT(IndicatorOverlay)
 public:
  std::vector<IndicatorStyle> indicatorStyles = defaultIndicatorStyles();
  float edgeMargin = 40.0f;            // canvas units between the screen edge and an arrow's centre
  int sortOrder = 3;                   // of the overlay's canvas
  engine::Ref<engine::Camera> camera;  // empty: the main camera
  // Widgets on a screen canvas that edge arrows and their distances never cover (inactive ones are ignored).
  std::vector<engine::Ref<engine::GameObject>> keepClearOf;
  // The same for widgets made later (an ad's banner): '/' paths from a root, looked up while edge arrows
  // show until an active object answers, then kept like keepClearOf.
  std::vector<std::string> keepClearPaths;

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
    engine::Ref<engine::UiRect> labelRect;
    int direction = -1;  // arrow picture in use
    int metres = -1;     // distance shown
    int labelSide = 0;   // 0 not placed yet, 1 under the arrow, -1 over it
    IndicatorPlacement placed;
  };
  // The area an edge arrow and its distance take around its centre, as offsets: min (left, top), max.
  void extent(const Entry& e, glm::vec2& lo, glm::vec2& hi) const;
  void keepClear(Entry& e, glm::vec2 centre, glm::vec2 half);
  void show(Entry& e);
  Entry* find(const engine::Transform& target);
  const Entry* find(const engine::Transform& target) const;
  void applyStyle(Entry& e);
  void hide(Entry& e);
  std::vector<Entry> entries_;
  std::vector<engine::Rect> clear_;                          // keepClearOf's rectangles this frame
  std::vector<engine::Ref<engine::GameObject>> pathsFound_;  // keepClearPaths' objects, by index
  int pathLookupWait_ = 0;                                   // frames until unanswered paths are looked up again
  std::vector<size_t> edgeOrder_;                            // edge arrows, nearest target first
};

}  // namespace overlays
