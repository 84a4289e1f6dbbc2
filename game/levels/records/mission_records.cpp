// The mission's frame: the level record (name, floor, counted enemies), the briefing, the player's start and the
// static boxes (walls, crates) and cover.
#include <cmath>

#include "game/flow/level_manager.h"
#include "game/levels/level_file.h"
#include "game/levels/level_records.h"
#include "game/levels/static_geometry.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/mesh_renderer.h"

namespace {

using engine::data::Record;
using game::levels::BuildContext;
using game::levels::CheckContext;
using game::levels::checkMaterial;
using game::levels::LevelSpace;
using game::levels::staticBox;
namespace f = engine::data::field;

// The player's body for the start check, with the feet at the record's position.
constexpr float kPlayerRadius = 0.4f;
constexpr float kPlayerHeight = 1.8f;

// The fields shared by `box` and `cover`, which differ only in the default colour and material
// passed in. addSolid and buildBox read these fields by name, so renaming one here means changing
// it there as well.
std::vector<engine::data::FieldDef> boxFields(glm::vec4 color, const char* material) {
  std::vector<engine::data::FieldDef> out = {
      f::name().need().about("the box object's name"),
      f::vec3("centre").need().in("m").about("the box's centre; the floor's top is y = 0"),
      f::vec3("size").need().above(0).in("m").about("full extents along x, y and z"),
  };
  // The look fields go last. `look` is a reference that is not const, so the definitions can be
  // moved into the list.
  for (engine::data::FieldDef& look : game::levels::lookFields(color, material)) out.push_back(std::move(look));
  return out;
}

// Gives the checks the same centre and size that buildBox gives the visible box, so whatever is
// tested against solids is tested against the shape that will stand there.
void addSolid(const Record& r, LevelSpace& space) { space.solids.push_back({r.vec3("centre"), r.vec3("size")}); }

void buildBox(const Record& r, BuildContext& ctx) {
  staticBox(ctx, r.text("name"), r.vec3("centre"), r.vec3("size"), r.color("color"), r.text("material"));
}

}  // namespace

// The checks here and in other record types read the space that the geometry callbacks fill, so
// that space must hold the solids and the floor size before a position is judged. Box and cover
// share their callbacks; the level record adds the floor.
QV_LEVEL_RECORDS(mission_records) {
  registry.add({
      .def = {.type = "level",
              .doc = "the mission itself: its name, its floor and how many kills it counts",
              .fields = {f::name().need().about("the level object's name"),
                         f::vec2("floorSize", {40.0f, 40.0f})

                             .range(0.1, 1000)
                             .in("m")
                             .about("the floor along x and z, centred on the origin; its top is y = 0"),
                         f::color("floorColor", {0.32f, 0.34f, 0.30f, 1.0f}),
                         f::text("floorMaterial", "floor").about("the floor's look (see box); empty: floorColor"),
                         f::integer("enemiesToKill", -1)
                             .range(-1, 1000)
                             .about("kills the mission counts; -1: every enemy whose death counts")},
              .minCount = 1,
              .maxCount = 1},
      .geometry = [](const Record& r, LevelSpace& space) { space.floorSize = r.vec2("floorSize"); },
      .check = [](const Record& r, const CheckContext& ctx) { checkMaterial(r, ctx, "floorMaterial"); },
      .build =
          [](const Record& r, BuildContext& ctx) {
            // floorSize is (x, z), so its second number becomes the box's z extent. The slab is 1
            // m thick with its centre at y = -0.5, which puts its top at y = 0: the default 40 by
            // 40 spans -20 to 20 along both axes.
            const glm::vec2 floor = r.vec2("floorSize");
            // The floor lies under everything: it only receives shadows, and keeping it out of the shadow
            // map saves filling the whole map every frame.
            staticBox(ctx, "Floor", {0.0f, -0.5f, 0.0f}, {floor.x, 1.0f, floor.y}, r.color("floorColor"),
                      r.text("floorMaterial"))
                .castShadows = false;
          },
  });
  registry.add({
      .def = {.type = "briefing",
              .doc = "the mission text shown for 4 s at the start",
              .fields = {f::text("text").need().about("what the player must do")},
              .minCount = 1,
              .maxCount = 1},
      .check =
          [](const Record& r, const CheckContext& ctx) {
            // A text that is given but empty would leave the player with nothing to read at the
            // start, so it is refused as well.
            if (r.text("text").empty()) ctx.fail(r, "text", "must not be empty");
          },
      .kinds = game::levels::kMissionOnly,
  });
  registry.add({
      .def = {.type = "playerStart",
              .doc = "where the player stands when the match starts",
              .fields = {f::vec3("position").need().in("m").about("the player's feet"),
                         f::number("yaw", 0).range(-360, 360).in("degrees").about("0 faces +z")},
              .minCount = 1,
              .maxCount = 1},
      .check =
          [](const Record& r, const CheckContext& ctx) {
            // Because of the `false` below, a start inside a kill volume is not reported here. The
            // killVolume check does that, and only for an armed volume, so a start inside one that
            // is still to be armed is accepted.
            const glm::vec3 p = r.vec3("position");
            if (ctx.space.insideGeometry(p, kPlayerRadius, kPlayerHeight))
              ctx.fail(r, "position", "the player would stand inside geometry");
            else if (!ctx.space.onNavigation(p, kPlayerRadius, false))  // kill volumes and zones judge it
              ctx.fail(r, "position", "off the navigation mesh (off the floor or against a solid)");
          },
      .build =
          [](const Record& r, BuildContext& ctx) {
            engine::GameObject& start = ctx.scene.createObject("PlayerStart", &ctx.root);
            // Stays at the feet, without the lift that an enemy's body or a death zone's respawn
            // point gets.
            start.transform().setLocalPosition(r.vec3("position"));
            start.transform().setLocalRotation(engine::math::euler(0.0f, r.real("yaw"), 0.0f));
            // The level keeps hold of this object as the player's start. There is one to keep
            // because the record's count is fixed at exactly one.
            ctx.level.Player_Postion = start;
          },
      .kinds = game::levels::kMissionOnly,
  });
  // The solid goes into the space and into the scene from the same record: addSolid for the
  // checks, buildBox for the object.
  registry.add({
      .def = {.type = "box",
              .doc = "a static solid box: a wall, a crate, a block",
              .fields = boxFields({0.6f, 0.6f, 0.62f, 1.0f}, "wall")},
      .geometry = addSolid,
      .check = [](const Record& r, const CheckContext& ctx) { checkMaterial(r, ctx, "material"); },
      .build = buildBox,
  });
  // Built and checked exactly like a box; what sets it apart is its look and its type name, which
  // other records can refer to.
  registry.add({
      .def = {.type = "cover",
              .doc = "a low static box to hide behind; solid like a box",
              .fields = boxFields({0.45f, 0.40f, 0.32f, 1.0f}, "cover")},
      .geometry = addSolid,
      .check = [](const Record& r, const CheckContext& ctx) { checkMaterial(r, ctx, "material"); },
      .build = buildBox,
  });
}
