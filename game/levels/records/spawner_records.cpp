// Spawners that make NPCs from an agent record during the match (reinforcements), and move triggers that send an
// NPC somewhere while the player stands in a volume (an ally leading the way).
#include <optional>
#include <string>

#include "game/ai/ai.h"
#include "game/levels/level_file.h"
#include "game/levels/level_records.h"
#include "game/levels/records/agent_template.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/kit/npc/kit_move_trigger.h"
#include "platform/kit/npc/kit_npc_damage.h"
#include "platform/kit/npc/kit_npc_spawner.h"
#include "platform/kit/npc/kit_waypoint_group.h"

namespace {

using engine::data::Record;
using game::levels::BuildContext;
using game::levels::CheckContext;
namespace f = engine::data::field;

// The body checkStanding tests with, for spawn points and move goals alike: 0.4 m in radius, 1.8 m
// tall.
constexpr float kNpcRadius = 0.4f;
constexpr float kNpcHeight = 1.8f;

// Takes the first record of that type with the name, wherever it stands in the file, and returns
// null when there is none, so callers must test the result. That suits a spawner's agent, since
// only its record is read and no built object is needed.
const Record* named(const game::levels::LevelFile& file, std::string_view type, const std::string& name) {
  for (const Record* r : file.all(type))
    if (r->text("name") == name) return r;
  return nullptr;
}

// The record named `name`, if it comes before `r` in the file (builders run in record order).
const Record* earlier(const Record& r, const CheckContext& ctx, std::string_view type, const std::string& name) {
  // The early break relies on the records lying in ascending index order. A record never finds
  // itself, as its own index already ends the search.
  for (const Record& other : ctx.file.records) {
    if (other.index >= r.index) break;
    if (other.type == type && other.text("name") == name) return &other;
  }
  return nullptr;
}

// Reports at most one problem per point: the navigation test runs only once the point is known to
// be clear of solids, so the author of the level gets the more exact message.
void checkStanding(const Record& r, const CheckContext& ctx, const char* field) {
  const glm::vec3 p = r.vec3(field);
  if (ctx.space.insideGeometry(p, kNpcRadius, kNpcHeight))
    ctx.fail(r, field, "inside geometry");
  else if (!ctx.space.onNavigation(p, kNpcRadius))
    ctx.fail(r, field, "off the navigation mesh (off the floor or against a solid)");
}

// Each rule here is tested on its own, so one spawner can report several problems at once. A null
// agent only skips the faction test.
void checkSpawner(const Record& r, const CheckContext& ctx) {
  checkStanding(r, ctx, "position");
  const Record* agent = named(ctx.file, "agent", r.text("agent"));
  if (agent != nullptr && r.boolean("countsForKill") && agent->integer("faction") == 1)
    ctx.fail(r, "countsForKill",
             "'" + r.text("agent") + "' is on the player's side (faction 1): its death never counts");
  // The order matters because buildSpawner looks the group up as an object under the root, and
  // that object exists only if its record was built first.
  if (r.has("waypointGroup") && earlier(r, ctx, "waypointGroup", r.text("waypointGroup")) == nullptr) {
    ctx.fail(r, "waypointGroup", "must name a waypointGroup that comes before this record");
  } else if (r.has("waypointGroup")) {
    // Counts the group's waypoints over the whole file, before or after this record. firstWaypoint
    // starts at 1, so with four waypoints 4 passes and 5 fails; an empty group fails even with 1.
    int n = 0;
    for (const Record* w : ctx.file.all("waypoint")) n += w->text("group") == r.text("waypointGroup") ? 1 : 0;
    if (r.integer("firstWaypoint") > n)
      ctx.fail(r, "firstWaypoint",
               "the group '" + r.text("waypointGroup") + "' has " + std::to_string(n) + " waypoints (counted from 1)");
  }
  // Equal values pass: a total of 3 with maxAlive 3 is fine, while maxAlive 4 could never be
  // reached.
  if (r.integer("maxAlive") > r.integer("total")) ctx.fail(r, "maxAlive", "more than the total it makes");
}

// Makes only the spawner object and its settings. The NPCs come later, when the function stored in
// npcTemplate is run on a new object, so whatever that function needs must be captured by value
// here.
void buildSpawner(const Record& r, BuildContext& ctx) {
  engine::GameObject& go = ctx.scene.createObject(r.text("name"), &ctx.root);
  go.transform().setLocalPosition(r.vec3("position"));
  go.transform().setLocalRotation(engine::math::euler(0.0f, r.real("yaw"), 0.0f));
  auto& spawner = go.addComponent<kit::KitNpcSpawner>();
  spawner.huntPlayer = r.boolean("hunts");
  spawner.spawnOnStart = true;
  spawner.spawnDelay = r.real("spawnDelay");
  spawner.maxAlive = r.integer("maxAlive");
  spawner.totalToSpawn = r.integer("total");
  spawner.firstWaypoint = r.integer("firstWaypoint");
  // A find that fails leaves waypointGroup at its initial value.
  if (r.has("waypointGroup"))
    if (engine::Transform* t = ctx.root.transform().find(r.text("waypointGroup")))
      spawner.waypointGroup = t->gameObject().getComponent<kit::KitWaypointGroup>();

  const Record* agent = named(ctx.file, "agent", r.text("agent"));
  if (agent == nullptr) return;  // the check names a missing agent
  // The template keeps its own copies of the records: the file is gone by the time an NPC is made.
  const Record npc = *agent;
  // Null when the agent has no weapon record. The optional below carries that case into the
  // template without keeping a pointer into the file.
  const Record* w = game::levels::agentWeapon(ctx.file, *agent);
  const std::optional<Record> weapon = w != nullptr ? std::optional<Record>(*w) : std::nullopt;
  // Settled once for all NPCs of this spawner. The faction is tested again here, so a player-side
  // agent is not counted even if the flag is set.
  const bool counts = r.boolean("countsForKill") && agent->integer("faction") != 1;
  // Held as a Ref because the template runs long after this call; it is asked for the manager anew
  // at each spawn, and null then means no binding.
  engine::Ref<engine::Component> manager(ctx.manager);
  spawner.npcTemplate = {npc.text("name"), [npc, weapon, counts, manager](engine::GameObject& made) {
                           // The build's own problem list belongs to an earlier stage, so each NPC
                           // collects its problems locally and they go to the log.
                           engine::data::Problems problems;
                           game::levels::fillAgent(made, npc, weapon ? &*weapon : nullptr, problems);
                           for (const std::string& p : problems.lines) engine::logError(p);
                           engine::Component* m = manager.get();
                           if (!counts || m == nullptr) return;
                           // Must follow fillAgent, which equips the bare object. The death event
                           // is tied to the manager's "EnemyKilled" by name; if that fails, the
                           // error is logged and the NPC stays in play, but its death does not
                           // reach the manager.
                           if (auto* damage = made.getComponent<kit::KitNpcDamage>())
                             if (const engine::Status bound = damage->deathEvent.bind(*m, "EnemyKilled"); !bound)
                               engine::logError(made.name + ": " + bound.message);
                         }};
}

void checkMoveTrigger(const Record& r, const CheckContext& ctx) {
  // buildMoveTrigger finds the NPC as a built object, so the agent must come earlier and must be
  // placed in the level; a template agent has no object to send.
  const Record* npc = earlier(r, ctx, "agent", r.text("npc"));
  if (npc == nullptr)
    ctx.fail(r, "npc", "must name an agent that comes before this record");
  else if (ctx.file.isTemplate(npc->text("name")))
    ctx.fail(r, "npc", "'" + npc->text("name") + "' is a template, not placed in the level");
  // Runs whatever came of the NPC tests, so a bad goal is reported in the same pass.
  checkStanding(r, ctx, "moveTo");
}

void buildMoveTrigger(const Record& r, BuildContext& ctx) {
  engine::GameObject& go = ctx.scene.createObject(r.text("name"), &ctx.root);
  go.transform().setLocalPosition(r.vec3("centre"));
  // As a trigger the box notices what enters it without blocking the way.
  go.addComponent<engine::BoxCollider>(r.vec3("size")).setTrigger(true);
  auto& trigger = go.addComponent<kit::KitMoveTrigger>();
  trigger.runToGoal = r.boolean("run");
  // The goal hangs under the root, not under the trigger, so moveTo is not offset by the volume's
  // centre. A trigger named "Gate" gets a goal named "GateGoal".
  engine::GameObject& goal = ctx.scene.createObject(r.text("name") + "Goal", &ctx.root);
  goal.transform().setLocalPosition(r.vec3("moveTo"));
  trigger.movePosition = goal.transform();
  // Needs the agent's object to be there already; otherwise trigger.npc stays unset.
  if (engine::Transform* t = ctx.root.transform().find(r.text("npc")))
    trigger.npc = t->gameObject().getComponent<game::AI>();
}

}  // namespace

