// Explosive props (`explosive`, and the mission objective it can be, with its health bar), the zone that sends the
// player back to a respawn point (`deathZone`, missions) and the survival arena's kill trigger (`killTrigger`).
#include <cmath>
#include <string>
#include <vector>

#include "game/flow/zone_triggers.h"
#include "game/levels/level_file.h"
#include "game/levels/level_records.h"
#include "game/levels/records/survival_route.h"
#include "game/world/props/explosive_object.h"
#include "platform/art/materials.h"
#include "platform/art/props.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/sound_bank.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/kit/collision_layers.h"

namespace {

using engine::data::Record;
using game::levels::BuildContext;
using game::levels::CheckContext;
namespace f = engine::data::field;

// The check and the collider both take the drum's size from here, so the space that is tested is
// the space it will fill.
constexpr float kBarrelRadius = 0.3f;
constexpr float kBarrelHeight = 0.9f;
constexpr float kCrateSize = 1.0f;          // the objective's supply crate
constexpr float kPlayerBodyCentre = 1.05f;  // the player's body origin above its feet (the rig's capsule centre)
constexpr float kPlayerRadius = 0.4f;
constexpr float kPlayerHeight = 1.8f;

// A closed triangle mesh of `sides` around +y from the origin, each face wound counter-clockwise seen from outside
// (the side rays hit).
engine::MeshCollider& cylinderCollider(engine::GameObject& go, float radius, float height, int sides) {
  // The ring's points are stored in pairs, the bottom one at index 2i and the top one at 2i + 1.
  // The angle starts at +z and turns towards +x: with 12 sides, i = 0 lies at (0, radius) in x and
  // z and i = 3 at (radius, 0).
  std::vector<glm::vec3> v;
  for (int i = 0; i < sides; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
    v.push_back({radius * std::sin(a), 0.0f, radius * std::cos(a)});
    v.push_back({radius * std::sin(a), height, radius * std::cos(a)});
  }
  // Taken before the two cap centres are added, so it is their first index: with 12 sides the ring
  // fills 0 to 23, the bottom centre is 24 and the top centre 25.
  const auto bottom = static_cast<uint32_t>(v.size());
  v.push_back({0.0f, 0.0f, 0.0f});
  v.push_back({0.0f, height, 0.0f});
  // Lies inside the solid, which is convex, so the direction from here to a face's centre tells
  // which side of that face is outside.
  const glm::vec3 middle{0.0f, height * 0.5f, 0.0f};
  std::vector<uint32_t> tris;
  // Each triangle is turned to face away from the middle.
  const auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
    // The cross product points to the side from which a, b, c run counter-clockwise; `out` points
    // from the middle to the triangle's centre.
    const glm::vec3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
    const glm::vec3 out = (v[a] + v[b] + v[c]) / 3.0f - middle;
    // When both point the same way the order is kept; otherwise the last two corners change
    // places, which turns the normal round. The calls below can therefore give their corners in
    // either order.
    if (glm::dot(n, out) >= 0.0f) {
      tris.insert(tris.end(), {a, b, c});
    } else {
      tris.insert(tris.end(), {a, c, b});
    }
  };
  for (int i = 0; i < sides; ++i) {
    const auto lo0 = static_cast<uint32_t>(2 * i), hi0 = lo0 + 1;
    // The remainder closes the ring: with 12 sides the last step, i = 11, joins points 22 and 23
    // to points 0 and 1.
    const auto lo1 = static_cast<uint32_t>(2 * ((i + 1) % sides)), hi1 = lo1 + 1;
    // Each side gives four triangles, two for the wall and one wedge for each cap, so 12 sides
    // make 48 triangles.
    add(lo0, lo1, hi1);
    add(lo0, hi1, hi0);
    add(bottom, lo1, lo0);
    add(bottom + 1, hi0, hi1);
  }
  return go.addComponent<engine::MeshCollider>(std::move(v), std::move(tris));
}

