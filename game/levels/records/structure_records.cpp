// Levels above the floor: platforms (solid boxes whose top is walked on: a storey's floor, a balcony, a bridge),
// flights of stairs and ramps that lead up to them.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "game/levels/level_file.h"
#include "game/levels/level_records.h"
#include "game/levels/static_geometry.h"
#include "platform/engine/core/world.h"

namespace {

using engine::data::Record;
using game::levels::BuildContext;
using game::levels::CheckContext;
using game::levels::LevelSpace;
using game::levels::RampSlab;
using game::levels::SolidBox;
namespace f = engine::data::field;

// The limit holds for climbing and falling ramps alike. At 35 degrees a ramp gains about 0.7 m per
// metre, so a storey of 3 m needs roughly 4.3 m of ground.
constexpr float kMaxRampSlope = 35.0f;  // degrees: the player's motor and the navigation bake both allow more
// Walkers keep about 0.9 m from an open edge, so a narrower flight leaves them no room.
constexpr double kMinWidth = 2.5;
// Shared by stairs and ramps. With both sides open, the narrowest flight of 2.5 m leaves 0.7 m in
// the middle to walk on.
constexpr const char* kWidthDoc = "across; walkers keep 0.9 m from open sides";
// Default colour of platforms and ramps; a record's `color` field can replace it.
constexpr glm::vec4 kPlatformColor{0.55f, 0.55f, 0.52f, 1.0f};
constexpr glm::vec4 kStairColor{0.50f, 0.42f, 0.32f, 1.0f};

// Appends the shared look fields to a type's own, with the given colour and material as defaults.
// The checks and builds below read `material` and `color`, which no type here lists itself, so a
// type declared without this would lack them.
std::vector<engine::data::FieldDef> withLook(std::vector<engine::data::FieldDef> fields, glm::vec4 color,
                                             const char* material) {
  for (engine::data::FieldDef& look : game::levels::lookFields(color, material)) fields.push_back(std::move(look));
  return fields;
}

// The unit vector of a stair's `direction` along the ground.
glm::vec3 stairDirection(const Record& r) {
  const std::string& d = r.text("direction");
  if (d == "-z") return {0.0f, 0.0f, -1.0f};
  if (d == "+x") return {1.0f, 0.0f, 0.0f};
  if (d == "-x") return {-1.0f, 0.0f, 0.0f};
  // Covers "+z", the field's default; the choice field admits no value beyond the four.
  return {0.0f, 0.0f, 1.0f};
}

// Each step is a solid column from the surface the flight starts on to the step's tread.
std::vector<SolidBox> stairSteps(const Record& r) {
  // The geometry and build steps both call this, so the boxes the checks see are the ones placed
  // in the level.
  const glm::vec3 start = r.vec3("start");
  const glm::vec3 dir = stairDirection(r);
  // The level axis at right angles to the climb, kept positive because it goes into a size: for
  // "-x" it is (0, 0, 1).
  const glm::vec3 across{std::abs(dir.z), 0.0f, std::abs(dir.x)};
  const float width = r.real("width"), rise = r.real("rise"), run = r.real("run");
  std::vector<SolidBox> steps;
  for (int i = 0; i < r.integer("steps"); ++i) {
    // Counted from i + 1, so the first tread is already one rise up and the last is at steps *
    // rise: 15 steps of 0.2 m reach 3 m.
    const float height = rise * static_cast<float>(i + 1);
    SolidBox b;
    // Half a run puts the front edge of step 0 on `start`, and half the height puts each column's
    // foot at start.y. With a run of 0.35 m and a rise of 0.2 m, step 1 is centred 0.525 m along
    // and 0.2 m up.
    b.centre = start + dir * (run * (static_cast<float>(i) + 0.5f)) + glm::vec3(0.0f, height / 2, 0.0f);
    // The absolute direction keeps the size positive when the flight climbs towards -x or -z.
    b.size = across * width + glm::abs(dir) * run + glm::vec3(0.0f, height, 0.0f);
    b.walkableTop = true;
    steps.push_back(b);
  }
  return steps;
}

// The one place that reads a ramp's fields, so geometry, check and build work on the same slab.
RampSlab rampOf(const Record& r) { return {r.vec3("from"), r.vec3("to"), r.real("width"), r.real("thickness")}; }

// Takes the floor as centred on the origin, with floorSize.y running along z: a floor of 40 by 20
// allows x up to 20 and z up to 10 either way, edges included. Height is ignored.
void checkOnFloor(const Record& r, const CheckContext& ctx, const char* field, const glm::vec3& p) {
  const glm::vec2 half = ctx.space.floorSize * 0.5f;
  if (std::abs(p.x) > half.x || std::abs(p.z) > half.y) ctx.fail(r, field, "outside the floor");
}

}  // namespace

