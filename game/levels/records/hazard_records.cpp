// Hazards and trigger components in mission files: kill volumes, climb triggers that arm them, random presence
// rolls on other records, monster traps with an optional release volume, and head-shot markers.
#include <algorithm>
#include <sstream>

#include "game/levels/level_file.h"
#include "game/levels/level_records.h"
#include "game/world/props/hazards.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/mesh_renderer.h"

namespace {

using engine::data::Record;
namespace f = engine::data::field;

constexpr glm::vec4 kMarkerColor{1.0f, 0.85f, 0.2f, 1.0f};
// The player's body as bodyInBox measures it, for judging whether the start lies in a kill volume.
constexpr float kPlayerRadius = 0.4f;
constexpr float kPlayerHeight = 1.8f;

// The count goes first, so text() is asked only of a record that holds a name; one without a name
// matches nothing, not even an empty `name`.
bool named(const Record& r, std::string_view name) { return r.values.count("name") != 0 && r.text("name") == name; }

// The record named `name`, if it comes before `r` in the file (builders run in record order, so a record can
// only reach objects built before it).
const Record* earlier(const Record& r, const game::levels::CheckContext& ctx, std::string_view name) {
  // Relies on the records standing in index order: the first one that is not before `r` ends the
  // search, so a record cannot find itself. Of two earlier records with the same name the first is
  // taken.
  for (const Record& other : ctx.file.records) {
    if (other.index >= r.index) break;
    if (named(other, name)) return &other;
  }
  // Null means either that no record has the name or that it comes at or after `r`; the messages
  // of the callers cover both.
  return nullptr;
}

// The build's counterpart of earlier(): looks under the level's root for an object that a previous
// builder has made. Null when there is none, and the builders below then leave out the link.
engine::GameObject* built(game::levels::BuildContext& ctx, const std::string& name) {
  engine::Transform* t = ctx.root.transform().find(name);
  return t != nullptr ? &t->gameObject() : nullptr;
}

// Splits at commas and trims spaces and tabs: "a, b,,c" gives "a", "b", "" and "c". The empty
// entry is kept so that the trap's check can report it. An empty text gives an empty list, and a
// comma at the very end adds no entry.
std::vector<std::string> nameList(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    const size_t a = item.find_first_not_of(" \t");
    const size_t b = item.find_last_not_of(" \t");
    // When something other than blanks was found, both ends are valid: for "  ab " a is 2 and b is
    // 3, so two characters are kept. An entry of blanks has no such ends and becomes an empty
    // string.
    out.push_back(a == std::string::npos ? std::string() : item.substr(a, b - a + 1));
  }
  return out;
}

// Whether losing this record's object would cost the mission a kill. An agent of faction 1 does
// not count whatever its flag says; an `enemy` goes by the flag alone. Other types give false
// before the flag is read, which matters because a box or cover can be asked about too.
bool countsForKill(const Record& enemy) {
  if (enemy.type == "agent") return enemy.integer("faction") != 1 && enemy.boolean("countsForKill");
  return enemy.type == "enemy" && enemy.boolean("countsForKill");
}

// An upright body with its feet at `feet` overlaps the box.
bool bodyInBox(const glm::vec3& feet, const glm::vec3& centre, const glm::vec3& size) {
  // The body is taken as an upright box 0.8 m wide, and the comparisons are strict, so mere
  // touching is no overlap. With a box from x = -1 to 1, feet at x = 1.3 reach in to 0.9 and
  // overlap, while feet at 1.5 reach 1.1 and do not.
  const glm::vec3 lo = centre - size * 0.5f;
  const glm::vec3 hi = centre + size * 0.5f;
  return feet.x + kPlayerRadius > lo.x && feet.x - kPlayerRadius < hi.x && feet.z + kPlayerRadius > lo.z &&
         feet.z - kPlayerRadius < hi.z && feet.y + kPlayerHeight > lo.y && feet.y < hi.y;
}

// `centre` is local to `parent`. Both callers pass a parent whose origin is the level root's or
// the root itself, so the record's numbers can be used as they stand.
engine::GameObject& triggerBox(game::levels::BuildContext& ctx, const std::string& name, engine::GameObject& parent,
                               const glm::vec3& centre, const glm::vec3& size) {
  engine::GameObject& go = ctx.scene.createObject(name, &parent);
  go.transform().setLocalPosition(centre);
  // The size goes to the collider and the object's scale stays as it was, unlike the kill volume,
  // whose object is scaled to its size.
  go.addComponent<engine::BoxCollider>(size).setTrigger(true);
  return go;
}

}  // namespace

