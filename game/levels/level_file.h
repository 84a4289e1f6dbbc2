// A mission or survival file: read, checked and summarised without a scene. `parseLevel` is a pure function of
// the bytes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/level_records.h"
#include "platform/engine/data/records.h"

namespace game::levels {

class LevelFile {
 public:
  std::string source;  // the file's path (or the name given to parseLevel)
  LevelKind kind = LevelKind::Mission;
  std::vector<engine::data::Record> records;
  LevelSpace space;

  const engine::data::Record* first(std::string_view type) const;
  std::vector<const engine::data::Record*> all(std::string_view type) const;

  // From the level record: its name; from the briefing record: the mission text.
  std::string name() const;
  std::string briefing() const;
  // Whether the agent record named `name` is a template that is not placed itself (the survival arena's enemy,
  // a spawner's NPC).
  bool isTemplate(const std::string& name) const;
  // Enemies whose death is bound to the kill event (placed ones and those spawners make), and the enemies the
  // mission counts.
  int boundEnemies() const;
  int countedEnemies() const;
  bool hasObjective() const;
  std::string objectiveKind() const;  // "pickup", "destroy" (an explosive objective), or "none" without one
};

struct LevelParse {
  std::optional<LevelFile> level;   // set when the file passed every rule
  std::vector<std::string> errors;  // "file: records[3].field: message (line L)"
  explicit operator bool() const { return level.has_value(); }
};

// Reads and checks a level file's bytes: the record types' fields, then every record type's rules and the
// level's own (a player start, the counted enemies match those bound to the kill event). `kind` says which
// kind of file it must be; without one, a file with a `survival` record is a survival file, any other a mission.
LevelParse parseLevel(std::string_view bytes, std::string_view source, std::optional<LevelKind> kind = std::nullopt);
LevelParse loadLevel(const std::filesystem::path& file, std::optional<LevelKind> kind = std::nullopt);

// One line for `quorvane levels check`: "Mission0: 3 enemies, objective pickup, 40 x 40 m", or for the survival
// arena "Survival: 4 waves (3, 5, 8, 10), 6 spawn points, a 96 m route at 3 m/s, 60 x 60 m".
std::string summaryLine(const LevelFile& level);

// The menu's mission slots and their files: slot k is content/levels/missionKK.json (two digits).
inline constexpr int kMissionSlots = 20;
std::string missionFileName(int slot);  // "levels/mission00.json"
// The slots whose file is present in the content folder, in slot order.
std::vector<int> shippedMissionSlots();

// The survival arena: content/levels/survival.json, or the --level-file override in a survival run.
inline constexpr const char* kSurvivalFileName = "levels/survival.json";
std::filesystem::path survivalFile();

// A level file that stands in for the played mission slot (kind Mission) or the survival arena (kind Survival)
// when the game is started with --level-file (empty: none). The other kind's files stay the shipped ones.
void setLevelFileOverride(std::filesystem::path file, LevelKind kind = LevelKind::Mission);
// The mission override (empty in a survival override run).
const std::filesystem::path& levelFileOverride();
// The file the gameplay scene plays for `slot`: the override, else the shipped file.
std::filesystem::path missionFile(int slot);

}  // namespace game::levels
