// The map view and its markers.
#include "platform/overlays/map_marker.h"

#include <algorithm>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/ui/ui_system.h"

namespace overlays {

// Projects world positions onto a top-down map and keeps a UI image for each marker at the
// projected spot. On start a marker resolves its map, then the container rectangle, and creates
// its image under that container. The late update asks the map for its centre and scale again, so
// a followed object that moves or a container that changes size needs no extra call. It does
// nothing until map, image and container are all present.
const engine::MethodTable& MapView::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

glm::vec2 MapView::centre() const {
  if (const engine::Transform* t = follow.get()) {
    const glm::vec3 p = t->position();
    return {p.x, p.z};
  }
  return worldCentre;
}

// The width sets one scale for both axes, so a map that is not square is not stretched. With size
// (160, 160), metresAcross 80 and centre (0, 0), the scale is 2 and the point x 10, z 20 lands at
// (100, 40).
glm::vec2 MapView::toMap(const glm::vec3& p, glm::vec2 size) const {
  const float unitsPerMetre = size.x / std::max(metresAcross, 1e-3f);
  const glm::vec2 c = centre();
  // Canvas y grows downwards; world z grows up the map.
  return size * 0.5f + glm::vec2(p.x - c.x, -(p.z - c.y)) * unitsPerMetre;
}

const engine::MethodTable& MapMarker::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

engine::GameObject* MapMarker::markerImage() const { return image_.get(); }

void MapMarker::start() {
  if (!map) map = world().findObjectOfType<MapView>();
  MapView* view = map.get();
  if (view == nullptr) return;  // no map in this scene: nothing to mark
  // The marker group that belongs to this map: the first MarkerContainer on the map's object or under it.
  for (engine::Component* c : view->gameObject().getComponentsInChildren<engine::Component>(true)) {
    // MarkerContainer is no component type itself, so each component is asked by cast whether it
    // also implements it.
    if (auto* group = dynamic_cast<MarkerContainer*>(c)) {
      container_ = group->MarkerGroupRect();
      break;
    }
  }
  engine::UiRect* parent = container_.get();
  if (parent == nullptr) {
    engine::logWarning("MapMarker on '" + gameObject().name + "': the map has no marker group; no marker shown");
    return;
  }
  engine::GameObject& image = world().createObject("Marker " + gameObject().name, &parent->gameObject());
  auto& rect = image.addComponent<engine::UiRect>();
  rect.layout = engine::UiLayout::at(engine::Anchor::TopLeft, {0, 0}, {size, size});
  // With the pivot in the middle, the layout position is the marker's centre, which the edge clamp
  // in lateUpdate relies on.
  rect.layout.edit()->pivot = {0.5f, 0.5f};
  auto& picture = image.addComponent<engine::Image>();
  picture.color = color;
  picture.raycastTarget = false;
  image_ = image;
  imageRect_ = rect;
  lateUpdate();
}

void MapMarker::lateUpdate() {
  MapView* view = map.get();
  engine::UiRect* rect = imageRect_.get();
  engine::UiRect* parent = container_.get();
  if (view == nullptr || rect == nullptr || parent == nullptr) return;
  const engine::UiSystem* ui = world().system<engine::UiSystem>();
  const std::optional<engine::Rect> area = ui != nullptr ? ui->rectOf(parent->gameObject()) : std::nullopt;
  const glm::vec2 size = area ? area->size : parent->layout->size;
  glm::vec2 at = view->toMap(transform().position(), size);
  const bool inside = at.x >= 0.0f && at.y >= 0.0f && at.x <= size.x && at.y <= size.y;
  if (!inside && clampToEdge) {
    // The whole square stays on the map, not only its centre.
    const glm::vec2 half = glm::min(rect->layout->size * 0.5f, size * 0.5f);
    // A 14 unit marker at x 170 on a 160 wide map moves to 153. Because half never exceeds half
    // the map, the bounds cannot cross for an oversized marker; it is centred instead.
    at = glm::clamp(at, half, size - half);
  }
  shown_ = inside || clampToEdge;
  mapPosition_ = at;
  rect->layout.edit()->position = at;
  if (rect->gameObject().activeSelf() != shown_) rect->gameObject().setActive(shown_);
}

void MapMarker::onEnable() {
  if (engine::GameObject* image = image_.get()) image->setActive(true);
}

void MapMarker::onDisable() {
  shown_ = false;
  if (engine::GameObject* image = image_.get()) image->setActive(false);
}

void MapMarker::onDestroy() {
  // The image hangs under the map's container, not under this object, so it has to be destroyed
  // here.
  if (engine::GameObject* image = image_.get(); image != nullptr && !image->destroyPending()) world().destroy(*image);
}

}  // namespace overlays
