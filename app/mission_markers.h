// The gameplay scene's markers: edge arrows toward the mission's objective and remaining enemies, and a
// small map in the corner with a marker on each of them and on the player.
#pragma once

namespace engine {
class GameObject;
class Scene;
class UiBuilder;
}  // namespace engine

namespace app {

// `Indicators` (IndicatorOverlay, drawn under the HUD), `MissionMarkers`, and `MapCanvas/Map/Markers`
// (MapView centred on `player`, MarkerGroup).
void addMissionMarkers(engine::Scene& scene, engine::UiBuilder& ui, engine::GameObject& player);

}  // namespace app
