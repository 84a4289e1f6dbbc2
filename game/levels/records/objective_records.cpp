// The objective (medical supplies the player must pick up) and health packs that only heal.
#include "game/levels/level_records.h"
#include "platform/art/props.h"
#include "platform/engine/audio/sound_bank.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/kit/kit_health_pickup.h"

namespace {

using engine::data::Record;
namespace f = engine::data::field;

// Set on both kinds of pack, so the objective is taken from the same distance as a health pack.
constexpr float kPickupRadius = 0.9f;
constexpr glm::vec4 kObjectiveColor{0.20f, 0.75f, 0.30f, 1.0f};
constexpr glm::vec4 kHealthColor{0.85f, 0.85f, 0.85f, 1.0f};

// A pack floats above the surface under it (the floor, a platform, a ramp); the player reaches it standing there.
constexpr float kMostFloat = 1.5f;

// Judges the pack by where the player would stand to take it: the position is dropped to the
// surface below, and the feet are tested there. A pack at y = 0.6 over the floor is tested with
// feet at y = 0.
void checkReachable(const Record& r, const game::levels::CheckContext& ctx) {
  const glm::vec3 p = r.vec3("position");
  const std::optional<float> ground = ctx.space.surfaceBelow(p, kMostFloat, 0.4f);
  const glm::vec3 feet{p.x, ground.value_or(0.0f), p.z};
  // First a tiny body 0.1 m tall, lowered by half its height so that it is centred on the pack,
  // then a slim one standing on the surface. The second is narrower than the 0.4 m used for
  // navigation, so a pack close to a wall is reported as out of reach and not as inside geometry.
  if (ctx.space.insideGeometry(p - glm::vec3(0.0f, 0.05f, 0.0f), 0.05f, 0.1f) ||
      ctx.space.insideGeometry(feet, 0.25f, 1.0f))
    ctx.fail(r, "position", "inside geometry");
  else if (!ground || !ctx.space.onNavigation(feet, 0.4f))
    ctx.fail(r, "position", "off the navigation mesh (the player cannot reach it)");
}

// Makes the part both records share and returns the outer object, to which the caller adds the
// pickup. The model is a child, so lowering it does not move the point that the record names.
engine::GameObject& pack(game::levels::BuildContext& ctx, const std::string& name, const Record& r,
                         const glm::vec4& color) {
  engine::GameObject& go = ctx.scene.createObject(name, &ctx.root);
  go.tag = "Usable";
  go.transform().setLocalPosition(r.vec3("position"));
  // A first-aid case with a red cross; the record's position is its centre, the model stands on its base.
  engine::GameObject& look = ctx.scene.createObject("Mesh", &go);
  // Lowers the model's base so that the case is about centred on the record's position: a pack at
  // y = 0.5 has its base at 0.37.
  look.transform().setLocalPosition({0.0f, -0.13f, 0.0f});
  auto& model = look.addComponent<engine::MeshRenderer>(art::propMesh("medkit"), color);
  model.texture = "medkit";
  return go;
}

}  // namespace

QV_LEVEL_RECORDS(objective_records) {
  registry.add({
      .def = {.type = "objective",
              .doc = "what the player must do besides the kills; without one the objective is met from the start",
              .fields = {f::choice("kind", {"pickup"}, "pickup").about("pickup: take the medical supplies"),
                         f::vec3("position").need().in("m").about("the pack's centre"),
                         f::number("healthToAdd", 50).range(0, 1000).in("hit points"),
                         f::text("pickupSound", "pickup").about("a sound of sounds.json, heard as it is taken")},
              .maxCount = 1},
      .check = checkReachable,
      .build =
          [](const Record& r, game::levels::BuildContext& ctx) {
            // The fixed name cannot clash with a second objective, since the record is limited to
            // one. The settings not touched here, such as reportsObjective, keep the component's
            // own defaults.
            auto& p = pack(ctx, "Objective", r, kObjectiveColor).addComponent<kit::KitHealthPickup>();
            p.pickupRadius = kPickupRadius;
            p.healthToAdd = r.real("healthToAdd");
            // An empty name leaves the component's sound as it was.
            if (!r.text("pickupSound").empty()) p.pickupSound = engine::audio::sound(r.text("pickupSound"));
          },
      .kinds = game::levels::kMissionOnly,
  });
  registry.add({
      .def = {.type = "healthPack",
              .doc = "a health pack that heals and does not count as the objective",
              .fields = {f::name().need(), f::vec3("position").need().in("m"),
                         f::number("healthToAdd", 50).range(0, 1000).in("hit points"),
                         f::boolean("onlyWhenHurt", true).about("left lying while the player is at full health"),
                         f::text("pickupSound", "pickup").about("a sound of sounds.json, heard as it is taken")}},
      .check = checkReachable,
      .build =
          [](const Record& r, game::levels::BuildContext& ctx) {
            auto& p = pack(ctx, r.text("name"), r, kHealthColor).addComponent<kit::KitHealthPickup>();
            p.pickupRadius = kPickupRadius;
            p.healthToAdd = r.real("healthToAdd");
            if (!r.text("pickupSound").empty()) p.pickupSound = engine::audio::sound(r.text("pickupSound"));
            p.onlyWhenHurt = r.boolean("onlyWhenHurt");
            // The objective uses the same component and leaves this flag alone, so this line is
            // what keeps a health pack from being reported as the objective.
            p.reportsObjective = false;
          },
  });
}