// A closed cube whose base is centred on the object's origin, as with the cylinder, so both kinds
// of prop can stand at the record's position without a lift.
engine::MeshCollider& boxCollider(engine::GameObject& go, float size) {
  const float h = size * 0.5f;
  std::vector<glm::vec3> v;
  // The bits of i choose the corner: 1 for x, 2 for y and 4 for z. With size 1, i = 5 gives (0.5,
  // 0, 0.5) and i = 2 gives (-0.5, 1, -0.5).
  for (int i = 0; i < 8; ++i) v.push_back({(i & 1) ? h : -h, (i & 2) ? size : 0.0f, (i & 4) ? h : -h});
  // Four corners per face, in the order -z, +z, bottom, top, -x, +x, and each counter-clockwise
  // seen from outside. Nothing here turns a wrong face round as the cylinder's `add` does, so the
  // order of the numbers matters.
  const std::vector<uint32_t> quads = {0, 2, 3, 1, 4, 5, 7, 6, 0, 1, 5, 4, 2, 6, 7, 3, 0, 4, 6, 2, 1, 3, 7, 5};
  std::vector<uint32_t> tris;
  // Cuts a face a, b, c, d into a, b, c and a, c, d, which keeps its winding: 0, 2, 3, 1 becomes
  // 0, 2, 3 and 0, 3, 1. Six faces give 36 indices.
  for (size_t q = 0; q < quads.size(); q += 4)
    for (const uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) tris.push_back(quads[q + k]);
  return go.addComponent<engine::MeshCollider>(std::move(v), std::move(tris));
}

// A bar over the objective on a world canvas: a dark back and the fill.
void healthBar(BuildContext& ctx, engine::GameObject& prop, game::ExplosiveObject& target) {
  engine::UiBuilder ui(ctx.scene);
  engine::GameObject& bar = ui.canvas({.name = "HealthBar"});
  bar.transform().setParent(&prop.transform(), false);
  // Set after the bar is hung under the prop, so the height counts from the prop's base: 1.0 for
  // the crate plus 0.5 puts the bar at 1.5 m.
  bar.transform().setLocalPosition({0.0f, kCrateSize + 0.5f, 0.0f});
  auto* canvas = bar.getComponent<engine::Canvas>();
  canvas->mode = engine::CanvasMode::World;
  canvas->worldSize = {120.0f, 14.0f};  // 1.2 m x 0.14 m
  ui.image(bar, {.name = "Back", .layout = engine::UiLayout::fill(), .color = {0.08f, 0.08f, 0.08f, 0.85f}});
  engine::Image& fill =
      ui.image(bar, {.name = "Fill", .layout = engine::UiLayout::fill(1.5f), .color = {0.85f, 0.18f, 0.12f, 1.0f}});
  auto& watch = bar.addComponent<game::objectveHealth>();
  // The bar's component needs both ends: the prop whose hit points it follows and the image that
  // shows them.
  watch.Script1 = target;
  watch.HealthBar = fill;
  // The builder's status is read once, after the canvas and both images are made. A failure goes
  // to the problems under the level's name and does not stop the build.
  if (const engine::Status bound = ui.status(); !bound) ctx.problems.add(ctx.root.name + ": " + bound.message);
}

void checkExplosive(const Record& r, const CheckContext& ctx) {
  const glm::vec3 p = r.vec3("position");
  const bool objective = r.boolean("objective");
  // The size depends on the kind of prop and has to match what buildExplosive makes: 0.5 m to each
  // side for the crate, 0.3 m for the drum.
  const float radius = objective ? kCrateSize * 0.5f : kBarrelRadius;
  // Navigation is asked at floor height, y = 0, and the prop's own height is judged apart from it:
  // a base at y = 0.3 is accepted and one at 0.6 is not.
  if (ctx.space.insideGeometry(p, radius, objective ? kCrateSize : kBarrelHeight))
    ctx.fail(r, "position", "inside geometry");
  else if (!ctx.space.onNavigation({p.x, 0.0f, p.z}, radius) || std::abs(p.y) > 0.5f)
    ctx.fail(r, "position", "not standing on the floor");
  // Tested apart from the position, so a record can be told about both. In a mission, an explosive
  // objective and an `objective` record exclude each other.
  if (objective && ctx.file.kind == game::levels::LevelKind::Survival)
    ctx.fail(r, "objective", "the survival arena has no objective");
  else if (objective && ctx.file.first("objective") != nullptr)
    ctx.fail(r, "objective", "the mission already has an objective record; a mission has one kind of objective");
  // Asks whether the field was given, not what it holds: healthBar is true by default, so testing
  // its value would refuse every plain drum.
  if (!objective && r.has("healthBar")) ctx.fail(r, "healthBar", "only an objective carries a health bar");
}

