// Runs the built `quorvane` executable (QUORVANE_BIN, set by the test suite's build) and reads its reports.
#pragma once

#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <nlohmann/json.hpp>

namespace qvtest {

struct Output {
  int code = -1;
  std::string text;  // stdout and stderr together
};

// A new, empty folder under the temp folder. Test runs from other build trees on the same machine share the temp
// folder, so a fixed name would let two runs use (and spoil) one data folder.
inline std::filesystem::path freshTempFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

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

// A run that writes a report: the run's output, and the report read back (an empty object when the run wrote
// none, or wrote one that does not parse; a test then fails on what it looks for, with the run's output).
struct Run {
  Output out;
  nlohmann::json report = nlohmann::json::object();
};

// A report file read back; an empty object when it is missing or does not parse.
inline nlohmann::json readReport(const std::filesystem::path& report) {
  std::ifstream in(report);
  if (!in) return nlohmann::json::object();
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  return j.is_discarded() ? nlohmann::json::object() : j;
}

// `quorvane <args> --report <report>`, with any earlier file at `report` removed first so a run that writes
// none is never mistaken for one that did.
inline Run runWithReport(const std::string& args, const std::filesystem::path& report) {
  std::error_code ec;
  std::filesystem::remove(report, ec);
  Run r;
  r.out = runQuorvane(args + " --report " + report.string());
  r.report = readReport(report);
  return r;
}

// The report's entry for the visible widget at `path`, or nullptr.
inline const nlohmann::json* widget(const nlohmann::json& report, const std::string& path) {
  for (const auto& w : report["widgets"])
    if (w["path"] == path) return &w;
  return nullptr;
}

}  // namespace qvtest
