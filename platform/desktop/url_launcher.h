// Hands an address to the desktop's browser: a detached child process, no shell.
#pragma once

#include <string>

namespace desktop {

// Starts `program` (looked up on PATH) with `url` as its one argument, detached so it is never
// waited for and leaves no zombie. False (with an error line) when the process cannot be started;
// a program missing from PATH only shows as an error line from the child.
bool launchUrl(const std::string& url, const std::string& program = "xdg-open");

}  // namespace desktop
