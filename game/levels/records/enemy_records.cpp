// Enemy bodies: a capsule on the NPC layer that takes damage, drawn as a soldier figure; its death is bound to the
// mission's kill count.
#include "game/flow/level_manager.h"
#include "game/levels/level_records.h"
#include "platform/art/humanoid.h"
#include "platform/engine/audio/sound_bank.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/kit/collision_layers.h"
#include "platform/kit/npc/kit_npc_body_animator.h"
#include "platform/kit/npc/kit_npc_damage.h"

namespace {

using engine::data::Record;
namespace f = engine::data::field;

// The check and the collider share both figures, so the spot is judged for the very capsule that
// gets built. Half the height also joins the two objects below: the body is lifted by it and the
// figure lowered by it.
constexpr float kEnemyHeight = 1.8f;
constexpr float kEnemyRadius = 0.4f;

}  // namespace

// The check judges the feet against the level's space; the build then makes two objects, a body
// that carries the collider and the damage, and a child that carries the figure and its animator.
QV_LEVEL_RECORDS(enemy_records) {
  registry.add({
      .def = {.type = "enemy",
              .doc = "an enemy soldier's body; until the enemy agent drives it, it stands and takes damage",
              .fields = {f::name().need().about("the enemy object's name"),
                         f::vec3("position").need().in("m").about("the feet, on the floor"),
                         f::number("yaw", 180).range(-360, 360).in("degrees").about("180 faces -z"),
                         f::number("hitPoints", 100).above(0).range(0, 100000).in("hit points"),
                         f::boolean("countsForKill", true).about("its death is bound to the mission's kill event"),
                         f::text("hitSound", "hit-body").about("a sound of sounds.json for each hit it survives"),
                         f::text("deathSound", "enemy-death").about("a sound of sounds.json for its death")}},
      .check =
          [](const Record& r, const game::levels::CheckContext& ctx) {
            const glm::vec3 p = r.vec3("position");
            // The solid test goes first, so a spot inside a wall gets the more exact message; the
            // else keeps it to one problem for the position.
            if (ctx.space.insideGeometry(p, kEnemyRadius, kEnemyHeight))
              ctx.fail(r, "position", "the enemy would stand inside geometry");
            else if (!ctx.space.onNavigation(p, kEnemyRadius))
              ctx.fail(r, "position", "off the navigation mesh (off the floor or against a solid)");
          },
      .build =
          [](const Record& r, game::levels::BuildContext& ctx) {
            engine::GameObject& enemy = ctx.scene.createObject(r.text("name"), &ctx.root);
            enemy.setLayer(kit::kNpcLayer);
            // The record gives the feet but the body's origin is the capsule's centre, hence half
            // the height: feet at y = 0 put the body at y = 0.9.
            enemy.transform().setLocalPosition(r.vec3("position") + glm::vec3(0.0f, kEnemyHeight / 2, 0.0f));
            enemy.transform().setLocalRotation(engine::math::euler(0.0f, r.real("yaw"), 0.0f));
            enemy.addComponent<engine::CapsuleCollider>(kEnemyRadius, kEnemyHeight);
            // The soldier figure under the capsule's centre, its feet on the floor.
            engine::GameObject& model = ctx.scene.createObject("Model", &enemy);
            model.setLayer(kit::kNpcLayer);
            // Takes back the lift given to the body: 0.9 - 0.9 puts the figure's origin at the
            // record's own height.
            model.transform().setLocalPosition({0.0f, -kEnemyHeight / 2, 0.0f});
            art::buildHumanoid(model);
            model.addComponent<kit::KitNpcBodyAnimator>();
            auto& damage = enemy.addComponent<kit::KitNpcDamage>();
            damage.hitPoints = r.real("hitPoints");
            damage.bodyLifetime = 5.0f;
            // An empty name leaves the component's sound as it was, so a record can do without
            // one; the death sound below works the same way.
            if (!r.text("hitSound").empty()) damage.hitSound = engine::audio::sound(r.text("hitSound"));
            if (!r.text("deathSound").empty()) damage.deathSound = engine::audio::sound(r.text("deathSound"));
            // A death that is not bound here does not reach the manager's EnemyKilled through this
            // event. A failed bind is reported under the level's name and the build goes on.
            if (r.boolean("countsForKill"))
              if (const engine::Status bound = damage.deathEvent.bind(ctx.manager, "EnemyKilled"); !bound)
                ctx.problems.add(ctx.root.name + ": " + bound.message);
          },
      .kinds = game::levels::kMissionOnly,
  });
}
