// The map package: a map view on a UI canvas that shows the world's ground plane around a centre, and
// map markers on scene objects that put their marker image on it. A marker finds its container
// through MarkerContainer, which the game's marker group implements, and parents its image there.
#pragma once

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/transform_ref.h"

namespace engine {
class GameObject;
class Image;
class UiRect;
}  // namespace engine

namespace overlays {

// Implemented by the component that holds the map's markers (on the map canvas's marker container).
class MarkerContainer {
 public:
  virtual ~MarkerContainer() = default;
  // The rectangle the markers place their images under.
  virtual engine::UiRect* MarkerGroupRect() = 0;
};

// On a UI widget (with a UiRect): the map. World x runs to the right and world z up the map.
class MapView final : public engine::Component {
  QV_COMPONENT(MapView)
 public:
  engine::TransformRef follow;  // the map is centred on this object; empty: on `worldCentre`
  glm::vec2 worldCentre{0.0f};  // world (x, z) at the map's centre when nothing is followed
  float metresAcross = 80.0f;   // world metres the map's width shows, > 0

  // The world (x, z) shown at the centre now.
  glm::vec2 centre() const;
  // Where world point `p` lies on a map of `size` canvas units, from its top-left corner.
  glm::vec2 toMap(const glm::vec3& p, glm::vec2 size) const;
};

// On a scene object: a marker image on the map while the object is active.
class MapMarker final : public engine::Component {
  QV_COMPONENT(MapMarker)
 public:
  engine::Ref<MapView> map;  // empty: the first map view in the loaded scenes, found at start
  glm::vec4 color{1.0f};
  float size = 14.0f;       // canvas units
  bool clampToEdge = true;  // keep a marker beyond the map's edge on the edge (else hide it)

  // The marker's image once it has found its map (after start); null before or without a map.
  engine::GameObject* markerImage() const;
  // Where the marker sat on the map in the last frame (canvas units from the map's top-left) and
  // whether it was shown.
  glm::vec2 mapPosition() const { return mapPosition_; }
  bool shownOnMap() const { return shown_; }

 protected:
  void start() override;
  void lateUpdate() override;
  void onDisable() override;
  void onEnable() override;
  void onDestroy() override;

 private:
  engine::Ref<engine::GameObject> image_;
  engine::Ref<engine::UiRect> imageRect_;
  engine::Ref<engine::UiRect> container_;
  glm::vec2 mapPosition_{0.0f};
  bool shown_ = false;
};

}  // namespace overlays
