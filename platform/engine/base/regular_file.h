// Reading a whole file that the user names: only a regular file (a FIFO without a writer would block for ever,
// /dev/zero would never end) and only up to a size cap. Opened without blocking, then checked on the descriptor.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

enum class FileProblem {
  None,
  Missing,     // no such file
  CannotOpen,  // no permission, or another reason the open failed (see `detail`)
  Folder,
  NotRegular,  // a FIFO, a device, a socket
  TooLarge,    // more than the cap
  ReadError,   // the read failed part way (see `detail`)
};

struct FileRead {
  FileProblem problem = FileProblem::None;
  std::string text;    // the bytes, when problem is None
  std::string detail;  // strerror of the failure, when there is one
};

FileRead readRegularFile(const std::filesystem::path& file, size_t maxBytes);

}  // namespace engine
