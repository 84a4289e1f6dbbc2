// The data-file reader: nlohmann-json with comments for the values, and a light scan of the text for the line of
// every value, which nlohmann does not keep.
#include "platform/engine/data/data_file.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/engine/base/regular_file.h"
#include "platform/engine/base/short_text.h"

namespace engine::data {

// Members stay in the order the text has them.
using Json = nlohmann::ordered_json;

class Document {
 public:
  Json root;
  std::string source;
  std::unordered_map<std::string, int> lines;  // path -> 1-based line

  Node node(const Json& value, std::string path) const { return Node(this, &value, std::move(path)); }
};

namespace {

const Json& json(const void* v) { return *static_cast<const Json*>(v); }

std::string joinKey(const std::string& parent, std::string_view key) {
  return parent.empty() ? std::string(key) : parent + "." + std::string(key);
}
std::string joinIndex(const std::string& parent, size_t i) { return parent + "[" + std::to_string(i) + "]"; }

// Walks the text as JSON with comments, noting the line where each value (or an object member's key) starts.
// It never fails: on text that is not JSON it notes what it can; nlohmann decides whether the text is valid.
struct LineScan {
  std::unordered_map<std::string, int> lines;
  int maxDepth = 0;

  struct Frame {
    bool object = false;
    std::string path;
    size_t index = 0;
    std::string key;
    int keyLine = 0;
    bool expectKey = true;
  };

  void run(std::string_view t) {
    std::vector<Frame> stack;
    int line = 1;
    size_t i = 0;
    const auto valuePath = [&]() -> std::string {
      if (stack.empty()) return {};
      const Frame& f = stack.back();
      return f.object ? joinKey(f.path, f.key) : joinIndex(f.path, f.index);
    };
    const auto noteValue = [&](int at) {
      const bool member = !stack.empty() && stack.back().object;
      lines.try_emplace(valuePath(), member ? stack.back().keyLine : at);
    };
    while (i < t.size()) {
      const char c = t[i];
      if (c == '\n') {
        ++line;
        ++i;
      } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
        while (i < t.size() && t[i] != '\n') ++i;
      } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
        i += 2;
        while (i < t.size() && !(t[i] == '*' && i + 1 < t.size() && t[i + 1] == '/')) {
          if (t[i] == '\n') ++line;
          ++i;
        }
        i += 2;
      } else if (c == '"') {
        const int at = line;
        std::string text;
        ++i;
        while (i < t.size() && t[i] != '"') {
          if (t[i] == '\\' && i + 1 < t.size()) ++i;
          if (t[i] == '\n') ++line;
          text += t[i++];
        }
        ++i;
        if (!stack.empty() && stack.back().object && stack.back().expectKey) {
          stack.back().key = std::move(text);
          stack.back().keyLine = at;
        } else {
          noteValue(at);
        }
      } else if (c == ':') {
        if (!stack.empty() && stack.back().object) stack.back().expectKey = false;
        ++i;
      } else if (c == ',') {
        if (!stack.empty()) {
          if (stack.back().object)
            stack.back().expectKey = true;
          else
            ++stack.back().index;
        }
        ++i;
      } else if (c == '{' || c == '[') {
        noteValue(line);
        Frame f;
        f.object = c == '{';
        f.path = valuePath();
        stack.push_back(std::move(f));
        maxDepth = std::max(maxDepth, static_cast<int>(stack.size()));
        ++i;
      } else if (c == '}' || c == ']') {
        if (!stack.empty()) stack.pop_back();
        ++i;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
      } else {
        noteValue(line);
        // The first byte always goes, so a stray '/' that starts no comment cannot stall the scan.
        ++i;
        while (i < t.size() && std::string_view(",]}: \t\r\n/").find(t[i]) == std::string_view::npos) ++i;
      }
    }
  }
};

// nlohmann's text starts with its own error id; the rest is what a designer needs, cut short (it can quote a
// whole run-away token).
std::string withoutErrorId(std::string what, bool parseError) {
  if (what.rfind("[json.exception", 0) == 0) {
    // A parse error's own position ("parse error at line 1, column 2: ") goes too; ours names the line.
    const size_t end = parseError ? what.find(": ") : what.find("] ");
    if (end != std::string::npos) what = what.substr(end + 2);
  }
  return oneLine(what, 200);
}

int lineOfByte(std::string_view text, size_t byte) {
  int line = 1;
  for (size_t i = 0; i < text.size() && i + 1 < byte; ++i)
    if (text[i] == '\n') ++line;
  return line;
}

}  // namespace

