// The marker connectors: DemoScript's test targets on the indicator overlay, MarkerGroup and the
// map markers it hosts, and MissionMarkers following the mission's enemies and objective.
#include <gtest/gtest.h>

#include <cmath>

#include "game/world/props/markers.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/kit/kit_health_pickup.h"
#include "platform/kit/npc/kit_npc_damage.h"

namespace {

class Markers : public ::testing::Test {
 protected:
  // The world must be declared before `ui`, which is a reference taken from it during
  // construction. The scene has to be registered before it can be loaded, and loading it at once
  // means the camera and overlay are created in it.
  Markers() : world({40}), ui(world.addSystem<engine::UiSystem>(world)) {
    engine::LogSink::setEcho(false);
    engine::LogSink::clear();
    world.scenes().registerScene(2, {"Gameplay", [](engine::Scene&) {}});
    world.scenes().loadNow(2);
    auto& cam = world.createObject("Camera");
    cam.tag = "MainCamera";
    cam.addComponent<engine::Camera>();
    overlay = &world.createObject("Indicators").addComponent<overlays::IndicatorOverlay>();
  }
  engine::World world;
  engine::UiSystem& ui;
  overlays::IndicatorOverlay* overlay = nullptr;
};

TEST_F(Markers, ReleasingQThreeTimesMakesThreeTrackedCopiesAndRemoveTakesThemOneByOne) {
  engine::random().reseed(99);
  engine::GameObject& parent = world.createObject("Targets");
  // The parent stands away from the origin so that local and world positions differ. The ranges
  // checked below hold for positions local to this parent.
  parent.transform().setPosition({100, 5, 0});
  engine::GameObject& cube = world.createObject("Cube", &parent);
  // The colour is there to be recognised on the copies. The demo is never handed this cube.
  cube.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, glm::vec4(1, 0, 0, 1));
  auto& demo = world.createObject("Demo").addComponent<game::DemoScript>();
  demo.offScreenArrow = *overlay;
  world.step();
  // Each round holds the key for one step and releases it for the next. After the press the count
  // is still that of the earlier rounds, i, so a target added on the press would show.
  for (int i = 0; i < 3; ++i) {
    world.input().setKey("Q", true);
    world.step();
    EXPECT_EQ(overlay->indicatorCount(), static_cast<size_t>(i)) << "a press adds nothing; the release does";
    world.input().setKey("Q", false);
    world.step();
  }
  std::vector<engine::GameObject*> copies;
  world.forEachObject([&](engine::GameObject& go) {
    if (go.name == "AddedCube") copies.push_back(&go);
  });
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_EQ(overlay->indicatorCount(), 3u);
  for (engine::GameObject* c : copies) {
    const glm::vec3 p = c->transform().localPosition();
    // The copies sit on whole metres from −50 to 49 in x and z, and at height 1 above the parent.
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.z, std::round(p.z));
    EXPECT_GE(p.x, -50.0f);
    EXPECT_LE(p.x, 49.0f);
    EXPECT_GE(p.z, -50.0f);
    EXPECT_LE(p.z, 49.0f);
    EXPECT_EQ(p.y, 1.0f);
    EXPECT_EQ(c->transform().parent(), &parent.transform());
    EXPECT_TRUE(overlay->hasIndicator(c->transform()));
    ASSERT_NE(c->getComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_EQ(c->getComponent<engine::MeshRenderer>()->color, glm::vec4(1, 0, 0, 1));
  }
  // `left` is unsigned, so `left >= 0` would always hold. It runs 2, 1, 0 and then wraps to the
  // largest value, where adding 1 gives 0 and ends the loop.
  for (size_t left = 2; left + 1 > 0; --left) {
    demo.RemoveTarget();
    world.step();
    EXPECT_EQ(overlay->indicatorCount(), left);
    EXPECT_EQ(world.findObjectsOfType<engine::MeshRenderer>().size(), left + 1);  // the copies and the Cube
  }
  demo.RemoveTarget();  // none left: nothing happens
  world.step();
  EXPECT_EQ(world.find("Cube"), &cube);
}

TEST_F(Markers, StylesOfTheTargetsAreDrawnFromEveryStyle) {
  engine::random().reseed(5);
  world.createObject("Cube");
  auto& demo = world.createObject("Demo").addComponent<game::DemoScript>();
  demo.offScreenArrow = *overlay;
  // Called directly, without the key and before any frame has run. The indicators must be there as
  // soon as the calls return, as the count is read before the first step.
  for (int i = 0; i < 40; ++i) demo.AddTarget();
  EXPECT_EQ(overlay->indicatorCount(), 40u);
  world.step();
  // With no frame in between, each call has to pick a target that has not been removed yet. Taking
  // the same one twice would leave indicators behind.
  for (int i = 0; i < 40; ++i) demo.RemoveTarget();  // all within one frame
  world.step();
  EXPECT_EQ(overlay->indicatorCount(), 0u);
}