// Neither type has a geometry step, because spawners and trigger volumes add no solids for the
// checks to stand on or run into.
QV_LEVEL_RECORDS(spawner_records) {
  registry.add({
      .def = {.type = "spawner",
              .doc = "makes NPCs from an agent record during the match, one every spawnDelay while fewer than "
                     "maxAlive of its own live, until it has made total",
              .fields = {f::name().need(),
                         f::vec3("position").need().in("m").about("where each NPC appears, on a walkable surface"),
                         f::number("yaw", 180).range(-360, 360).in("degrees"),
                         f::ref("agent", {"agent"})
                             .need()
                             .about("the agent every NPC copies; that record is not placed itself"),
                         f::integer("total", 3).range(1, 100).about("how many it makes in all"),
                         f::integer("maxAlive", 1).range(1, 20).about("at most this many of its NPCs live at once"),
                         f::number("spawnDelay", 3).above(0).range(0, 600).in("s").about("between NPCs"),
                         f::boolean("hunts", false).about("its NPCs hunt the player"),
                         f::ref("waypointGroup", {"waypointGroup"})
                             .about("its NPCs run to this route's firstWaypoint and stand watch there"),
                         f::integer("firstWaypoint", 1).range(1, 1000).about("counted from 1"),
                         f::boolean("countsForKill", true)
                             .about("each NPC's death counts towards the mission's kills (total of them)")}},
      .geometry = nullptr,
      .check = checkSpawner,
      .build = buildSpawner,
      .kinds = game::levels::kMissionOnly,
  });
  registry.add({
      .def = {.type = "moveTrigger",
              .doc = "while the player is inside the volume, its NPC is sent to moveTo (once a visit) and turns to "
                     "face the player on arrival; the NPC no longer answers the use key",
              .fields = {f::name().need(), f::vec3("centre").need().in("m"),
                         f::vec3("size").need().above(0).range(0, 1000).in("m").about("full extents"),
                         f::ref("npc", {"agent"}).need().about("the agent it sends; before this record"),
                         f::vec3("moveTo").need().in("m").about("where the NPC goes, on a walkable surface"),
                         f::boolean("run", false).about("run there rather than walk")}},
      .geometry = nullptr,
      .check = checkMoveTrigger,
      .build = buildMoveTrigger,
      .kinds = game::levels::kMissionOnly,
  });
}
