// The data folder's lock: flock on a small file that names the holder.
#include "platform/engine/store/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>

namespace engine {
namespace {

// The holder's process id as written in the lock file, or empty.
std::string holderOf(int fd) {
  char buf[32] = {};
  const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return {};
  long pid = 0;
  const auto [ptr, ec] = std::from_chars(buf, buf + n, pid);
  if (ec != std::errc() || pid <= 0 || (ptr != buf + n && *ptr != '\n')) return {};
  return std::to_string(pid);
}

}  // namespace

FolderLock::Result FolderLock::acquire(const std::filesystem::path& folder, const std::string& fileName) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) {
    return {nullptr, "cannot create the data folder " + folder.string() + (ec ? ": " + ec.message() : ""), false};
  }
  const fs::path file = folder / fileName;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return {nullptr, "cannot open the lock file " + file.string() + ": " + std::strerror(errno), false};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      const std::string pid = holderOf(fd);
      ::close(fd);
      return {nullptr,
              folder.string() + " is in use by another running game" + (pid.empty() ? "" : " (process " + pid + ")"),
              true};
    }
    ::close(fd);
    return {nullptr, "cannot lock " + file.string() + ": " + std::strerror(err), false};
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // The id is only for messages; a lock whose file cannot be written still locks.
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  return {std::unique_ptr<FolderLock>(new FolderLock(fd, file)), {}, false};
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