QV_LEVEL_RECORDS(structure_records) {
  registry.add({
      .def = {.type = "platform",
              .doc = "a solid box whose top is walked on: an upper storey's floor, a balcony, a bridge, a raised deck",
              .fields = withLook({f::name().need(), f::vec3("centre").need().in("m").about("the box's centre"),
                                  f::vec3("size").need().above(0).in("m").about("full extents; the top is walked on")},
                                 kPlatformColor, "floor")},
      .geometry =
          [](const Record& r, LevelSpace& space) {
            // The last value marks the top as walkable, as stairSteps does for its treads. Keep
            // centre and size the same as in the build below, or the checks would judge a
            // different box from the one placed.
            space.solids.push_back({r.vec3("centre"), r.vec3("size"), true});
          },
      .check =
          [](const Record& r, const CheckContext& ctx) {
            game::levels::checkMaterial(r, ctx, "material");
            // Only the centre has to lie over the floor, so a platform may reach past its edge.
            checkOnFloor(r, ctx, "centre", r.vec3("centre"));
          },
      .build =
          [](const Record& r, BuildContext& ctx) {
            game::levels::staticBox(ctx, r.text("name"), r.vec3("centre"), r.vec3("size"), r.color("color"),
                                    r.text("material"));
          },
  });
  registry.add({
      .def = {.type = "stairs",
              .doc = "a straight flight of solid steps rising from `start` in `direction`",
              .fields =
                  withLook({f::name().need(),
                            f::vec3("start").need().in("m").about(
                                "the middle of the first step's front edge, on the surface the flight rises from"),
                            f::choice("direction", {"+z", "-z", "+x", "-x"}, "+z").about("the way the flight climbs"),
                            f::number("width", 3).range(kMinWidth, 20).in("m").about(kWidthDoc),
                            f::integer("steps", 15).range(1, 80),
                            // Walkers take a stretch that climbs more than 0.4 m within two of the bake's 0.3 m cells
                            // for a wall; two steps of 0.2 m never do, whatever the run.
                            f::number("rise", 0.2).above(0).range(0, 0.2).in("m").about("each step's height"),
                            f::number("run", 0.35).range(0.2, 2).in("m").about("each step's depth")},
                           kStairColor, "planks")},
      .geometry =
          [](const Record& r, LevelSpace& space) {
            for (const SolidBox& b : stairSteps(r)) space.solids.push_back(b);
          },
      .check =
          [](const Record& r, const CheckContext& ctx) {
            game::levels::checkMaterial(r, ctx, "material");
            checkOnFloor(r, ctx, "start", r.vec3("start"));
            // The probe below begins 5 cm above this point, so that a surface level with `start`
            // still lies beneath it.
            const glm::vec3 start = r.vec3("start");
            // The flight stands on something: the floor or a walkable top under its first step.
            if (!ctx.space.surfaceBelow(start + glm::vec3(0.0f, 0.05f, 0.0f), 0.1f, 0.0f))
              ctx.fail(r, "start", "does not stand on the floor or a platform");
          },
      .build =
          [](const Record& r, BuildContext& ctx) {
            // Groups the steps under one object. It is given no position, since the step centres
            // already hold full level coordinates.
            engine::GameObject& flight = ctx.scene.createObject(r.text("name"), &ctx.root);
            // Numbers the steps from the bottom: Step0, Step1 and so on. The quaternion passed
            // with them is the identity, needed only to reach the parent argument.
            int i = 0;
            for (const SolidBox& b : stairSteps(r))
              game::levels::staticBox(ctx, "Step" + std::to_string(i++), b.centre, b.size, r.color("color"),
                                      r.text("material"), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &flight);
          },
  });
  registry.add({
      .def = {.type = "ramp",
              .doc = "a sloped walkway from the middle of its low edge to the middle of its high edge",
              .fields =
                  withLook({f::name().need(), f::vec3("from").need().in("m").about("the middle of one end of its top"),
                            f::vec3("to").need().in("m").about("the middle of the other end of its top"),
                            f::number("width", 3).range(kMinWidth, 20).in("m").about(kWidthDoc),
                            f::number("thickness", 0.3).range(0.05, 5).in("m").about("of the slab")},
                           kPlatformColor, "metal")},
      .geometry = [](const Record& r, LevelSpace& space) { space.ramps.push_back(rampOf(r)); },
      .check =
          [](const Record& r, const CheckContext& ctx) {
            game::levels::checkMaterial(r, ctx, "material");
            // The floor is a rectangle, so with both ends inside it the middle line between them
            // is inside too.
            checkOnFloor(r, ctx, "from", r.vec3("from"));
            checkOnFloor(r, ctx, "to", r.vec3("to"));
            const RampSlab ramp = rampOf(r);
            // Length comes first because the slope means little when the ends are almost above one
            // another; only one of the two problems is reported.
            if (ramp.length() < 0.5f) {
              ctx.fail(r, "to", "must lie at least 0.5 m from `from` along the ground");
            } else if (std::abs(ramp.slopeDegrees()) > kMaxRampSlope) {
              char msg[96];
              std::snprintf(msg, sizeof msg, "the slope is %.0f degrees; walkers manage at most %.0f",
                            static_cast<double>(std::abs(ramp.slopeDegrees())), static_cast<double>(kMaxRampSlope));
              ctx.fail(r, "to", msg);
            }
          },
      .build =
          [](const Record& r, BuildContext& ctx) {
            // box() turns the slab into a centre, a size and a rotation, the form staticBox takes.
            // The geometry step keeps the slab itself in a list apart from the upright solids.
            const RampSlab::Box slab = rampOf(r).box();
            game::levels::staticBox(ctx, r.text("name"), slab.centre, slab.size, r.color("color"), r.text("material"),
                                    slab.rotation);
          },
  });
}
