// Markers for the mission: the overlay and the map are platform pieces; MissionMarkers decides what is marked.
#include "app/mission_markers.h"

#include "app/ui_paths.h"
#include "game/world/props/markers.h"
#include "platform/ads/ad_overlay.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/overlays/indicator_overlay.h"
#include "platform/overlays/map_marker.h"

namespace app {

void addMissionMarkers(engine::Scene& scene, engine::UiBuilder& ui, engine::GameObject& player) {
  auto& overlay = scene.createObject("Indicators").addComponent<overlays::IndicatorOverlay>();
  overlay.sortOrder = -1;  // under the HUD, so the pause and end panels cover the arrows
  auto& markers = scene.createObject("MissionMarkers").addComponent<game::MissionMarkers>();
  markers.offScreenArrow = overlay;

  engine::GameObject& canvas = ui.canvas({.name = "MapCanvas", .sortOrder = -1});
  engine::GameObject& map =
      ui.panel(canvas, {.name = "Map",
                        // Under the HUD's health, kills and clock, and clear of the touch controls' sprint button.
                        .layout = engine::UiLayout::at(engine::Anchor::TopLeft, {20, 156}, {140, 140}),
                        .background = {0.05f, 0.07f, 0.06f, 0.55f}});
  auto& view = map.addComponent<overlays::MapView>();
  view.follow = player.transform();
  view.metresAcross = 60.0f;
  engine::GameObject& group = ui.panel(map, {.name = "Markers"});
  group.addComponent<game::MarkerGroup>();
  auto& self = player.addComponent<overlays::MapMarker>();
  self.color = {1.0f, 1.0f, 1.0f, 1.0f};
  self.size = 10.0f;

  // Edge arrows step aside from the HUD's readouts and buttons, the map and the ad banner.
  overlay.keepClearOf.emplace_back(map);
  for (const std::string& path :
       {std::string(ui_path::kPlayPanel) + "/StatsPlate", std::string(ui_path::kPlayPanel) + "/AmmoPlate",
        std::string(ui_path::kControlsPanel) + "/CashPlate", std::string(ui_path::kPauseBtn),
        std::string(ui_path::kFreeCoinsBtn), std::string(ui_path::kWaveText)})
    if (engine::GameObject* go = scene.findPath(path)) overlay.keepClearOf.emplace_back(*go);
  overlay.keepClearPaths.push_back(std::string(ads::kOverlayCanvasName) + "/Banner");
}

}  // namespace app
