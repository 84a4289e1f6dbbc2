// The match's lines of the run report, read off the running mode controller.
#include "app/match_report.h"

#include "game/flow/level_manager.h"
#include "game/flow/survival_mode_manager.h"

namespace app {

// Reads the match off whichever mode controller is alive, asking survival before the mission, and
// leaves the defaults when there is neither.
MatchSummary matchSummary() {
  MatchSummary out;
  if (const game::SurvivalModeManager* s = game::SurvivalModeManager::m_instance.get()) {
    out.inMatch = true;
    out.survival = true;
    out.wave = s->m_wavesStarted;
    out.kills = s->TotalKilled;
    if (s->m_state == game::SurvivalState::Failed) out.panel = "failed";
    if (s->m_state == game::SurvivalState::Completed) out.panel = "completed";
  } else if (const game::LevelManager* m = game::LevelManager::m_instance.get()) {
    out.inMatch = true;
    // A mission sets no wave, which stays 0; the panel stays empty until the state is Failed or
    // Completed.
    out.kills = m->m_killed;
    if (m->m_state == game::MissionState::Failed) out.panel = "failed";
    if (m->m_state == game::MissionState::Completed) out.panel = "completed";
  }
  return out;
}

}  // namespace app
