// Cache entries: "QVCF", format version, key, payload size, payload checksum, payload (little-endian).
#include "platform/engine/base/file_cache.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace engine {
namespace {

// Stores each payload in its own file, at a path built from the folder, the kind and the key in
// hex. write() puts a 32-byte header before the payload, renames the finished file into place and
// then prunes that kind's folder; read() checks every header field against the file before it
// returns the payload. The layout is written in one function and parsed in the other, so a change
// to it must be made in both and needs a new kFormatVersion, which turns older entries into
// misses.
constexpr uint32_t kMagic = 0x46435651;  // "QVCF" read as little-endian bytes
constexpr uint32_t kFormatVersion = 1;
constexpr size_t kHeaderSize = 4 + 4 + 8 + 8 + 8;

// Shifts bytes out one by one, so the file layout does not depend on the byte order of the
// machine.
void putU64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint64_t getU64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}

// Zero-padded to a fixed width, so key 255 becomes 00000000000000ff.
std::string hex16(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Oldest entries beyond the limit go, and temporary files a crashed writer left over an hour ago.
void prune(const std::filesystem::path& dir) {
  std::error_code ec;
  struct Entry {
    std::filesystem::path path;
    std::filesystem::file_time_type time;
  };
  std::vector<Entry> entries;
  const auto now = std::filesystem::file_time_type::clock::now();
  // The calls in the body share `ec` with the loop condition, but increment(ec) sets it afresh
  // before the next test. A file that vanishes or cannot be examined is therefore skipped, and
  // only a failure to walk the folder ends the loop.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::filesystem::file_time_type t = it->last_write_time(ec);
    if (ec) continue;
    const std::string name = it->path().filename().string();
    // Temporary names end in ".tmp", the process id and a counter. They do not count towards the
    // limit, and a recent one is left alone because its writer may still be busy.
    if (name.find(".tmp") != std::string::npos) {
      if (now - t > std::chrono::hours(1)) std::filesystem::remove(it->path(), ec);
      continue;
    }
    if (it->path().extension() == ".bin") entries.push_back({it->path(), t});
  }
  if (entries.size() <= FileCache::kMaxEntriesPerKind) return;
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
  // Written as a sum because the difference would wrap below zero for unsigned sizes. With 66
  // entries and a limit of 64, it removes indexes 0 and 1, the two oldest by write time.
  for (size_t i = 0; i + FileCache::kMaxEntriesPerKind < entries.size(); ++i)
    std::filesystem::remove(entries[i].path, ec);
}

}  // namespace

ContentHash& ContentHash::bytes(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    h_ ^= p[i];
    h_ *= 1099511628211ull;
  }
  return *this;
}

ContentHash& ContentHash::text(std::string_view s) {
  value(s.size());
  return bytes(s.data(), s.size());
}

uint64_t fnv1a64(std::span<const uint8_t> bytes) { return ContentHash().bytes(bytes.data(), bytes.size()).digest(); }

std::filesystem::path FileCache::entryPath(std::string_view kind, uint64_t key) const {
  return folder_ / std::filesystem::path(kind) / (hex16(key) + ".bin");
}

std::optional<std::vector<uint8_t>> FileCache::read(std::string_view kind, uint64_t key) const {
  if (!enabled()) return std::nullopt;
  const std::filesystem::path path = entryPath(kind, key);
  std::error_code ec;
  // Only a regular file: a FIFO or a device in its place must not block or flood the reader.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  // The lower bound keeps the header reads below inside the buffer and stops size - kHeaderSize
  // from wrapping; the upper bound limits the allocation that follows.
  if (ec || size < kHeaderSize || size > kHeaderSize + kMaxPayloadBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  const uint8_t* p = bytes.data();
  // The first eight bytes are loaded as one little-endian number, so the magic is its low half and
  // the version its high half, just as write() packs them.
  const uint32_t magic = static_cast<uint32_t>(getU64(p) & 0xffffffffu);
  const uint32_t version = static_cast<uint32_t>(getU64(p) >> 32);
  if (magic != kMagic || version != kFormatVersion || getU64(p + 8) != key) return std::nullopt;
  if (getU64(p + 16) != size - kHeaderSize) return std::nullopt;
  const std::span<const uint8_t> payload(p + kHeaderSize, bytes.size() - kHeaderSize);
  if (fnv1a64(payload) != getU64(p + 24)) return std::nullopt;
  // Drops the header in place. An entry with an empty payload returns an empty vector, which
  // differs from the nullopt of a miss.
  bytes.erase(bytes.begin(), bytes.begin() + kHeaderSize);
  return bytes;
}

bool FileCache::write(std::string_view kind, uint64_t key, std::span<const uint8_t> payload) const {
  // Uses the same cap as read(), so no entry is stored that read() would refuse for its size.
  if (!enabled() || payload.size() > kMaxPayloadBytes) return false;
  const std::filesystem::path path = entryPath(kind, key);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return false;
  static std::atomic<uint64_t> counter{0};
  // The temporary file sits beside its target because a rename is atomic only within one file
  // system. The process id and the counter keep simultaneous writers of the same key from sharing
  // it.
  std::filesystem::path temp = path;
  temp += ".tmp" + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
  uint8_t header[kHeaderSize];
  putU64(header, static_cast<uint64_t>(kMagic) | static_cast<uint64_t>(kFormatVersion) << 32);
  putU64(header + 8, key);
  putU64(header + 16, payload.size());
  putU64(header + 24, fnv1a64(payload));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header), kHeaderSize);
    out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
    // Closed before the check, because buffered bytes may reach the disk only now and a full disk
    // would show up here.
    out.close();
    if (!out) {
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  prune(path.parent_path());
  return true;
}

FileCache& FileCache::process() {
  static FileCache cache;
  return cache;
}

std::filesystem::path defaultCacheFolder() {
  // A relative path is passed over and the next source is tried.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg == '/')
    return std::filesystem::path(xdg) / "quorvane";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
    return std::filesystem::path(home) / ".cache" / "quorvane";
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr && *pw->pw_dir == '/')
    return std::filesystem::path(pw->pw_dir) / ".cache" / "quorvane";
  return {};  // no cache rather than one in whatever the working folder is
}

}  // namespace engine
