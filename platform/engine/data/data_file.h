// The engine's one reader of data files: JSON with // and /* */ comments, read into a tree of nodes that know
// their path in the document ("records[3].position") and, where the text shows it, their line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::data {

class Document;

// A value in a parsed document. Cheap to copy; valid while its document lives.
class Node {
 public:
  bool isObject() const;
  bool isArray() const;
  bool isString() const;
  bool isNumber() const;   // integer or not
  bool isInteger() const;  // a number written without a fraction or exponent
  bool isBool() const;
  bool isNull() const;

  // Arrays and objects: the number of elements or members.
  size_t size() const;
  // Array element `i` (< size()).
  Node at(size_t i) const;
  // Object member `key`, if there is one.
  std::optional<Node> member(std::string_view key) const;
  // Object member names in document order.
  std::vector<std::string> keys() const;

  std::string asString() const;  // "" when not a string
  double asNumber() const;       // 0 when not a number
  int64_t asInteger() const;     // 0 when not an integer
  bool asBool() const;           // false when not a boolean

  // Where the node is: its path from the root ("" for the root), its line (1-based; 0 when unknown) and the
  // document's source name.
  const std::string& path() const { return path_; }
  int line() const;
  const std::string& source() const;

  // The path of member `key` / element `i` of this node, for messages about fields that are absent.
  std::string childPath(std::string_view key) const;
  std::string elementPath(size_t i) const;

 private:
  friend class Document;
  Node(const Document* doc, const void* value, std::string path) : doc_(doc), value_(value), path_(std::move(path)) {}
  const Document* doc_ = nullptr;
  const void* value_ = nullptr;
  std::string path_;
};

struct ParseResult {
  std::shared_ptr<const Document> doc;  // empty on failure
  std::string error;                    // "source: invalid JSON at line L: ..." on failure
  explicit operator bool() const { return doc != nullptr; }
  Node root() const;
};

// Documents nested deeper than this are refused (a guard for hand-made or damaged files).
inline constexpr int kMaxDepth = 64;
// Largest data file read; a level file is a few kilobytes.
inline constexpr size_t kMaxFileBytes = 16 << 20;

// Parses `text`; `source` names it in messages (usually the file's path).
ParseResult parse(std::string_view text, std::string_view source);
// Reads and parses a file. A missing or unreadable file is an error that names it.
ParseResult readFile(const std::filesystem::path& file);
// The whole file as bytes, or nullopt with `error` set.
std::optional<std::string> readText(const std::filesystem::path& file, std::string& error);

// An error about a node: "source: path: message (line L)"; the path and line parts drop out when unknown.
std::string errorAt(const Node& node, std::string_view message);
std::string errorAt(std::string_view source, std::string_view path, int line, std::string_view message);

}  // namespace engine::data
