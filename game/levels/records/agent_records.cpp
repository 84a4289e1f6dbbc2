// NPCs driven by the enemy agent (`agent`), the routes they patrol (`waypointGroup` and its `waypoint`s in file
// order) and the weapons they carry (`npcWeapon`). Fields left out take the agent's own defaults.
#include <string>

#include "game/ai/ai.h"
#include "game/ai/npc_body.h"
#include "game/flow/level_manager.h"
#include "game/levels/level_file.h"
#include "game/levels/level_records.h"
#include "game/levels/records/agent_template.h"
#include "platform/engine/audio/sound_bank.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/kit/npc/kit_npc_damage.h"
#include "platform/kit/npc/kit_waypoint_group.h"

namespace {

using engine::data::Record;
using game::levels::BuildContext;
using game::levels::CheckContext;
namespace f = engine::data::field;

// What an agent sounds like, from content/sounds.json: its steps, its shouts on spotting the player and in a
// fight (a record names its shot, hit and death sounds itself).
constexpr const char* kFootsteps[] = {"footstep-1", "footstep-2", "footstep-3", "footstep-4"};
constexpr const char* kAlerts[] = {"voice-alert", "voice-alert-2"};
// An array even for one name, because sounds() takes arrays and deduces their length; a name added
// to any of these lists needs no other change.
constexpr const char* kTaunts[] = {"voice-taunt"};

// Looks each name up in the sound bank and keeps the clips in the order of the names. A name that
// yields no clip is left out, so the result can be shorter than the list, or empty, but holds no
// null.
template <size_t N>
std::vector<engine::audio::ClipPtr> sounds(const char* const (&names)[N]) {
  std::vector<engine::audio::ClipPtr> out;
  for (const char* n : names)
    if (engine::audio::ClipPtr c = engine::audio::sound(n)) out.push_back(std::move(c));
  return out;
}

// An empty name means silence by choice: it gives null without asking the sound bank. Callers must
// be ready for null.
engine::audio::ClipPtr soundOrNone(const std::string& name) {
  return name.empty() ? nullptr : engine::audio::sound(name);
}

// The checks and the built body share this radius, so a position is judged for the body that will
// stand there. In onNavigation it becomes a rim of 0.4 + 0.5 = 0.9 m over which the surface must
// go on around the feet.
constexpr float kAgentRadius = 0.4f;
// Below LevelSpace::kClearance (2.0 m), so a ceiling that leaves the navigation clearance also
// leaves room for the body.
constexpr float kAgentHeight = 1.8f;

// Scans the records of one type and returns the first with this name, or null when none has it.
// The record still belongs to the level file; the caller only borrows it.
const Record* named(const game::levels::LevelFile& file, std::string_view type, const std::string& name) {
  for (const Record* r : file.all(type))
    if (r->text("name") == name) return r;
  return nullptr;
}

// Counts by scanning every waypoint record, so it needs no built objects and can run during the
// checks. Zero covers both a group without points and a name that no waypoint uses.
int waypointCount(const game::levels::LevelFile& file, const std::string& group) {
  int n = 0;
  for (const Record* w : file.all("waypoint"))
    if (w->text("group") == group) ++n;
  return n;
}

// The group's object under the level root, built with its waypoints (children in file order) the first time a
// record asks for it, whichever comes first in the file: the group or an agent that patrols it.
kit::KitWaypointGroup& waypointGroup(BuildContext& ctx, const std::string& name) {
  // An object with this name is taken for the route only if it carries the group component;
  // otherwise the group is built below.
  if (engine::Transform* found = ctx.root.transform().find(name))
    if (auto* g = found->gameObject().getComponent<kit::KitWaypointGroup>()) return *g;
  engine::GameObject& go = ctx.scene.createObject(name, &ctx.root);
  // Counts only this group's points, since records of other groups are skipped before the
  // increment. With waypoints in file order A, B, A, group A gets Waypoint0 and Waypoint1, and a
  // firstWaypoint of 1 means Waypoint0.
  int i = 0;
  for (const Record* w : ctx.file.all("waypoint")) {
    if (w->text("group") != name) continue;
    engine::GameObject& point = ctx.scene.createObject("Waypoint" + std::to_string(i++), &go);
    // The group object is given no position of its own here, so the record's coordinates are used
    // directly as local ones.
    point.transform().setLocalPosition(w->vec3("position"));
  }
  // Added last, when the points are already children of the object. This component is also what
  // the lookup at the top recognises on the next call, which is how a second request gets the same
  // group back.
  return go.addComponent<kit::KitWaypointGroup>();
}

// Copies the record's settings into the agent's configuration. There is no has() test because a
// field left out reads as its schema default, which the registration below takes from a default
// AIConfig. A new setting therefore needs both a schema field and a line here. The patrol route is
// missing on purpose: it is a scene object, which buildAgent sets afterwards.
game::AIConfig agentConfig(const Record& r) {
  game::AIConfig c;
  c.factionNum = r.integer("faction");
  c.huntPlayer = r.boolean("hunter");
  c.standWatch = r.boolean("watcher");
  c.followPlayer = r.boolean("follower");
  c.followOnUse = r.boolean("followOnUse");
  // Passed on still counted from 1, as in the file; nothing here converts it to an index from 0.
  c.firstWaypoint = r.integer("firstWaypoint");
  c.patrolOnce = r.boolean("patrolOnce");
  c.walkOnPatrol = r.boolean("walkOnPatrol");
  c.eyeHeight = r.real("eyeHeight");
  c.shootRange = r.real("shootRange");
  c.attackRange = r.real("attackRange");
  c.listenRange = r.real("listenRange");
  c.runSpeed = r.real("runSpeed");
  c.walkSpeed = r.real("walkSpeed");
  c.pickNextDestDist = r.real("pickNextDestDist");
  c.fireAngle = r.real("fireAngle");
  c.delayShootTime = r.real("delayShootTime");
  c.shotDuration = r.real("shotDuration");
  c.randomSpawnChance = r.real("randomSpawnChance");
  // These three lists are the same for every agent; a record has no field to change them.
  c.footSteps = sounds(kFootsteps);
  c.alertSnds = sounds(kAlerts);
  c.tauntSnds = sounds(kTaunts);
  return c;
}

// Checks placement, kill counting, route and animator. It does not ask whether the agent is a
// template, so a template needs a valid position too, although buildAgent never places it.
void checkAgent(const Record& r, const CheckContext& ctx) {
  const glm::vec3 p = r.vec3("position");
  // At most one position problem is reported, the more specific first. On the default 40 m floor
  // an agent at x = 19.5 is in no solid, but the walk out to its rim passes the edge at x = 20, so
  // it gets the second message; at x = 19.0 the rim ends at 19.9 and passes.
  if (ctx.space.insideGeometry(p, kAgentRadius, kAgentHeight))
    ctx.fail(r, "position", "the agent would stand inside geometry");
  else if (!ctx.space.onNavigation(p, kAgentRadius))
    ctx.fail(r, "position", "off the navigation mesh (off the floor or against a solid)");
  // The has() test matters because countsForKill defaults to true: without it every faction 1
  // agent that leaves the field out would be refused. Only a written true is an error; buildAgent
  // ignores the default for faction 1.
  if (r.integer("faction") == 1 && r.has("countsForKill") && r.boolean("countsForKill"))
    ctx.fail(r, "countsForKill", "a faction 1 agent is on the player's side: its death never counts as a kill");
  if (r.has("waypointGroup")) {
    const int n = waypointCount(ctx.file, r.text("waypointGroup"));
    // Zero is handled first because firstWaypoint is at least 1 by its range and would also exceed
    // the count, giving a second message for the same mistake. In a group of 3, firstWaypoint 3
    // passes and 4 is refused.
    if (n == 0)
      ctx.fail(r, "waypointGroup", "the group '" + r.text("waypointGroup") + "' has no waypoints");
    else if (r.integer("firstWaypoint") > n)
      ctx.fail(r, "firstWaypoint",
               "the group '" + r.text("waypointGroup") + "' has " + std::to_string(n) + " waypoints (counted from 1)");
  }
  // The agent's animator ships as content; a broken file is refused here rather than when the level is played.
  if (const engine::anim::ControllerResult& anim = game::npcAnimator(); !anim) ctx.fail(r, "type", anim.error);
}

}  // namespace

