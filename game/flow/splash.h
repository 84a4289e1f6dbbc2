// The splash scene's component: asks for the banner, then loads the main menu 2 s of game time later.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"

namespace game {

class splash : public engine::Component {
  QV_COMPONENT(splash)
 public:
  engine::Routine SplashRoutine();
  // The running routine, for callers that inspect it.
  engine::RoutineHandle routine;

 protected:
  void start() override;
};

}  // namespace game