// Several of these records point at others by name. Their checks resolve the name with earlier()
// and their builds with built(), so both keep the same rule: the target has to come first in the
// file.
QV_LEVEL_RECORDS(hazard_records) {
  registry.add({
      .def = {.type = "killVolume",
              .doc = "a volume that kills the player who enters it and removes loose props that fall in",
              .fields = {f::name().need(), f::vec3("centre").need().in("m"),
                         f::vec3("size").need().above(0).range(0, 1000).in("m").about("full extents"),
                         f::boolean("killInvulnerable", true).about("also kill a player who is invulnerable"),
                         f::boolean("armed", true).about("false: harmless until a climbTrigger arms it")}},
      // Nobody walks into it on purpose: the navigation mesh leaves it out, armed or not.
      .geometry =
          [](const Record& r, game::levels::LevelSpace& space) {
            space.keepOut.push_back({r.vec3("centre"), r.vec3("size")});
          },
      .check =
          [](const Record& r, const game::levels::CheckContext& ctx) {
            // Only an armed volume is held against the start, since one that waits for its
            // climbTrigger does no harm there yet. A file without a playerStart skips the test.
            const Record* start = ctx.file.first("playerStart");
            if (r.boolean("armed") && start != nullptr &&
                bodyInBox(start->vec3("position"), r.vec3("centre"), r.vec3("size")))
              ctx.fail(r, "centre", "the player would start inside this kill volume");
          },
      .build =
          [](const Record& r, game::levels::BuildContext& ctx) {
            engine::GameObject& go = ctx.scene.createObject(r.text("name"), &ctx.root);
            go.transform().setLocalPosition(r.vec3("centre"));
            go.transform().setLocalScale(r.vec3("size"));
            // No collider of its own: adding the component gives it its 1 m trigger box, scaled to the size.
            auto& kill = game::InstantDeathCollider::addTo(go);
            kill.killInvulnerable = r.boolean("killInvulnerable");
            // Has to follow addTo, which supplies the collider fetched here. It is switched off
            // and not removed because a climbTrigger keeps hold of this same collider to arm the
            // volume later.
            if (!r.boolean("armed")) go.getComponent<engine::BoxCollider>()->setEnabled(false);
          },
  });
  registry.add({
      .def = {.type = "climbTrigger",
              .doc = "a trigger volume that arms a kill volume when anything enters it",
              .fields = {f::name().need(), f::vec3("centre").need().in("m"),
                         f::vec3("size").need().above(0).range(0, 1000).in("m"),
                         f::ref("arms", {"killVolume"}).need().about("the kill volume it arms")}},
      .geometry = nullptr,
      .check =
          [](const Record& r, const game::levels::CheckContext& ctx) {
            // earlier() judges only the name and the order; the type of the target is stated by
            // the field definition above.
            if (earlier(r, ctx, r.text("arms")) == nullptr)
              ctx.fail(r, "arms", "must name a killVolume that comes before this record");
          },
      .build =
          [](const Record& r, game::levels::BuildContext& ctx) {
            engine::GameObject& go = triggerBox(ctx, r.text("name"), ctx.root, r.vec3("centre"), r.vec3("size"));
            auto& edge = go.addComponent<game::EdgeClimbTriggerActivate>();
            // Hands over the very collider that the killVolume builder may have switched off. That
            // works because the kill volume comes before this record and so is already under the
            // root.
            if (engine::GameObject* target = built(ctx, r.text("arms")))
              edge.triggerToActivate = target->getComponent<engine::BoxCollider>();
          },
  });
  registry.add({
      .def = {.type = "randomPresence",
              .doc = "keeps another record's object in the level only with the given chance, drawn at each start",
              .fields = {f::ref("target", {"box", "cover", "enemy", "healthPack"}).need(),
                         f::number("chance", 1).range(0, 1).about("the chance that the object stays")}},
      .geometry = nullptr,
      .check =
          [](const Record& r, const game::levels::CheckContext& ctx) {
            const Record* target = earlier(r, ctx, r.text("target"));
            // The null case goes first because countsForKill needs a record. A counted enemy
            // passes only with chance 1: at 0.9 it is refused, while one with countsForKill false
            // may have any chance the range allows.
            if (target == nullptr) {
              ctx.fail(r, "target", "must name a record that comes before this one");
            } else if (countsForKill(*target) && r.number("chance") < 1.0) {
              ctx.fail(r, "target",
                       "'" + r.text("target") +
                           "' counts for the mission's kills; if the roll removed it the mission could not be "
                           "completed (set its countsForKill to false or the chance to 1)");
            }
          },
      .build =
          [](const Record& r, game::levels::BuildContext& ctx) {
            // This record makes no object of its own: the component that draws the chance is put
            // on the target itself, which must therefore be built already.
            if (engine::GameObject* target = built(ctx, r.text("target")))
              target->addComponent<game::ObjRandomSpawnChance>().randomSpawnChance = r.real("chance");
          },
  });
  registry.add({
      .def = {.type = "monsterTrap",
              .doc = "hides enemies when the level starts; a release volume, when given, lets them out when the "
                     "player enters it",
              .fields = {f::name().need(),
                         f::text("enemies").need().about(
                             "names of enemy or agent records before this one, separated by commas"),
                         f::vec3("releaseCentre").in("m"),
                         f::vec3("releaseSize").atLeast(0).range(0, 1000).in("m").about("[0, 0, 0]: no release")}},
      .geometry = nullptr,
      .check =
          [](const Record& r, const game::levels::CheckContext& ctx) {
            // The build splits the text with the same function, so the names judged here are the
            // names it looks up.
            const std::vector<std::string> names = nameList(r.text("enemies"));
            const glm::vec3 release = r.vec3("releaseSize");
            // All three extents must be positive: [2, 0, 2] gives no release volume. The build
            // repeats this test to decide whether to make one, so the two have to change together.
            const bool releases = release.x > 0 && release.y > 0 && release.z > 0;
            if (r.has("releaseSize") && !releases) ctx.fail(r, "releaseSize", "every extent must be above 0");
            // The two fields go together or not at all, and the problem is put on the one that is
            // absent: a centre without a size is reported at releaseSize.
            if (r.has("releaseCentre") != r.has("releaseSize"))
              ctx.fail(r, r.has("releaseCentre") ? "releaseSize" : "releaseCentre",
                       "a release volume needs both releaseCentre and releaseSize");
            // The branches form one chain, so a name gets at most one problem, and by the last
            // branch `enemy` is known to be a record. The index is needed to look back for
            // duplicates.
            for (size_t i = 0; i < names.size(); ++i) {
              const std::string& n = names[i];
              const Record* enemy = n.empty() ? nullptr : earlier(r, ctx, n);
              if (n.empty()) {
                ctx.fail(r, "enemies", "an empty name in the list");
              } else if (enemy == nullptr || (enemy->type != "enemy" && enemy->type != "agent")) {
                ctx.fail(r, "enemies", "'" + n + "' is not an enemy or agent record before this one");
              } else if (std::find(names.begin(), names.begin() + static_cast<long>(i), n) !=
                         names.begin() + static_cast<long>(i)) {
                // Only the names before position i are searched, so in "a, b, a" the entry at i =
                // 2 is the one reported. Without this the build would put the same object into the
                // trap's list twice.
                ctx.fail(r, "enemies", "'" + n + "' is listed twice");
              } else if (countsForKill(*enemy) && !releases) {
                // Only a counted enemy needs a way out; one that does not count may stay hidden
                // for the whole mission.
                ctx.fail(r, "enemies",
                         "'" + n +
                             "' counts for the mission's kills but the trap never lets it out (give the trap a "
                             "release volume)");
              }
            }
          },
      .build =
          [](const Record& r, game::levels::BuildContext& ctx) {
            // The trap's object is left without a position of its own, so the release box made
            // under it can take releaseCentre as level coordinates. Moving this object would move
            // the release box too.
            engine::GameObject& go = ctx.scene.createObject(r.text("name"), &ctx.root);
            auto& trap = go.addComponent<game::MonsterItemTrap>();
            // The trap refers to objects that earlier records built; it does not create the
            // enemies itself.
            for (const std::string& n : nameList(r.text("enemies")))
              if (engine::GameObject* enemy = built(ctx, n)) trap.npcsToTrigger.emplace_back(*enemy);
            const glm::vec3 size = r.vec3("releaseSize");
            if (size.x > 0 && size.y > 0 && size.z > 0) {
              engine::GameObject& release = triggerBox(ctx, "Release", go, r.vec3("releaseCentre"), size);
              // The release volume holds no list of its own: it points back to the trap, which
              // knows the enemies.
              release.addComponent<game::TrapRelease>().trap = trap;
            }
          },
  });
  registry.add({
      .def = {.type = "headShot",
              .doc = "a floating marker that rises facing the player and is gone 0.7 s after the level starts",
              .fields = {f::name().need(), f::vec3("position").need().in("m"),
                         f::integer("speed", 1).range(-100, 100).in("m/s").about("rise speed")}},
      .geometry = nullptr,
      .check = nullptr,
      .build =
          [](const Record& r, game::levels::BuildContext& ctx) {
            engine::GameObject& go = ctx.scene.createObject(r.text("name"), &ctx.root);
            go.transform().setLocalPosition(r.vec3("position"));
            go.transform().setLocalScale(glm::vec3(0.25f));
            go.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Sphere, kMarkerColor);
            // The speed is a whole number, and a negative one is allowed by the range.
            go.addComponent<game::HeadShot>().speed = r.integer("speed");
          },
  });
}
