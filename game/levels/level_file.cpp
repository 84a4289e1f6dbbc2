// Mission files: reading, the content check, the summary line and the shipped slots.
#include "game/levels/level_file.h"

#include <cstdio>
#include <system_error>

#include <glm/geometric.hpp>

#include "platform/engine/data/content_dir.h"
#include "platform/engine/data/data_file.h"

namespace game::levels {

using engine::data::Record;

// Gives the earliest match in file order, or null when there is none. The pointer leads into
// `records`, so changing that vector can leave it dangling.
const Record* LevelFile::first(std::string_view type) const {
  for (const Record& r : records)
    if (r.type == type) return &r;
  return nullptr;
}

std::vector<const Record*> LevelFile::all(std::string_view type) const {
  std::vector<const Record*> out;
  for (const Record& r : records)
    if (r.type == type) out.push_back(&r);
  return out;
}

std::string LevelFile::name() const {
  const Record* l = first("level");
  return l != nullptr ? l->text("name") : std::string();
}

std::string LevelFile::briefing() const {
  const Record* b = first("briefing");
  return b != nullptr ? b->text("text") : std::string();
}

// A template is named from elsewhere: by the survival record's `enemy` or by a spawner's `agent`.
// One matching spawner is enough.
bool LevelFile::isTemplate(const std::string& name) const {
  if (const Record* s = first("survival"); s != nullptr && s->text("enemy") == name) return true;
  for (const Record* s : all("spawner"))
    if (s->text("agent") == name) return true;
  return false;
}

// Adds up three sources. Two flagged enemy records, one flagged agent of another faction than 1
// and a flagged spawner with `total` 3 give 2 + 1 + 3 = 6.
int LevelFile::boundEnemies() const {
  int n = 0;
  for (const Record* e : all("enemy"))
    if (e->boolean("countsForKill")) ++n;
  // Agents on the player's side never count.
  for (const Record* a : all("agent"))
    if (a->integer("faction") != 1 && a->boolean("countsForKill") && !isTemplate(a->text("name"))) ++n;
  // A spawner brings in its whole `total`, which is why its template agent is left out above:
  // counting both would make one enemy too many.
  for (const Record* s : all("spawner"))
    if (s->boolean("countsForKill")) n += s->integer("total");
  return n;
}

int LevelFile::countedEnemies() const {
  const Record* l = first("level");
  // A negative number stands for "not declared" and falls back to the bound enemies; a declared 0
  // is kept as 0.
  const int declared = l != nullptr ? l->integer("enemiesToKill") : -1;
  return declared >= 0 ? declared : boundEnemies();
}

bool LevelFile::hasObjective() const { return objectiveKind() != "none"; }

std::string LevelFile::objectiveKind() const {
  // An objective record decides the kind even when an explosive is flagged as well; the explosives
  // are looked at only without one.
  if (const Record* o = first("objective")) return o->text("kind");
  for (const Record* e : all("explosive"))
    if (e->boolean("objective")) return "destroy";
  return "none";
}

namespace {

// A file that holds a survival record is the survival arena.
LevelKind kindByContent(const engine::data::Node& root) {
  // This runs before the records are read against a schema, so every node's shape is tested before
  // use. Anything malformed falls through to Mission.
  const std::optional<engine::data::Node> list = root.isObject() ? root.member("records") : std::nullopt;
  if (!list || !list->isArray()) return LevelKind::Mission;
  for (size_t i = 0; i < list->size(); ++i) {
    const engine::data::Node r = list->at(i);
    const std::optional<engine::data::Node> type = r.isObject() ? r.member("type") : std::nullopt;
    if (type && type->isString() && type->asString() == "survival") return LevelKind::Survival;
  }
  return LevelKind::Mission;
}

std::string survivalSummary(const LevelFile& level) {
  const Record* s = level.first("survival");
  if (s == nullptr) return level.name() + ": survival";
  const std::vector<int> waves = s->integers("waves");
  std::string list;
  for (const int w : waves) list += (list.empty() ? "" : ", ") + std::to_string(w);
  const std::vector<glm::vec3>& route = s->vec3s("route");
  float length = 0.0f;
  // The route is a closed loop: the modulo joins the last point back to the first, so the corners
  // of a 24 m square give 4 x 24 = 96 m. An empty route never enters the loop, so there is no
  // modulo by zero.
  for (size_t i = 0; i < route.size(); ++i) length += glm::distance(route[i], route[(i + 1) % route.size()]);
  char tail[160];
  std::snprintf(tail, sizeof tail, "a %.0f m route at %g m/s, %g x %g m", static_cast<double>(length),
                static_cast<double>(s->real("speed")), static_cast<double>(level.space.floorSize.x),
                static_cast<double>(level.space.floorSize.y));
  return level.name() + ": " + std::to_string(waves.size()) + " waves (" + list + "), " +
         std::to_string(s->vec3s("spawnPoints").size()) + " spawn points, " + tail;
}

}  // namespace

// Works in stages, each needing the one before: syntax, record fields and kinds, geometry, then
// the rules over the whole level. A failed stage returns its errors with `level` unset.
LevelParse parseLevel(std::string_view bytes, std::string_view source, std::optional<LevelKind> kind) {
  LevelParse out;
  const RecordRegistry& registry = levelRecords();
  const engine::data::ParseResult parsed = engine::data::parse(bytes, source);
  if (!parsed) {
    out.errors.push_back(parsed.error);
    return out;
  }
  engine::data::Problems problems;
  // Problems in the record type table itself count against every file parsed, under that file's
  // name.
  for (const std::string& p : registry.problems()) problems.add(std::string(source) + ": " + p);
  LevelFile level;
  level.source = std::string(source);
  // The caller's kind wins over the content; it also selects the schema the records are read with.
  level.kind = kind.value_or(kindByContent(parsed.root()));
  level.records = engine::data::readRecordFile(parsed.root(), registry.schema(level.kind), problems);
  for (const Record& r : level.records) {
    const LevelRecordType* t = registry.find(r.type);
    // `kinds` is a bit mask of the file kinds that accept the record type, so LevelKind values
    // must stay distinct bits. A type the registry doesn't know is passed over here.
    if (t == nullptr || (t->kinds & static_cast<uint8_t>(level.kind)) != 0) continue;
    const LevelKind home = level.kind == LevelKind::Mission ? LevelKind::Survival : LevelKind::Mission;
    const bool vowel = std::string_view("aeiou").find(r.type.front()) != std::string_view::npos;
    problems.add(engine::data::errorAt(level.source, r.path + ".type", r.line,
                                       std::string(vowel ? "an " : "a ") + r.type + " record belongs in a " +
                                           kindName(home) + " file, not a " + kindName(level.kind) + " file"));
  }
  if (!problems.empty()) {
    // Rules over the whole level need every record; field errors come first and alone.
    out.errors = std::move(problems.lines);
    return out;
  }
  // Every record adds its geometry before any rule runs, so a check sees the complete space
  // whatever the order of the records in the file.
  for (const Record& r : level.records)
    if (const LevelRecordType* t = registry.find(r.type); t != nullptr && t->geometry) t->geometry(r, level.space);
  const CheckContext check{level, level.space, problems};
  for (const Record& r : level.records)
    if (const LevelRecordType* t = registry.find(r.type); t != nullptr && t->check) t->check(r, check);

  // buildLevel takes a declared count as it stands, so it has to equal the deaths that are bound.
  // Declaring 3 with 2 bound is an error; an undeclared count (negative) has nothing to compare.
  if (const Record* l = level.first("level"); l != nullptr && l->integer("enemiesToKill") >= 0) {
    const int bound = level.boundEnemies();
    if (l->integer("enemiesToKill") != bound)
      check.fail(*l, "enemiesToKill",
                 "the mission counts " + std::to_string(l->integer("enemiesToKill")) + " enemies, but " +
                     std::to_string(bound) + (bound == 1 ? " has its" : " have their") +
                     " death bound to the kill event");
  }
  if (!problems.empty()) {
    out.errors = std::move(problems.lines);
    return out;
  }
  out.level = std::move(level);
  return out;
}

LevelParse loadLevel(const std::filesystem::path& file, std::optional<LevelKind> kind) {
  std::string error;
  const std::optional<std::string> bytes = engine::data::readText(file, error);
  // An unreadable file comes back in the same form as a failed parse, so callers handle one kind
  // of failure.
  if (!bytes) return {std::nullopt, {error}};
  return parseLevel(*bytes, file.string(), kind);
}

std::string summaryLine(const LevelFile& level) {
  if (level.kind == LevelKind::Survival) return survivalSummary(level);
  const int enemies = level.countedEnemies();
  char size[64];
  // The floor size is filled in by parseLevel's geometry pass, so the line is meaningful only for
  // a level that went through it.
  std::snprintf(size, sizeof size, "%g x %g m", static_cast<double>(level.space.floorSize.x),
                static_cast<double>(level.space.floorSize.y));
  return level.name() + ": " + std::to_string(enemies) + (enemies == 1 ? " enemy" : " enemies") + ", objective " +
         level.objectiveKind() + ", " + size;
}

std::string missionFileName(int slot) {
  char name[48];
  // Pads to two digits: slot 7 gives "levels/mission07.json".
  std::snprintf(name, sizeof name, "levels/mission%02d.json", slot);
  return name;
}

std::vector<int> shippedMissionSlots() {
  std::vector<int> out;
  std::error_code ec;
  // Gaps are kept, so files for 0, 1 and 5 give {0, 1, 5}. With the error code overload, a slot
  // whose file can't be queried is left out instead of throwing.
  for (int k = 0; k < kMissionSlots; ++k)
    if (std::filesystem::is_regular_file(engine::content::file(missionFileName(k)), ec)) out.push_back(k);
  return out;
}

namespace {
std::filesystem::path& overridePath(LevelKind kind) {
  // One path per kind, kept for the whole run and shared by the setter and the getters below; an
  // empty path means no override.
  static std::filesystem::path mission, survival;
  return kind == LevelKind::Survival ? survival : mission;
}
}  // namespace

void setLevelFileOverride(std::filesystem::path file, LevelKind kind) {
  // Both are cleared first, so at most one kind is overridden at a time. `file` is taken by value,
  // so clearing can't empty it even if the caller passes the current override.
  overridePath(LevelKind::Mission).clear();
  overridePath(LevelKind::Survival).clear();
  overridePath(kind) = std::move(file);
}
const std::filesystem::path& levelFileOverride() { return overridePath(LevelKind::Mission); }

std::filesystem::path survivalFile() {
  if (const std::filesystem::path& o = overridePath(LevelKind::Survival); !o.empty()) return o;
  return engine::content::file(kSurvivalFileName);
}

std::filesystem::path missionFile(int slot) {
  // The override applies to whichever slot is asked for, so `slot` is ignored while one is set.
  if (const std::filesystem::path& o = overridePath(LevelKind::Mission); !o.empty()) return o;
  return engine::content::file(missionFileName(slot));
}

}  // namespace game::levels
