// Puts back the process-wide state that tests share: a quiet, empty log, the application services (opened
// addresses, quit request, identifier), the settings, a fresh in-memory saved progress, the kit's hooks and the
// random generator at its start-up seed (a test's shots, spreads and fills must not depend on the tests before it).
#pragma once

#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/application.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/store/prefs.h"
#include "platform/kit/hooks.h"

namespace qvtest {

// Call when a fixture starts (and where a test builds a second world in the same process).
inline void resetProcessState() {
  engine::LogSink::setEcho(false);
  engine::LogSink::clear();
  engine::Application::reset();
  engine::Settings::setCurrent(engine::Settings{});
  engine::Prefs::resetInMemory();
  kit::hooks::clear();
  engine::random() = engine::Random();
}

}  // namespace qvtest
