// What a run's report says about the match in the gameplay scene: the end panel reached, the kills and, in
// survival, the wave reached.
#pragma once

#include <optional>
#include <string>

namespace app {

struct MatchSummary {
  bool inMatch = false;              // a mode controller runs
  bool survival = false;             // it is the survival controller
  std::optional<std::string> panel;  // "completed" or "failed" once an end panel is up
  int wave = 0;                      // survival: the wave reached (0 before the first)
  int kills = 0;                     // the kills counted (the mission's, or survival's)
};

MatchSummary matchSummary();

}  // namespace app