namespace game::levels {

// Null when the agent names no weapon or no npcWeapon record has that name. fillAgent takes null
// to mean the default weapon, so the result can go straight to it.
const Record* agentWeapon(const LevelFile& file, const Record& agent) {
  return agent.has("weapon") ? named(file, "npcWeapon", agent.text("weapon")) : nullptr;
}

// Turns an existing object into an agent: body, weapon values, animator, AI and sounds. Position,
// route and kill event are left to the caller, which lets the same record fill objects that are
// placed in other ways. A failure is added to `problems` and does not stop the build.
game::AI& fillAgent(engine::GameObject& go, const Record& r, const Record* weapon, engine::data::Problems& problems) {
  game::NpcBodyDef body;
  body.radius = kAgentRadius;
  body.height = kAgentHeight;
  body.hitPoints = r.real("hitPoints");
  // Other factions keep the colour NpcBodyDef starts with.
  if (r.integer("faction") == 1) body.color = {0.20f, 0.40f, 0.75f, 1.0f};
  if (const Record* w = weapon) {
    body.damage = w->real("damage");
    body.range = w->real("range");
    body.inaccuracy = w->real("inaccuracy");
    // When there is no clip, fireSounds stays as NpcBodyDef made it, rather than becoming a list
    // with a null in it.
    if (engine::audio::ClipPtr shot = soundOrNone(w->text("sound"))) body.fireSounds = {shot};
  } else {
    // Only the shot sound is set here; damage, range and inaccuracy keep the values of NpcBodyDef.
    body.fireSounds = {engine::audio::sound("enemy-shot")};
  }
  const engine::anim::ControllerResult& anim = game::npcAnimator();
  if (anim) {
    body.animator = anim.controller;
  } else {
    // The agent is still built, with the animator left at its default; checkAgent reports the same
    // error earlier, when the level is checked.
    problems.add(anim.error);
  }
  game::AI& ai = game::buildNpcBody(go, body, agentConfig(r));
  // Looked up after buildNpcBody because nothing in this function adds the component itself. An
  // object without one simply gets no hit or death sound, and an empty name in the record sets
  // that sound to null.
  if (auto* damage = go.getComponent<kit::KitNpcDamage>()) {
    damage->hitSound = soundOrNone(r.text("hitSound"));
    damage->deathSound = soundOrNone(r.text("deathSound"));
  }
  return ai;
}

}  // namespace game::levels