// One path for both kinds: `objective` chooses the model, the collider, the tag, the wreck and the
// bar, while the sound source and the explosive's numbers are set the same way for both.
void buildExplosive(const Record& r, BuildContext& ctx) {
  const bool objective = r.boolean("objective");
  engine::GameObject& go = ctx.scene.createObject(r.text("name"), &ctx.root);
  go.setLayer(kit::kPropsLayer);
  // No lift is needed, because both colliders start at y = 0 and rise from there.
  go.transform().setLocalPosition(r.vec3("position"));
  go.transform().setLocalRotation(engine::math::euler(0.0f, r.real("yaw"), 0.0f));
  if (objective) {
    go.tag = "Destroy";
    go.addComponent<engine::MeshRenderer>(art::propMesh("crate"));
    boxCollider(go, kCrateSize);
  } else {
    // Red paint with a yellow-black band, so a drum reads as dangerous at a glance.
    art::applyMaterial(go.addComponent<engine::MeshRenderer>(art::propMesh("barrel")), "hazard");
    cylinderCollider(go, kBarrelRadius, kBarrelHeight, 12);
  }
  auto& sound = go.addComponent<engine::AudioSource>();
  // Otherwise the blast would be heard as soon as the prop comes to life.
  sound.playOnAwake = false;
  sound.spatialBlend = 1.0f;
  sound.maxDistance = 80.0f;
  // With an empty name the source is left without a clip being set here.
  if (!r.text("sound").empty()) sound.clip = engine::audio::sound(r.text("sound"));
  if (objective) {
    // The first child: what is left once it is destroyed, shown by the hit that finishes it.
    engine::GameObject& wreck = ctx.scene.createObject("Wreck", &go);
    wreck.transform().setLocalPosition({0.0f, 0.15f, 0.0f});
    wreck.transform().setLocalScale({1.2f, 0.3f, 1.1f});
    wreck.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, glm::vec4(0.12f, 0.11f, 0.10f, 1.0f));
    // Hidden until the prop is destroyed; left active, it would show inside the whole crate from
    // the start.
    wreck.setActive(false);
  }
  // These numbers come from the record, and where a field is left out the definition supplies the
  // component's own default.
  auto& e = go.addComponent<game::ExplosiveObject>();
  e.hitPoints = r.real("hitPoints");
  e.explosionDamage = r.real("explosionDamage");
  e.radius = r.real("radius");
  e.blastForce = r.real("blastForce");
  e.damageDelay = r.real("damageDelay");
  // Goes last for two reasons: it needs the explosive component made above, and the bar must not
  // take the wreck's place as the first child.
  if (objective && r.boolean("healthBar")) healthBar(ctx, go, e);
}

}  // namespace

