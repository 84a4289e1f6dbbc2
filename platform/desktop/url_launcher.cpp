// Double fork and exec: the grandchild runs the browser launcher and is adopted by init.
#include "platform/desktop/url_launcher.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/base/log.h"

namespace desktop {

bool launchUrl(const std::string& url, const std::string& program) {
  if (url.empty() || program.empty()) {
    engine::logError("launchUrl: empty address or program");
    return false;
  }
  // Everything the children need is prepared before fork: only async-signal-safe calls after it.
  std::string prog = program;
  std::string arg = url;
  char* argv[] = {prog.data(), arg.data(), nullptr};

  const pid_t child = fork();
  if (child < 0) {
    engine::logError(std::string("launchUrl: fork failed: ") + std::strerror(errno));
    return false;
  }
  if (child == 0) {
    setsid();
    const pid_t grandchild = fork();
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, STDIN_FILENO);
      if (devnull > STDERR_FILENO) close(devnull);
    }
    execvp(argv[0], argv);
    static const char kMsg[] = "launchUrl: could not run the browser launcher\n";
    [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, kMsg, sizeof kMsg - 1);
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    engine::logError("launchUrl: could not start " + program);
    return false;
  }
  return true;
}

}  // namespace desktop
