// Runs the built `quorvane` executable (QUORVANE_BIN, set by the test suite's build) and reads its reports.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>
#include <nlohmann/json.hpp>

namespace qvtest {

struct Output {
  int code = -1;
  std::string text;  // stdout and stderr together
};

// `env` goes before the executable, as in "env -u DISPLAY".
inline Output runQuorvane(const std::string& args, const std::string& env = "") {
  const std::string cmd = env + (env.empty() ? "" : " ") + std::string(QUORVANE_BIN) + " " + args + " 2>&1";
  Output out;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.text.append(buf.data(), n);
  const int status = pclose(pipe);
  out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// The report's entry for the visible widget at `path`, or nullptr.
inline const nlohmann::json* widget(const nlohmann::json& report, const std::string& path) {
  for (const auto& w : report["widgets"])
    if (w["path"] == path) return &w;
  return nullptr;
}

}  // namespace qvtest