bool Node::isObject() const { return json(value_).is_object(); }
bool Node::isArray() const { return json(value_).is_array(); }
bool Node::isString() const { return json(value_).is_string(); }
bool Node::isNumber() const { return json(value_).is_number(); }
bool Node::isInteger() const { return json(value_).is_number_integer(); }
bool Node::isBool() const { return json(value_).is_boolean(); }
bool Node::isNull() const { return json(value_).is_null(); }

size_t Node::size() const {
  const Json& j = json(value_);
  return j.is_array() || j.is_object() ? j.size() : 0;
}

Node Node::at(size_t i) const { return doc_->node(json(value_).at(i), elementPath(i)); }

std::optional<Node> Node::member(std::string_view key) const {
  const Json& j = json(value_);
  if (!j.is_object()) return std::nullopt;
  const auto it = j.find(key);
  if (it == j.end()) return std::nullopt;
  return doc_->node(*it, childPath(key));
}

std::vector<std::string> Node::keys() const {
  std::vector<std::string> out;
  const Json& j = json(value_);
  if (!j.is_object()) return out;
  for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
  return out;
}

std::string Node::asString() const { return isString() ? json(value_).get<std::string>() : std::string(); }
double Node::asNumber() const { return isNumber() ? json(value_).get<double>() : 0.0; }
int64_t Node::asInteger() const {
  const Json& j = json(value_);
  if (j.is_number_unsigned()) {
    const auto u = j.get<uint64_t>();
    return u > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(u);
  }
  return j.is_number_integer() ? j.get<int64_t>() : 0;
}
bool Node::asBool() const { return isBool() && json(value_).get<bool>(); }

int Node::line() const {
  const auto it = doc_->lines.find(path_);
  return it == doc_->lines.end() ? 0 : it->second;
}
const std::string& Node::source() const { return doc_->source; }
std::string Node::childPath(std::string_view key) const { return joinKey(path_, key); }
std::string Node::elementPath(size_t i) const { return joinIndex(path_, i); }

Node ParseResult::root() const { return doc->node(doc->root, {}); }

ParseResult parse(std::string_view text, std::string_view source) {
  auto doc = std::make_shared<Document>();
  doc->source = std::string(source);
  LineScan scan;
  scan.run(text);
  if (scan.maxDepth > kMaxDepth)
    return {nullptr, doc->source + ": nested deeper than " + std::to_string(kMaxDepth) + " levels"};
  try {
    doc->root = Json::parse(text.begin(), text.end(), nullptr, true, true);
  } catch (const Json::parse_error& e) {
    return {nullptr, doc->source + ": invalid JSON at line " + std::to_string(lineOfByte(text, e.byte)) + ": " +
                         withoutErrorId(e.what(), true)};
  } catch (const Json::exception& e) {
    // A number too large for a double is an out_of_range error, not a parse error, and has no byte offset.
    return {nullptr, doc->source + ": invalid JSON: " + withoutErrorId(e.what(), false)};
  }
  doc->lines = std::move(scan.lines);
  return {std::move(doc), {}};
}

std::optional<std::string> readText(const std::filesystem::path& file, std::string& error) {
  // Only a regular file, and only up to the cap: a FIFO named as a level file would block for ever and
  // /dev/zero would be read until memory runs out.
  FileRead read = readRegularFile(file, kMaxFileBytes);
  switch (read.problem) {
    case FileProblem::None:
      return std::move(read.text);
    case FileProblem::Missing:
    case FileProblem::CannotOpen:
      error = file.string() + ": cannot open the file";
      break;
    case FileProblem::Folder:
      error = file.string() + ": is a folder, not a data file";
      break;
    case FileProblem::NotRegular:
      error = file.string() + ": is not a regular file";
      break;
    case FileProblem::TooLarge:
      error = file.string() + ": is larger than " + std::to_string(kMaxFileBytes) + " bytes";
      break;
    case FileProblem::ReadError:
      error = file.string() + ": cannot read the file";
      break;
  }
  return std::nullopt;
}

ParseResult readFile(const std::filesystem::path& file) {
  std::string error;
  const std::optional<std::string> text = readText(file, error);
  if (!text) return {nullptr, error};
  return parse(*text, file.string());
}

std::string errorAt(std::string_view source, std::string_view path, int line, std::string_view message) {
  std::string out(source);
  out += ": ";
  if (!path.empty()) {
    out += path;
    out += ": ";
  }
  out += message;
  if (line > 0) out += " (line " + std::to_string(line) + ")";
  return out;
}

std::string errorAt(const Node& node, std::string_view message) {
  return errorAt(node.source(), node.path(), node.line(), message);
}

}  // namespace engine::data