namespace {

// Places one agent, fills it, then ties it to the parts of the level that fillAgent does not know:
// its route and the kill count.
void buildAgent(const Record& r, BuildContext& ctx) {
  // Templates are not placed: the survival controller or a spawner makes copies of them.
  if (ctx.file.isTemplate(r.text("name"))) return;
  // Created only after the template test, so a template leaves no object in the scene.
  engine::GameObject& go = ctx.scene.createObject(r.text("name"), &ctx.root);
  go.transform().setLocalPosition(r.vec3("position"));
  go.transform().setLocalRotation(engine::math::euler(0.0f, r.real("yaw"), 0.0f));
  game::AI& ai = game::levels::fillAgent(go, r, game::levels::agentWeapon(ctx.file, r), ctx.problems);
  if (r.has("waypointGroup")) ai.waypointGroup = waypointGroup(ctx, r.text("waypointGroup"));

  // In the survival arena only the spawned waves count: a placed agent's kill would put the count past the waves'.
  const bool counts = ctx.survival == nullptr && r.integer("faction") != 1 && r.boolean("countsForKill");
  // Since `survival` is null here, the manager is the mission controller. A hostile agent that
  // leaves countsForKill out does count, because the field defaults to true. If binding fails, the
  // agent stays in the level but its death is not counted, hence the reported problem.
  if (counts)
    if (auto* damage = go.getComponent<kit::KitNpcDamage>())
      if (const engine::Status bound = damage->deathEvent.bind(ctx.manager, "EnemyKilled"); !bound)
        ctx.problems.add(ctx.root.name + ": " + bound.message);
}

}  // namespace

