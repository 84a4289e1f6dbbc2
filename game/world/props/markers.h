// Connectors between scene objects and the marker overlays: DemoScript exercises the off-screen
// indicator overlay, MarkerGroup hands the map's marker container to the map markers, and
// MissionMarkers keeps the mission's objective and its remaining enemies marked.
#pragma once

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/overlays/indicator_overlay.h"
#include "platform/overlays/map_marker.h"

namespace engine {
class UiRect;
}

namespace game {

// Q (released) or AddTarget copies the scene object "Cube" to a random grid point and tracks the copy
// ("AddedCube") with a random indicator style; RemoveTarget removes one copy and its indicator.
class DemoScript : public engine::Component {
  QV_COMPONENT(DemoScript)
 public:
  engine::Ref<overlays::IndicatorOverlay> offScreenArrow;

  void AddTarget();
  void RemoveTarget();

 protected:
  void update() override;
};

// On the map canvas's marker container: the rectangle the map markers put their images under.
class MarkerGroup : public engine::Component, public overlays::MarkerContainer {
  QV_COMPONENT(MarkerGroup)
 public:
  engine::Ref<engine::UiRect> markerGroupRect;  // cached result of MarkerGroupRect

  engine::UiRect* MarkerGroupRect() override;
};

// Marks what the player still has to do: an indicator and a map marker on each objective (objects
// tagged "Destroy" and health packs that report the objective) and on each enemy still alive.
// Looks again every `refreshSeconds`; dead enemies and met objectives lose their markers.
class MissionMarkers : public engine::Component {
  QV_COMPONENT(MissionMarkers)
 public:
  engine::Ref<overlays::IndicatorOverlay> offScreenArrow;
  int objectiveStyle = 0;  // index into the overlay's styles
  int enemyStyle = 1;
  float refreshSeconds = 0.25f;
  bool mapMarkers = true;  // also put map markers on them (when the scene has a map)

  // Looks for objectives and enemies now (also scheduled by name).
  void Refresh();

  // Tracked right now, for tests and reports.
  size_t markedEnemies() const { return enemies_.size(); }
  size_t markedObjectives() const { return objectives_.size(); }

 protected:
  void start() override;

 private:
  void mark(engine::GameObject& go, int style, std::vector<engine::Ref<engine::GameObject>>& into);
  void unmark(engine::GameObject& go);
  std::vector<engine::Ref<engine::GameObject>> enemies_;
  std::vector<engine::Ref<engine::GameObject>> objectives_;
};

}  // namespace game
