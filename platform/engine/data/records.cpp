// Typed records read against their record types.
#include "platform/engine/data/records.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

namespace engine::data {

// Turns parsed nodes into records checked against a schema. Data goes from the top-level object to
// its list, then to each record and each field, where a value becomes one alternative of a variant
// that the typed accessors later read back. Problems are collected instead of thrown, so one run
// can report many, and a record with a bad field is left out. Names, references and counts are
// checked only after the whole list is read, because a reference may name a record further down.
const char* fieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::Number:
      return "number";
    case FieldType::Integer:
      return "integer";
    case FieldType::Bool:
      return "true or false";
    case FieldType::Text:
      return "text";
    case FieldType::Choice:
      return "choice";
    case FieldType::Vec2:
      return "[x, z]";
    case FieldType::Vec3:
      return "[x, y, z]";
    case FieldType::Color:
      return "[r, g, b] or [r, g, b, a]";
    case FieldType::Name:
      return "name";
    case FieldType::Ref:
      return "name of a record";
    case FieldType::Integers:
      return "list of whole numbers";
    case FieldType::Vec3s:
      return "list of [x, y, z]";
  }
  return "?";
}

namespace field {
// In each of these builders the default must hold the same alternative that readField produces for
// the type (a double here, an int64_t for integers), as the accessors look values up by exact type
// and would otherwise miss it.
FieldDef number(std::string name, double defaultValue) {
  return {.name = std::move(name), .type = FieldType::Number, .defaultValue = defaultValue};
}
FieldDef integer(std::string name, int64_t defaultValue) {
  return {.name = std::move(name), .type = FieldType::Integer, .defaultValue = defaultValue};
}
FieldDef boolean(std::string name, bool defaultValue) {
  return {.name = std::move(name), .type = FieldType::Bool, .defaultValue = defaultValue};
}
FieldDef text(std::string name, std::string defaultValue) {
  return {.name = std::move(name), .type = FieldType::Text, .defaultValue = std::move(defaultValue)};
}
FieldDef choice(std::string name, std::vector<std::string> choices, std::string defaultValue) {
  return {.name = std::move(name),
          .type = FieldType::Choice,
          .defaultValue = std::move(defaultValue),
          .choices = std::move(choices)};
}
FieldDef vec2(std::string name, glm::vec2 defaultValue) {
  return {.name = std::move(name), .type = FieldType::Vec2, .defaultValue = defaultValue};
}
FieldDef vec3(std::string name, glm::vec3 defaultValue) {
  return {.name = std::move(name), .type = FieldType::Vec3, .defaultValue = defaultValue};
}
FieldDef color(std::string name, glm::vec4 defaultValue) {
  return {.name = std::move(name), .type = FieldType::Color, .defaultValue = defaultValue};
}
// readField refuses an empty name or reference, so the empty default cannot be mistaken for a
// value from the data.
FieldDef name(std::string name) {
  return {.name = std::move(name), .type = FieldType::Name, .defaultValue = std::string()};
}
FieldDef ref(std::string name, std::vector<std::string> refTypes) {
  return {
      .name = std::move(name), .type = FieldType::Ref, .defaultValue = std::string(), .refTypes = std::move(refTypes)};
}
FieldDef integers(std::string name) {
  return {.name = std::move(name), .type = FieldType::Integers, .defaultValue = std::vector<int64_t>{}};
}
FieldDef vec3s(std::string name) {
  return {.name = std::move(name), .type = FieldType::Vec3s, .defaultValue = std::vector<glm::vec3>{}};
}
}  // namespace field