QV_LEVEL_RECORDS(agent_records) {
  // Read only while the fields are declared, so a changed default in AIConfig reaches the level
  // format without an edit here.
  const game::AIConfig d;  // the agent's own defaults
  registry
      .add(
          {
              .def = {.type = "agent",
                      .doc = "an NPC driven by the enemy agent: it patrols or stands watch, notices, chases and shoots",
                      .fields =
                          {
                              f::name().need().about("the NPC object's name"),
                              f::vec3("position").need().in("m").about("the feet, on the floor"),
                              f::number("yaw", 180).range(-360, 360).in("degrees").about("180 faces -z"),
                              f::number("hitPoints", 100).above(0).range(0, 100000).in("hit points"),
                              f::boolean("countsForKill", true)
                                  .about("its death counts towards the mission's kills (never for faction 1)"),
                              f::integer("faction", d.factionNum)
                                  .range(1, 3)
                                  .about("1 the player's side; 2 and 3 hostile"),
                              f::boolean("hunter", d.huntPlayer).about("always targets and pursues the player"),
                              f::boolean("watcher", d.standWatch)
                                  .about("holds its position even with a waypoint group"),
                              f::boolean("follower", d.followPlayer).about("follows the player"),
                              f::boolean("followOnUse", d.followOnUse)
                                  .about("the player's use key toggles follow and stay"),
                              f::ref("waypointGroup", {"waypointGroup"}).about("the route it patrols"),
                              f::integer("firstWaypoint", d.firstWaypoint).range(1, 1000).about("counted from 1"),
                              f::boolean("patrolOnce", d.patrolOnce).about("stops at the last waypoint"),
                              f::
                                  boolean("walkOnPatrol", d.walkOnPatrol)
                                      .about("walks rather than runs between waypoints"),
                              f::
                                  ref("weapon", {"npcWeapon"})
                                      .about("what it shoots with; the default weapon when absent"),
                              f::text("hitSound", "hit-body").about("a sound of sounds.json for each hit it survives"),
                              f::text("deathSound", "enemy-death").about("a sound of sounds.json for its death"),
                              f::number("eyeHeight", d.eyeHeight).range(0, 3).in("m").about("its eye above its feet"),
                              f::
                                  number("shootRange", d.shootRange)
                                      .range(0, 1000)
                                      .in("m")
                                      .about("stops and fires within"),
                              f::number("attackRange", d.attackRange).range(0, 2048).in("m").about("engages within"),
                              f::
                                  number("listenRange", d.listenRange)
                                      .range(0, 1000)
                                      .in("m")
                                      .about("hears shots within"),
                              f::number("runSpeed", d.runSpeed).range(0, 50).in("m/s"),
                              f::number("walkSpeed", d.walkSpeed).range(0, 50).in("m/s"),
                              f::
                                  number("pickNextDestDist", d.pickNextDestDist)
                                      .above(0)
                                      .range(0, 100)
                                      .in("m")
                                      .about("arrival radius at waypoints and hold positions"),
                              f::
                                  number("fireAngle", d.fireAngle)
                                      .range(0, 180)
                                      .in("degrees")
                                      .about("fires when facing the target this closely"),
                              f::
                                  number("delayShootTime", d.delayShootTime)
                                      .range(0, 10)
                                      .in("s")
                                      .about("a shot's wind-up"),
                              f::
                                  number("shotDuration", d.shotDuration)
                                      .range(0, 10)
                                      .in("s")
                                      .about("base recovery after a shot"),
                              f::
                                  number("randomSpawnChance", d.randomSpawnChance)
                                      .range(0, 1)
                                      .about("chance it is there when the level starts"),
                          }},
              .geometry = nullptr,
              .check = checkAgent,
              .build = buildAgent,
          });
  // The record holds just a name; its points are found through their own `group` field. Building
  // it here gives a route its object even when no agent patrols it.
  registry.add({
      .def = {.type = "waypointGroup",
              .doc = "a route agents patrol: the waypoint records naming it, in file order",
              .fields = {f::name().need().about("the route's name")}},
      .geometry = nullptr,
      .check =
          [](const Record& r, const CheckContext& ctx) {
            // checkAgent makes the same test at the agent's record, so an empty group that is
            // patrolled is reported in both places.
            if (waypointCount(ctx.file, r.text("name")) == 0) ctx.fail(r, "name", "the group has no waypoints");
          },
      .build = [](const Record& r, BuildContext& ctx) { waypointGroup(ctx, r.text("name")); },
  });
  registry.add({
      .def = {.type = "waypoint",
              .doc = "one point of a waypoint group; a group's points run in file order",
              .fields = {f::ref("group", {"waypointGroup"}).need().about("the group it belongs to"),
                         f::vec3("position").need().in("m").about("on the floor")}},
      .geometry = nullptr,
      .check =
          [](const Record& r, const CheckContext& ctx) {
            // Uses the agents' radius, so a point is accepted only where their body fits. Keep-out
            // volumes count as blocked here, since keepOutBlocks is left true. The height may be
            // off by kStandTolerance: over bare floor y = 0.5 passes and y = 0.6 does not.
            if (!ctx.space.onNavigation(r.vec3("position"), kAgentRadius))
              ctx.fail(r, "position", "off the navigation mesh (off the floor or against a solid)");
          },
      .build = nullptr,  // built with its group
  });
  // A record with only a name is a complete weapon: damage 10, range 100 m, inaccuracy 1.5
  // degrees. That is not the same as an agent without a weapon, which takes those values from
  // NpcBodyDef.
  registry.add({
      .def = {.type = "npcWeapon",
              .doc = "a weapon agents carry",
              .fields = {f::name().need(), f::number("damage", 10).range(0, 10000).in("hit points per hit"),
                         f::number("range", 100).above(0).range(0, 10000).in("m"),
                         f::number("inaccuracy", 1.5)
                             .range(0, 45)
                             .in("degrees")
                             .about("half-angle of the cone a shot strays within"),
                         f::text("sound", "enemy-shot").about("its shot: a sound of sounds.json; empty for none")}},
      .geometry = nullptr,
      .check = nullptr,
      .build = nullptr,  // read by the agents that carry it
  });
}
