// Derived data kept between runs (baked navigation meshes, synthesised sounds), in files named by a hash of
// everything they are made from: a changed input or a changed maker simply misses. Every failure (no folder, an
// unwritable folder, a missing, damaged or foreign file) is a miss, and the caller makes the data again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// 64-bit FNV-1a over whatever it is fed; feed it every input the result depends on.
class ContentHash {
 public:
  ContentHash& bytes(const void* data, size_t size);
  template <class T>
  requires std::is_trivially_copyable_v<T> ContentHash& value(const T& v) { return bytes(&v, sizeof v); }
  template <class T>
  requires std::is_trivially_copyable_v<T> ContentHash& values(std::span<const T> v) {
    value(v.size());
    return bytes(v.data(), v.size_bytes());
  }
  // Its length first, so that ("ab", "c") and ("a", "bc") differ.
  ContentHash& text(std::string_view s);
  uint64_t digest() const { return h_; }

 private:
  uint64_t h_ = 14695981039346656037ull;
};

uint64_t fnv1a64(std::span<const uint8_t> bytes);

class FileCache {
 public:
  // Without a folder every read misses and nothing is written.
  FileCache() = default;
  explicit FileCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

  bool enabled() const { return !folder_.empty(); }
  const std::filesystem::path& folder() const { return folder_; }
  void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

  // The payload stored for `key` under `kind` (a short fixed name such as "nav"), or nothing when there is
  // none or the file is not a whole, unaltered entry for this key.
  std::optional<std::vector<uint8_t>> read(std::string_view kind, uint64_t key) const;
  // Stores the payload through a temporary file renamed into place, so a reader never sees half an entry.
  // False when it cannot be written; the caller carries on without the cache. Beyond kMaxEntriesPerKind
  // entries of a kind the oldest are removed.
  bool write(std::string_view kind, uint64_t key, std::span<const uint8_t> payload) const;
  std::filesystem::path entryPath(std::string_view kind, uint64_t key) const;

  static constexpr size_t kMaxEntriesPerKind = 64;
  static constexpr uint64_t kMaxPayloadBytes = 64ull << 20;

  // The process's cache; off until the application gives it a folder.
  static FileCache& process();

 private:
  std::filesystem::path folder_;
};

// `$XDG_CACHE_HOME/quorvane` when that is an absolute path, else `~/.cache/quorvane` (HOME, or the password
// database's home folder); empty, so no cache, when neither gives an absolute path.
std::filesystem::path defaultCacheFolder();

}  // namespace engine