const FieldDef* RecordDef::field(std::string_view name) const {
  for (const FieldDef& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

// Falls back to the record's own line when the field was absent or its line is unknown (0), so a
// message still points near the right place.
int Record::lineOf(std::string_view field) const {
  const auto it = lines.find(field);
  return it != lines.end() && it->second > 0 ? it->second : line;
}

// Tells a value written in the data from a default: readRecord stores both in `values`, but lists
// only the written ones in `given`.
bool Record::has(std::string_view field) const { return std::find(given.begin(), given.end(), field) != given.end(); }

namespace {

// Null both when the record has no such field and when the field holds another type. The accessors
// below turn that into a fallback value instead of failing.
template <class T>
const T* valueOf(const Record& r, std::string_view field) {
  const auto it = r.values.find(field);
  return it == r.values.end() ? nullptr : std::get_if<T>(&it->second);
}

// Uses the stream's default six significant digits, so 0.25 stays "0.25" and 1234567 becomes
// "1.23457e+06".
std::string formatNumber(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Called only for a field with at least one limit, which is why the last line can assume a
// maximum. With limits 0 and 5 it gives "0 to 5", or "above 0 and at most 5" when the minimum is
// exclusive.
std::string rangeText(const FieldDef& f) {
  std::string lo = f.min ? formatNumber(*f.min) : std::string();
  std::string hi = f.max ? formatNumber(*f.max) : std::string();
  if (f.min && f.max) return (f.minExclusive ? "above " + lo + " and at most " : lo + " to ") + hi;
  if (f.min) return (f.minExclusive ? "above " : "at least ") + lo;
  return "at most " + hi;
}

// The maximum is always inclusive; only the minimum can be exclusive. With an exclusive minimum of
// 0, the value 0 fails and 0.001 passes. Infinities and NaN fail whatever the limits are.
bool inRange(const FieldDef& f, double v) {
  if (!std::isfinite(v)) return false;
  if (f.min && (f.minExclusive ? !(v > *f.min) : !(v >= *f.min))) return false;
  if (f.max && !(v <= *f.max)) return false;
  return true;
}

// Declared ahead because readList and readField call each other.
std::optional<FieldValue> readField(const FieldDef& f, const Node& n, Problems& problems);

// A list field: every entry read as the element type, so each problem names its entry ("waves[2]").
template <class T>
std::optional<FieldValue> readList(const FieldDef& f, FieldType element, const Node& n, Problems& problems) {
  if (!n.isArray()) {
    problems.add(errorAt(n, std::string("expected a ") + fieldTypeName(f.type)));
    return std::nullopt;
  }
  // Checked before the reserve and the loop, so an oversized list costs neither memory nor a
  // problem for each entry.
  if (n.size() > kMaxListLength) {
    problems.add(errorAt(
        n, "has " + std::to_string(n.size()) + " entries; at most " + std::to_string(kMaxListLength) + " allowed"));
    return std::nullopt;
  }
  // The copy keeps the field's limits, so a range set on a list field applies to each entry, or to
  // each component of a vector entry.
  FieldDef one = f;
  one.type = element;
  std::vector<T> out;
  out.reserve(n.size());
  for (size_t i = 0; i < n.size(); ++i) {
    std::optional<FieldValue> v = readField(one, n.at(i), problems);
    // The first bad entry gives up the whole list, so a list reports one problem at a time.
    if (!v) return std::nullopt;
    // T must be the alternative that readField returns for `element`, as std::get throws on a
    // mismatch.
    out.push_back(std::get<T>(*v));
  }
  return out;
}

// Reads one field's node into a value; an empty result means a problem was reported.
std::optional<FieldValue> readField(const FieldDef& f, const Node& n, Problems& problems) {
  // Reports at the node and yields the empty result, so each check below can report and leave in
  // one statement.
  const auto wrong = [&](const std::string& what) {
    problems.add(errorAt(n, what));
    return std::nullopt;
  };
  const bool ranged = f.min || f.max;
  switch (f.type) {
    case FieldType::Number: {
      if (!n.isNumber()) return wrong("expected a number");
      const double v = n.asNumber();
      if (ranged && !inRange(f, v)) return wrong("must be " + rangeText(f) + ", got " + formatNumber(v));
      return v;
    }
    case FieldType::Integer: {
      if (!n.isInteger()) return wrong("expected a whole number");
      const int64_t v = n.asInteger();
      // Record::integer narrows to int and relies on this check. 3000000000 is refused here, and
      // so is a number beyond 64 bits' signed range, which asInteger has clamped to INT64_MAX.
      if (v < INT32_MIN || v > INT32_MAX) return wrong("out of the 32-bit range");
      if (ranged && !inRange(f, static_cast<double>(v)))
        return wrong("must be " + rangeText(f) + ", got " + std::to_string(v));
      return v;
    }
    case FieldType::Bool:
      if (!n.isBool()) return wrong("expected true or false");
      return n.asBool();
    case FieldType::Text:
    case FieldType::Name:
    case FieldType::Ref: {
      if (!n.isString()) return wrong("expected text");
      std::string v = n.asString();
      // Plain text may be empty, but an empty name could not be told from an absent one.
      if (f.type != FieldType::Text && v.empty()) return wrong("must not be empty");
      return v;
    }
    case FieldType::Choice: {
      if (!n.isString()) return wrong("expected text");
      std::string v = n.asString();
      if (std::find(f.choices.begin(), f.choices.end(), v) == f.choices.end()) {
        std::string list;
        for (const std::string& c : f.choices) list += (list.empty() ? "" : ", ") + c;
        return wrong("expected one of " + list + ", got \"" + v + "\"");
      }
      return v;
    }
    case FieldType::Vec2:
    case FieldType::Vec3:
    case FieldType::Color: {
      // A colour needs three components and may have a fourth; the vectors need their exact
      // length.
      const size_t want = f.type == FieldType::Vec2 ? 2 : 3;
      const bool colour = f.type == FieldType::Color;
      if (!n.isArray() || !(n.size() == want || (colour && n.size() == 4)))
        return wrong(std::string("expected ") + fieldTypeName(f.type));
      // The last entry is the alpha used when a colour has three components: [1, 0.5, 0] becomes
      // (1, 0.5, 0, 1).
      double c[4] = {0, 0, 0, 1};
      for (size_t i = 0; i < n.size(); ++i) {
        const Node e = n.at(i);
        if (!e.isNumber()) return wrong(std::string("expected ") + fieldTypeName(f.type) + " of numbers");
        c[i] = e.asNumber();
        // Colours have this fixed range and ignore any limits on the field.
        if (colour && !(c[i] >= 0.0 && c[i] <= 1.0)) return wrong("colour components must be 0 to 1");
        if (!colour && ranged && !inRange(f, c[i]))
          return wrong("every component must be " + rangeText(f) + ", got " + formatNumber(c[i]));
        // Matters for vectors without limits; the two checks above already refuse a value that is
        // not finite.
        if (!std::isfinite(c[i])) return wrong("components must be finite numbers");
      }
      if (f.type == FieldType::Vec2) return glm::vec2(c[0], c[1]);
      if (f.type == FieldType::Vec3) return glm::vec3(c[0], c[1], c[2]);
      return glm::vec4(c[0], c[1], c[2], c[3]);
    }
    case FieldType::Integers:
      return readList<int64_t>(f, FieldType::Integer, n, problems);
    case FieldType::Vec3s:
      return readList<glm::vec3>(f, FieldType::Vec3, n, problems);
  }
  return std::nullopt;
}

// Problems with the type end the read at once, since no field can be checked without a definition.
// After that every key and field is visited even when one is bad, so a single run lists all the
// faulty fields of a record.
std::optional<Record> readRecord(const Node& n, size_t index, const RecordSchema& schema, Problems& problems) {
  if (!n.isObject()) {
    problems.add(errorAt(n, "expected a record: an object with a \"type\""));
    return std::nullopt;
  }
  const std::optional<Node> typeNode = n.member("type");
  if (!typeNode) {
    // There is no node for an absent member, so the message combines the path it would have, such
    // as "records[3].type", with the line of the record.
    problems.add(errorAt(n.source(), n.childPath("type"), n.line(), "missing"));
    return std::nullopt;
  }
  if (!typeNode->isString()) {
    problems.add(errorAt(*typeNode, "expected text"));
    return std::nullopt;
  }
  const RecordDef* def = schema.find(typeNode->asString());
  if (def == nullptr) {
    problems.add(errorAt(*typeNode, "unknown record type '" + typeNode->asString() + "'"));
    return std::nullopt;
  }
  Record r;
  r.type = def->type;
  r.index = index;
  r.path = n.path();
  r.line = n.line();
  bool ok = true;
  // Looks for keys the definition does not know, which catches a misspelt optional field that
  // would otherwise quietly take its default.
  for (const std::string& key : n.keys()) {
    if (key == "type") continue;
    if (def->field(key) == nullptr) {
      problems.add(errorAt(*n.member(key), "unknown field of a " + def->type + " record"));
      ok = false;
    }
  }
  for (const FieldDef& f : def->fields) {
    const std::optional<Node> v = n.member(f.name);
    if (!v) {
      if (f.required) {
        problems.add(errorAt(n.source(), n.childPath(f.name), n.line(), "missing (a " + def->type + " needs it)"));
        ok = false;
      }
      // The default goes into `values` but not into `given` or `lines`, so has() stays false and
      // lineOf() gives the record's line.
      r.values[f.name] = f.defaultValue;
      continue;
    }
    std::optional<FieldValue> value = readField(f, *v, problems);
    if (!value) {
      ok = false;
      continue;
    }
    r.values[f.name] = std::move(*value);
    r.given.push_back(f.name);
    r.lines[f.name] = v->line();
  }
  // Decided only here, after all the fields have had the chance to report.
  if (!ok) return std::nullopt;
  return r;
}

}  // namespace

// Integer fields can be read as numbers too. The reverse does not hold: integer() on a number
// field gives 0.
double Record::number(std::string_view field) const {
  if (const double* d = valueOf<double>(*this, field)) return *d;
  if (const int64_t* i = valueOf<int64_t>(*this, field)) return static_cast<double>(*i);
  return 0.0;
}
int Record::integer(std::string_view field) const {
  if (const int64_t* i = valueOf<int64_t>(*this, field)) return static_cast<int>(*i);
  return 0;
}
bool Record::boolean(std::string_view field) const {
  const bool* b = valueOf<bool>(*this, field);
  return b != nullptr && *b;
}
const std::string& Record::text(std::string_view field) const {
  // Static because the accessor returns a reference, which has to outlive the call when there is
  // no value to point to.
  static const std::string kEmpty;
  const std::string* s = valueOf<std::string>(*this, field);
  return s != nullptr ? *s : kEmpty;
}
glm::vec2 Record::vec2(std::string_view field) const {
  const glm::vec2* v = valueOf<glm::vec2>(*this, field);
  return v != nullptr ? *v : glm::vec2(0.0f);
}
glm::vec3 Record::vec3(std::string_view field) const {
  const glm::vec3* v = valueOf<glm::vec3>(*this, field);
  return v != nullptr ? *v : glm::vec3(0.0f);
}
glm::vec4 Record::color(std::string_view field) const {
  const glm::vec4* v = valueOf<glm::vec4>(*this, field);
  // The fallback is opaque white, unlike the zeros of the vector accessors.
  return v != nullptr ? *v : glm::vec4(1.0f);
}

std::vector<int> Record::integers(std::string_view field) const {
  std::vector<int> out;
  if (const auto* v = valueOf<std::vector<int64_t>>(*this, field))
    for (const int64_t i : *v) out.push_back(static_cast<int>(i));
  return out;
}
const std::vector<glm::vec3>& Record::vec3s(std::string_view field) const {
  static const std::vector<glm::vec3> kEmpty;
  const auto* v = valueOf<std::vector<glm::vec3>>(*this, field);
  return v != nullptr ? *v : kEmpty;
}

// A type that is already known keeps its first definition, and the new one is dropped.
bool RecordSchema::add(RecordDef def) {
  if (find(def.type) != nullptr) return false;
  types_.push_back(std::move(def));
  return true;
}

const RecordDef* RecordSchema::find(std::string_view type) const {
  for (const RecordDef& s : types_)
    if (s.type == type) return &s;
  return nullptr;
}

std::vector<Record> readRecords(const Node& list, const RecordSchema& schema, Problems& problems) {
  std::vector<Record> out;
  if (!list.isArray()) {
    problems.add(errorAt(list, "expected a list of records"));
    return out;
  }
  // The index passed on is the place in the data, not in the result: if the second of three
  // records is bad, the result holds indexes 0 and 2.
  for (size_t i = 0; i < list.size(); ++i)
    if (std::optional<Record> r = readRecord(list.at(i), i, schema, problems)) out.push_back(std::move(*r));

  // Names are unique; references name a record of a type they accept.
  std::map<std::string, const Record*, std::less<>> named;
  // The map points into `out`, so nothing may be added to or removed from `out` from here on. All
  // record types share one set of names, because a reference gives only a name. The look-up of the
  // definition cannot be null, as readRecord took r.type from this schema.
  for (const Record& r : out) {
    for (const FieldDef& f : schema.find(r.type)->fields) {
      if (f.type != FieldType::Name || !r.has(f.name)) continue;
      const std::string& n = r.text(f.name);
      // emplace leaves the first holder in place, so a third use of a name is also reported
      // against the first.
      if (const auto [it, fresh] = named.emplace(n, &r); !fresh)
        problems.add(errorAt(list.source(), r.fieldPath(f.name), r.lineOf(f.name),
                             "the name '" + n + "' is already used by " + it->second->path));
    }
  }
  // A second pass, once all names are known. Only records that were read count as named, so a
  // reference to one dropped for a bad field is reported here as well.
  for (const Record& r : out) {
    for (const FieldDef& f : schema.find(r.type)->fields) {
      if (f.type != FieldType::Ref || !r.has(f.name)) continue;
      const std::string& target = r.text(f.name);
      const auto it = named.find(target);
      if (it == named.end()) {
        problems.add(
            errorAt(list.source(), r.fieldPath(f.name), r.lineOf(f.name), "no record is named '" + target + "'"));
      } else if (!f.refTypes.empty() &&
                 std::find(f.refTypes.begin(), f.refTypes.end(), it->second->type) == f.refTypes.end()) {
        // The message names just the first accepted type, even when the field accepts several.
        problems.add(errorAt(list.source(), r.fieldPath(f.name), r.lineOf(f.name),
                             "'" + target + "' is a " + it->second->type + ", not a " + f.refTypes.front()));
      }
    }
  }
  for (const RecordDef& s : schema.types()) {
    const auto count =
        static_cast<int>(std::count_if(out.begin(), out.end(), [&](const Record& r) { return r.type == s.type; }));
    if (count < s.minCount)
      problems.add(errorAt(list.source(), list.path(), 0,
                           "needs " + std::string(s.minCount == 1 ? "a" : std::to_string(s.minCount)) + " " + s.type +
                               " record" + (s.minCount == 1 ? "" : "s")));
    // A negative maximum means no limit.
    if (s.maxCount >= 0 && count > s.maxCount)
      problems.add(errorAt(list.source(), list.path(), 0,
                           "has " + std::to_string(count) + " " + s.type + " records; at most " +
                               std::to_string(s.maxCount) + " allowed"));
  }
  // Records with a name, reference or count problem are still in the result, so a caller has to
  // look at `problems` to know whether the data is good.
  return out;
}

std::vector<Record> readRecordFile(const Node& root, const RecordSchema& schema, Problems& problems,
                                   const std::vector<std::string>& allowedTop) {
  if (!root.isObject()) {
    problems.add(errorAt(root, "expected an object with a \"records\" list"));
    return {};
  }
  // Unknown keys are reported without stopping, so the records are still read and checked. Keys in
  // `allowedTop` are only tolerated here; reading them is left to the caller.
  for (const std::string& key : root.keys())
    if (key != "records" && std::find(allowedTop.begin(), allowedTop.end(), key) == allowedTop.end())
      problems.add(errorAt(*root.member(key), "unknown field"));
  const std::optional<Node> list = root.member("records");
  if (!list) {
    problems.add(errorAt(root.source(), "records", 0, "missing"));
    return {};
  }
  return readRecords(*list, schema, problems);
}

}  // namespace engine::data
