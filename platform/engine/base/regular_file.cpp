// Reading a regular file up to a cap.
#include "platform/engine/base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

// Opens the file, checks its type and size on the open descriptor, then reads to the end in
// blocks; each failure sets `problem` and still reaches the shared close and cleanup, except a
// failed open, which returns at once.
FileRead readRegularFile(const std::filesystem::path& file, size_t maxBytes) {
  FileRead out;
  // O_NONBLOCK lets the open of a FIFO without a writer return, so the type check can reject it.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    out.problem = errno == ENOENT ? FileProblem::Missing : FileProblem::CannotOpen;
    out.detail = std::strerror(errno);
    return out;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    out.problem = FileProblem::CannotOpen;
    out.detail = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    out.problem = FileProblem::Folder;
  } else if (!S_ISREG(st.st_mode)) {
    out.problem = FileProblem::NotRegular;
  } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    out.problem = FileProblem::TooLarge;
  } else {
    char buf[8192];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out.problem = FileProblem::ReadError;
        out.detail = std::strerror(errno);
        break;
      }
      if (n == 0) break;
      out.text.append(buf, static_cast<size_t>(n));
      // The file may grow while it is read.
      if (out.text.size() > maxBytes) {
        out.problem = FileProblem::TooLarge;
        break;
      }
    }
  }
  ::close(fd);
  // A late failure leaves bytes already read; they are dropped so that no caller takes a partial
  // text for the file.
  if (out.problem != FileProblem::None) out.text.clear();
  return out;
}

}  // namespace engine
