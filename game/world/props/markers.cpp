// The marker connectors.
#include "game/world/props/markers.h"

#include <algorithm>

#include "platform/engine/base/random.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/kit/kit_health_pickup.h"
#include "platform/kit/npc/kit_npc_damage.h"

namespace game {
namespace {

// The name is the only record of the copies: AddTarget gives it and RemoveTarget searches for it.
constexpr const char* kAddedName = "AddedCube";

// The demo's copy of an object: name, tag, layer, pose under the same parent and its look. Enough for a
// demo target; the engine has no general object copy.
engine::GameObject& copyOf(engine::World& world, const engine::GameObject& original) {
  engine::Transform* parent = original.transform().parent();
  // The copy gets the same parent as the original, which is why copying the local pose below puts
  // it in the same place. An original without a parent gives a copy without one.
  engine::GameObject& copy = world.createObject(original.name, parent != nullptr ? &parent->gameObject() : nullptr);
  copy.tag = original.tag;
  copy.setLayer(original.layer());
  copy.transform().setLocalPosition(original.transform().localPosition());
  copy.transform().setLocalRotation(original.transform().localRotation());
  copy.transform().setLocalScale(original.transform().localScale());
  // The renderer is the only component carried over; colliders, scripts and child objects are not.
  if (const auto* r = original.getComponent<engine::MeshRenderer>()) {
    auto& rc = copy.addComponent<engine::MeshRenderer>(r->shape, r->color);
    rc.mesh = r->mesh;
    rc.visible = r->visible;
  }
  return copy;
}

}  // namespace

// --- DemoScript ---

const engine::MethodTable& DemoScript::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("AddTarget", &DemoScript::AddTarget)
                                           .method("RemoveTarget", &DemoScript::RemoveTarget);
  return t;
}

void DemoScript::update() {
  if (world().input().getKeyUp("Q")) AddTarget();
}

void DemoScript::AddTarget() {
  engine::GameObject* cube = world().find("Cube");
  if (cube == nullptr) return;  // the scene must hold a "Cube"
  engine::GameObject& copy = copyOf(world(), *cube);
  // Renaming keeps the copy from answering to "Cube", so later calls still copy the original and
  // RemoveTarget can find this one.
  copy.name = kAddedName;
  const int x = engine::random().range(-50, 50);
  const int z = engine::random().range(-50, 50);
  // Whole-number draws place the copy on a 1-unit grid, at height 1, measured in the space of the
  // cube's parent.
  copy.transform().setLocalPosition({static_cast<float>(x), 1.0f, static_cast<float>(z)});
  overlays::IndicatorOverlay& overlay = *offScreenArrow;
  overlay.addIndicator(copy.transform(), engine::random().range(0, static_cast<int>(overlay.indicatorStyles.size())));
}

void DemoScript::RemoveTarget() {
  engine::GameObject* copy = world().find(kAddedName);
  if (copy == nullptr) return;
  // The overlay knows its indicators by transform, so the indicator is taken off while the copy
  // still exists.
  offScreenArrow->removeIndicator(copy->transform());
  // Renamed at once, so the next call finds the next copy even within this frame.
  copy->name = "AddedCube (removed)";
  world().destroy(*copy);
}

// --- MarkerGroup ---

const engine::MethodTable& MarkerGroup::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

// Returns the cached rectangle while it exists. An empty reference leads to a new search on this
// object, and the result is nullptr, searched for again on each call, as long as there is no
// UiRect.
engine::UiRect* MarkerGroup::MarkerGroupRect() {
  if (engine::UiRect* cached = markerGroupRect.get()) return cached;
  markerGroupRect = gameObject().getComponent<engine::UiRect>();
  return markerGroupRect.get();
}

// --- MissionMarkers ---

const engine::MethodTable& MissionMarkers::staticMethods() {
  // Registering the method under this name is what lets start() schedule it by string; the two
  // spellings must match.
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods()).method("Refresh", &MissionMarkers::Refresh);
  return t;
}

void MissionMarkers::start() {
  // The first repeat comes only after refreshSeconds, so this call puts the markers up without
  // that wait.
  Refresh();
  invokeRepeating("Refresh", refreshSeconds, refreshSeconds);
}

// Starts tracking an object and gives it its markers. An object already in the list is left
// untouched, so Refresh can pass the full current set each time without adding second indicators.
void MissionMarkers::mark(engine::GameObject& go, int style, std::vector<engine::Ref<engine::GameObject>>& into) {
  for (const auto& r : into)
    if (r.get() == &go) return;
  // Tracked even when no overlay is assigned, so the counts and the map markers work without one.
  into.emplace_back(go);
  if (overlays::IndicatorOverlay* overlay = offScreenArrow.get()) overlay->addIndicator(go.transform(), style);
  // A map marker the object already has is kept with its own colour.
  if (mapMarkers && go.getComponent<overlays::MapMarker>() == nullptr) {
    auto& marker = go.addComponent<overlays::MapMarker>();
    if (overlays::IndicatorOverlay* overlay = offScreenArrow.get()) {
      // The style indexes the list without a range check, so objectiveStyle and enemyStyle must be
      // valid for the assigned overlay.
      marker.color = overlay->indicatorStyles[static_cast<size_t>(style)].color;
    }
  }
}

void MissionMarkers::unmark(engine::GameObject& go) {
  if (overlays::IndicatorOverlay* overlay = offScreenArrow.get()) overlay->removeIndicator(go.transform());
  // Destroys the marker component only; the object it sits on stays.
  if (auto* marker = go.getComponent<overlays::MapMarker>()) world().destroy(*marker);
}

// Collects the enemies and objectives that count now, then brings each tracked list in line with
// its fresh set. Nothing has to report a death or a pickup: whatever is absent from the new set
// loses its markers on the next pass.
void MissionMarkers::Refresh() {
  // Enemies: NPC bodies still alive and in the level.
  std::vector<engine::GameObject*> alive;
  for (kit::KitNpcDamage* npc : world().findObjectsOfType<kit::KitNpcDamage>())
    if (!npc->dead()) alive.push_back(&npc->gameObject());
  // Objectives: blast objectives and health packs that still report the objective.
  std::vector<engine::GameObject*> open;
  // No state is checked for tagged objects; each one stays an objective for as long as this search
  // returns it.
  for (engine::GameObject* go : world().findObjectsWithTag("Destroy")) open.push_back(go);
  for (kit::KitHealthPickup* p : world().findObjectsOfType<kit::KitHealthPickup>())
    if (p->reportsObjective && !p->pickedUp) open.push_back(&p->gameObject());

  // With A and B tracked and B and C found now, A is unmarked and dropped, B is kept as it is, and
  // C is marked and added.
  auto settle = [this](std::vector<engine::Ref<engine::GameObject>>& tracked,
                       const std::vector<engine::GameObject*>& now, int style) {
    std::erase_if(tracked, [&](const engine::Ref<engine::GameObject>& r) {
      engine::GameObject* go = r.get();
      if (go != nullptr && std::find(now.begin(), now.end(), go) != now.end()) return false;
      // An object that no longer exists has nothing left to unmark, so only its entry is dropped.
      if (go != nullptr) unmark(*go);
      return true;
    });
    // Runs after the erase, and mark() skips those still tracked, so only newcomers get markers.
    for (engine::GameObject* go : now) mark(*go, style, tracked);
  };
  // The two lists are settled separately, each with its own style, so a change among the enemies
  // leaves the objectives' markers alone.
  settle(enemies_, alive, enemyStyle);
  settle(objectives_, open, objectiveStyle);
}

}  // namespace game