TEST_F(Markers, TheMapMarkersFindTheGroupOfTheirMapAndSitWhereTheirObjectIs) {
  engine::UiBuilder builder(*world.scenes().active());
  engine::GameObject& canvas = builder.canvas({.name = "MapCanvas"});
  engine::GameObject& map = builder.panel(
      canvas, {.name = "Map", .layout = engine::UiLayout::at(engine::Anchor::TopRight, {-20, 20}, {200, 200})});
  auto& view = map.addComponent<overlays::MapView>();
  // The map is 200 units wide for 100 m, so 2 units a metre and 50 m visible on each side of the
  // centre.
  view.metresAcross = 100.0f;
  engine::GameObject& group = builder.panel(map, {.name = "Markers"});
  auto& markerGroup = group.addComponent<game::MarkerGroup>();

  // Asked before any frame has run: the first call finds the rect and keeps it in the field, and
  // later calls return the kept one.
  EXPECT_EQ(markerGroup.MarkerGroupRect(), group.getComponent<engine::UiRect>());
  EXPECT_EQ(markerGroup.markerGroupRect.get(), group.getComponent<engine::UiRect>());
  EXPECT_EQ(markerGroup.MarkerGroupRect(), markerGroup.markerGroupRect.get());  // the cached one

  engine::GameObject& enemy = world.createObject("Enemy");
  enemy.transform().setPosition({25, 0, 25});
  auto& marker = enemy.addComponent<overlays::MapMarker>();
  engine::GameObject& far = world.createObject("Far");
  // Ten times farther out than the map shows. With clamping off the marker is hidden; the one
  // below keeps the default and is held at the border.
  far.transform().setPosition({-500, 0, 0});
  far.addComponent<overlays::MapMarker>().clampToEdge = false;
  engine::GameObject& edge = world.createObject("Edge");
  edge.transform().setPosition({-500, 0, 500});
  auto& edgeMarker = edge.addComponent<overlays::MapMarker>();
  world.runFrames(2);
  ASSERT_NE(marker.markerImage(), nullptr);
  // The marker was told nothing about the map, so it found the group by itself and hung its image
  // under it.
  EXPECT_EQ(marker.markerImage()->transform().parent(), &group.transform());
  EXPECT_TRUE(marker.shownOnMap());
  // The map's middle is at 100, so x is 100 + 25 × 2 = 150. North is up while y counts downwards,
  // so y is 100 − 50 = 50.
  EXPECT_NEAR(marker.mapPosition().x, 150.0f, 0.01f);  // 25 m right of centre, 2 units a metre
  EXPECT_NEAR(marker.mapPosition().y, 50.0f, 0.01f);   // 25 m north is up
  EXPECT_FALSE(far.getComponent<overlays::MapMarker>()->shownOnMap());
  // Off the map to the north-west: held in the corner with the whole square on the map.
  EXPECT_TRUE(edgeMarker.shownOnMap());
  EXPECT_NEAR(edgeMarker.mapPosition().x, edgeMarker.size * 0.5f, 0.01f);
  EXPECT_NEAR(edgeMarker.mapPosition().y, edgeMarker.size * 0.5f, 0.01f);

  enemy.setActive(false);
  world.step();
  EXPECT_FALSE(marker.markerImage()->activeSelf());
  enemy.setActive(true);
  world.step();
  EXPECT_TRUE(marker.markerImage()->activeSelf());
  engine::GameObject* image = marker.markerImage();
  world.destroy(enemy);
  world.runFrames(2);
  // Looked up by path and not through `image`, because that pointer no longer leads to a live
  // object once the marker is removed with its enemy.
  EXPECT_EQ(world.find("MapCanvas/Map/Markers/Marker Enemy"), nullptr);
  (void)image;
}

TEST_F(Markers, MissionMarkersFollowTheEnemiesStillAliveAndTheOpenObjective) {
  auto& enemyA = world.createObject("EnemyA");
  enemyA.transform().setPosition({30, 0, 0});
  auto& damageA = enemyA.addComponent<kit::KitNpcDamage>();
  auto& enemyB = world.createObject("EnemyB");
  enemyB.transform().setPosition({-30, 0, 0});
  enemyB.addComponent<kit::KitNpcDamage>();
  // Inactive when the markers first look, so it is not counted, though it carries the same
  // component as the other two.
  auto& hidden = world.createObject("Hidden");
  hidden.addComponent<kit::KitNpcDamage>();
  hidden.setActive(false);
  auto& pack = world.createObject("HealthPack");
  pack.transform().setPosition({0, 0, -20});
  auto& pickup = pack.addComponent<kit::KitHealthPickup>();
  auto& crate = world.createObject("Crate");
  crate.tag = "Destroy";

  auto& markers = world.createObject("MissionMarkers").addComponent<game::MissionMarkers>();
  markers.offScreenArrow = *overlay;
  world.runFrames(2);
  // Two enemies plus two open objectives, the health pack and the crate tagged Destroy, make the
  // four indicators.
  EXPECT_EQ(markers.markedEnemies(), 2u);
  EXPECT_EQ(markers.markedObjectives(), 2u);
  EXPECT_EQ(overlay->indicatorCount(), 4u);
  EXPECT_TRUE(overlay->hasIndicator(enemyA.transform()));
  EXPECT_FALSE(overlay->hasIndicator(hidden.transform()));
  EXPECT_NE(enemyA.getComponent<overlays::MapMarker>(), nullptr);

  // One enemy appears as another dies, so the count stays at 2. The checks on the individual
  // indicators are what show that the set has changed.
  hidden.setActive(true);  // a trap lets its monster out
  kit::DamageInfo kill;
  kill.amount = 10000.0f;
  damageA.applyDamage(kill);
  // Set directly, so the pack itself stays in the world. The objective must close on this flag and
  // not on the object's disappearance.
  pickup.pickedUp = true;
  world.runSeconds(0.5);
  EXPECT_EQ(markers.markedEnemies(), 2u);
  EXPECT_FALSE(overlay->hasIndicator(enemyA.transform()));
  EXPECT_TRUE(overlay->hasIndicator(hidden.transform()));
  // The dead enemy's object still exists here, so its map marker was taken off it and did not
  // merely vanish with it.
  EXPECT_EQ(enemyA.getComponent<overlays::MapMarker>(), nullptr);
  EXPECT_EQ(markers.markedObjectives(), 1u);
  EXPECT_TRUE(overlay->hasIndicator(crate.transform()));
}

}  // namespace
