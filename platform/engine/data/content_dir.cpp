// The content folder look-up.
#include "platform/engine/data/content_dir.h"

#include <system_error>
#include <vector>

namespace engine::content {
namespace {

// Keeps the content folder in two function-local statics, the path and a flag that it is settled.
// The first look-up searches and keeps the result; a folder set earlier settles it without a
// search, and an empty path unsettles it again.
std::filesystem::path& chosen() {
  static std::filesystem::path p;
  return p;
}
bool& resolved() {
  static bool r = false;
  return r;
}

std::filesystem::path executableFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

std::vector<std::filesystem::path> searchFolders() {
  std::vector<std::filesystem::path> out;
  if (const std::filesystem::path exe = executableFolder(); !exe.empty()) {
    out.push_back(exe / "content");
    // For an executable in /opt/game/bin this is under /opt/game/share, beside bin.
    out.push_back(exe.parent_path() / "share" / "quorvane" / "content");
  }
#ifdef QV_BUILD_CONTENT_DIR
  out.emplace_back(QV_BUILD_CONTENT_DIR);
#endif
  return out;
}

void setFolder(const std::filesystem::path& folder) {
  chosen() = folder;
  resolved() = !folder.empty();
}

const std::filesystem::path& folder() {
  if (!resolved()) {
    // Set before the search, so finding nothing is remembered too.
    resolved() = true;
    chosen().clear();
    std::error_code ec;
    for (const std::filesystem::path& p : searchFolders()) {
      if (std::filesystem::is_directory(p, ec)) {
        chosen() = p;
        break;
      }
    }
  }
  return chosen();
}

// With no folder found this is `relative` itself, taken from the working directory.
std::filesystem::path file(std::string_view relative) { return folder() / std::filesystem::path(relative); }

}  // namespace engine::content
