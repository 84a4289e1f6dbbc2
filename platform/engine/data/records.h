// Typed records: a data file's list of objects that each carry a "type" and fields declared by a record type.
// A record type lists its fields with their type, default, range and whether they are required; reading a list
// against a set of record types refuses unknown types and fields, missing required fields, wrong types and values
// out of range, each with a message that names the file, the record and the field.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/base/short_text.h"
#include "platform/engine/data/data_file.h"

namespace engine::data {

enum class FieldType {
  Number,    // a number
  Integer,   // a whole number (32-bit)
  Bool,      // true or false
  Text,      // a string
  Choice,    // one of a fixed list of strings
  Vec2,      // [x, z] or [x, y]: two numbers
  Vec3,      // [x, y, z]
  Color,     // [r, g, b] or [r, g, b, a], each 0..1
  Name,      // a string naming this record; unique among the file's records
  Ref,       // a string naming another record of the file (of one of `refTypes`)
  Integers,  // a list of whole numbers (32-bit): [3, 5, 8]
  Vec3s,     // a list of [x, y, z]: [[0, 0, 1], [4, 0, 1]]
};

// The longest list a list field takes; a longer one is refused rather than read.
inline constexpr size_t kMaxListLength = 10000;

const char* fieldTypeName(FieldType type);

using FieldValue = std::variant<std::monostate, double, int64_t, bool, std::string, glm::vec2, glm::vec3, glm::vec4,
                                std::vector<int64_t>, std::vector<glm::vec3>>;

// One field of a record type. Build with the helpers below: `Field::number("hitPoints", 100).above(0)`.
struct FieldDef {
  std::string name;
  FieldType type = FieldType::Number;
  bool required = false;
  FieldValue defaultValue;            // used when the field is absent and not required
  std::optional<double> min, max;     // Number, Integer, Vec2, Vec3 and the lists: every element or component
  bool minExclusive = false;          // min is a bound the value must be above
  std::vector<std::string> choices;   // Choice
  std::vector<std::string> refTypes;  // Ref: the record types it may name (empty: any)
  std::string unit;                   // for documentation: "m", "degrees", "s", ...
  std::string doc;                    // one line for documentation

  FieldDef&& need() && {
    required = true;
    return std::move(*this);
  }
  FieldDef&& range(double lo, double hi) && {
    min = lo;
    max = hi;
    return std::move(*this);
  }
  FieldDef&& atLeast(double lo) && {
    min = lo;
    return std::move(*this);
  }
  FieldDef&& above(double lo) && {
    min = lo;
    minExclusive = true;
    return std::move(*this);
  }
  FieldDef&& in(std::string u) && {
    unit = std::move(u);
    return std::move(*this);
  }
  FieldDef&& about(std::string d) && {
    doc = std::move(d);
    return std::move(*this);
  }
};

namespace field {
FieldDef number(std::string name, double defaultValue = 0.0);
FieldDef integer(std::string name, int64_t defaultValue = 0);
FieldDef boolean(std::string name, bool defaultValue = false);
FieldDef text(std::string name, std::string defaultValue = {});
FieldDef choice(std::string name, std::vector<std::string> choices, std::string defaultValue);
FieldDef vec2(std::string name, glm::vec2 defaultValue = glm::vec2(0.0f));
FieldDef vec3(std::string name, glm::vec3 defaultValue = glm::vec3(0.0f));
FieldDef color(std::string name, glm::vec4 defaultValue = glm::vec4(1.0f));
FieldDef name(std::string name = "name");
FieldDef ref(std::string name, std::vector<std::string> refTypes);
// Lists; absent, they are empty. How many entries a list needs is a rule of the record type's check.
FieldDef integers(std::string name);
FieldDef vec3s(std::string name);
}  // namespace field

struct RecordDef {
  std::string type;  // the "type" text of its records
  std::string doc;   // what a record of this type is, for documentation
  std::vector<FieldDef> fields;
  int minCount = 0;   // records of this type a file must have
  int maxCount = -1;  // at most; -1: no limit

  const FieldDef* field(std::string_view name) const;
};

// One record as read: its type, where it is, and every declared field (given or defaulted).
struct Record {
  std::string type;
  size_t index = 0;  // position in the list
  std::string path;  // "records[3]"
  int line = 0;      // 0 when unknown
  std::map<std::string, FieldValue, std::less<>> values;
  std::vector<std::string> given;                 // fields the file wrote (the rest are defaults)
  std::map<std::string, int, std::less<>> lines;  // line of each written field

  int lineOf(std::string_view field) const;  // the field's line, else the record's

  bool has(std::string_view field) const;  // written in the file
  double number(std::string_view field) const;
  float real(std::string_view field) const { return static_cast<float>(number(field)); }
  int integer(std::string_view field) const;
  bool boolean(std::string_view field) const;
  const std::string& text(std::string_view field) const;  // Text, Choice, Name, Ref
  glm::vec2 vec2(std::string_view field) const;
  glm::vec3 vec3(std::string_view field) const;
  glm::vec4 color(std::string_view field) const;
  std::vector<int> integers(std::string_view field) const;
  const std::vector<glm::vec3>& vec3s(std::string_view field) const;
  // "records[3].hitPoints"
  std::string fieldPath(std::string_view field) const { return path + "." + std::string(field); }
};

// Messages in the form "source: records[3].field: message (line L)".
struct Problems {
  std::vector<std::string> lines;
  // Each problem stays one short line, whatever text from the file it quotes (a "\n" in a JSON string).
  void add(const std::string& line) { lines.push_back(oneLine(line, 400)); }
  bool empty() const { return lines.empty(); }
};

// The record types a file may use, by type name.
class RecordSchema {
 public:
  // Adds a record type; a type name given twice keeps the first and reports false.
  bool add(RecordDef def);
  const RecordDef* find(std::string_view type) const;
  const std::vector<RecordDef>& types() const { return types_; }

 private:
  std::vector<RecordDef> types_;
};

// Reads `list` (an array of records) against `schema`. Every problem goes into `problems`; records with a
// problem are left out of the result. References and counts are checked over the whole list.
std::vector<Record> readRecords(const Node& list, const RecordSchema& schema, Problems& problems);

// Reads a file's "records" member: the document must be an object whose only other members are `allowedTop`.
std::vector<Record> readRecordFile(const Node& root, const RecordSchema& schema, Problems& problems,
                                   const std::vector<std::string>& allowedTop = {});

}  // namespace engine::data
