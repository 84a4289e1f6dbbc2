// One game per data folder: an advisory lock on a file in the folder, held while the game runs and released
// by the kernel however the process ends (a killed game leaves no stale lock behind).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class FolderLock {
 public:
  struct Result {
    std::unique_ptr<FolderLock> lock;  // null on failure
    std::string error;                 // one line naming the folder and, when known, the holder's process id
    bool heldByOther = false;          // the failure is another process holding the lock
  };

  // Creates the folder if needed and takes the lock on `<folder>/<fileName>` without waiting; the file
  // then holds this process's id, for the message another process gets.
  static Result acquire(const std::filesystem::path& folder, const std::string& fileName = "quorvane.lock");

  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  FolderLock(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::filesystem::path path_;
};

}  // namespace engine