QV_LEVEL_RECORDS(prop_records) {
  // Reading the defaults from an instance keeps the records in step with the class: when a default
  // changes there, a record that leaves the field out follows it.
  const game::ExplosiveObject d;  // the prop's own defaults
  registry.add({
      .def = {.type = "explosive",
              .doc = "an explosive drum that blows up when shot enough, hurting, pushing and setting off what it can "
                     "see; with objective, the mission's supply crate to destroy",
              .fields = {f::name().need(), f::vec3("position").need().in("m").about("its base, on the floor"),
                         f::number("yaw", 0).range(-360, 360).in("degrees"),
                         f::number("hitPoints", d.hitPoints).above(0).range(0, 100000).in("hit points"),
                         f::number("explosionDamage", d.explosionDamage)
                             .range(0, 100000)
                             .in("hit points")
                             .about("at the centre; falls off to 0 at the radius"),
                         f::number("radius", d.radius).above(0).range(0, 100).in("m"),
                         f::number("blastForce", d.blastForce).range(0, 1000).about("push per kg of a body's mass"),
                         f::number("damageDelay", d.damageDelay).range(0, 10).in("s").about("from detonation to blast"),
                         f::boolean("objective", false)
                             .about(
                                 "the mission's objective: it never explodes; destroying it completes the objective"),
                         f::boolean("healthBar", true).about("an objective shows its hit points in a bar over it"),
                         f::text("sound", "explosion").about("a sound of sounds.json for the blast")}},
      .geometry = nullptr,
      .check = checkExplosive,
      .build = buildExplosive,
  });
  registry.add({
      .def = {.type = "deathZone",
              .doc = "a trigger volume: whatever enters it sends the player back to the respawn point",
              .fields = {f::name().need(), f::vec3("centre").need().in("m"),
                         f::vec3("size").need().above(0).range(0, 1000).in("m").about("full extents"),
                         f::vec3("respawn").need().in("m").about("where the player's feet go, on the floor")}},
      // Nobody walks into it on purpose: the navigation mesh leaves it out.
      .geometry =
          [](const Record& r, game::levels::LevelSpace& space) {
            space.keepOut.push_back({r.vec3("centre"), r.vec3("size")});
          },
      .check =
          [](const Record& r, const CheckContext& ctx) {
            // The respawn point gets the tests a playerStart gets, and then one against this zone.
            // The last is not part of the chain above, so a point can be reported for two reasons.
            const glm::vec3 respawn = r.vec3("respawn");
            if (ctx.space.insideGeometry(respawn, kPlayerRadius, kPlayerHeight))
              ctx.fail(r, "respawn", "the player would stand inside geometry");
            else if (!ctx.space.onNavigation(respawn, kPlayerRadius, false))  // the zone itself is judged below
              ctx.fail(r, "respawn", "off the navigation mesh (off the floor or against a solid)");
            // boxesOverlap takes centres and full sizes, so the feet are lifted by half the
            // height: a point at y = 0 becomes a body 0.8 m wide and 1.8 m tall, centred at 0.9.
            if (game::levels::boxesOverlap(respawn + glm::vec3(0.0f, kPlayerHeight * 0.5f, 0.0f),
                                           glm::vec3(kPlayerRadius * 2, kPlayerHeight, kPlayerRadius * 2),
                                           r.vec3("centre"), r.vec3("size")))
              ctx.fail(r, "respawn", "inside the zone itself: the player would be sent back for ever");
            // The start is measured the same way but reported at `centre`, as it is the zone that
            // is in the wrong place. Without a playerStart there is nothing to compare.
            if (const Record* start = ctx.file.first("playerStart")) {
              const glm::vec3 p = start->vec3("position");
              if (game::levels::boxesOverlap(p + glm::vec3(0.0f, kPlayerHeight * 0.5f, 0.0f),
                                             glm::vec3(kPlayerRadius * 2, kPlayerHeight, kPlayerRadius * 2),
                                             r.vec3("centre"), r.vec3("size")))
                ctx.fail(r, "centre", "the player would start inside this zone");
            }
          },
      .build =
          [](const Record& r, BuildContext& ctx) {
            engine::GameObject& go = ctx.scene.createObject(r.text("name"), &ctx.root);
            go.transform().setLocalPosition(r.vec3("centre"));
            go.addComponent<engine::BoxCollider>(r.vec3("size")).setTrigger(true);
            // A second object beside the zone, not under it, so its position is in level
            // coordinates and does not depend on the zone's centre. Its name is the zone's with
            // "Respawn" added.
            engine::GameObject& point = ctx.scene.createObject(r.text("name") + "Respawn", &ctx.root);
            // The record gives the feet, but the player is placed by the body's origin: feet at y
            // = 0 put the point at y = 1.05. Without the lift the body would end up partly below
            // the floor.
            point.transform().setLocalPosition(r.vec3("respawn") + glm::vec3(0.0f, kPlayerBodyCentre, 0.0f));
            // Here the member of this name holds the respawn point, not the mission's start.
            go.addComponent<game::deathZone>().Player_Postion = point.transform();
          },
      .kinds = game::levels::kMissionOnly,
  });
  registry.add({
      .def = {.type = "killTrigger",
              .doc = "a trigger volume of the survival arena: whatever enters counts as a kill, and an enemy that "
                     "touches it is removed",
              .fields = {f::name().need(), f::vec3("centre").need().in("m"),
                         f::vec3("size").need().above(0).range(0, 1000).in("m").about("full extents")}},
      .geometry = nullptr,
      .check =
          [](const Record& r, const CheckContext& ctx) {
            // The vehicle and its rider would be counted as kills, and the count would run past the waves'.
            const Record* s = ctx.file.first("survival");
            // The survival record may be absent, and then there is no route to test. Otherwise the
            // route is compared with the same centre and size that the trigger is built from.
            if (s != nullptr && game::levels::routeTouches(s->vec3s("route"), r.vec3("centre"), r.vec3("size")))
              ctx.fail(r, "centre", "the vehicle's route passes through it: the player would count as a kill");
          },
      .build =
          [](const Record& r, BuildContext& ctx) {
            engine::GameObject& go = ctx.scene.createObject(r.text("name"), &ctx.root);
            go.transform().setLocalPosition(r.vec3("centre"));
            // As with the death zone, the size is the collider's own and the object's scale is
            // left alone, so the centre and full extents are used as the record gives them.
            go.addComponent<engine::BoxCollider>(r.vec3("size")).setTrigger(true);
            go.addComponent<game::CollisionDetection>();
          },
      .kinds = game::levels::kSurvivalOnly,
  });
}
