// Hands an address to the desktop's browser: a child process started without a shell.
#pragma once

#include <string>

namespace desktop {

// Starts `program` (looked up on PATH) with `url` as its one argument, through posix_spawn: no
// shell ever sees the address, so quotes, `$(...)`, `;` and the like stay plain characters. The
// child runs in its own session with standard input on /dev/null and is reaped off the main thread,
// so it is never waited for and leaves no zombie. False (with an error line) when the process cannot
// be started, for example when `program` is not on PATH.
bool launchUrl(const std::string& url, const std::string& program = "xdg-open");

}  // namespace desktop
