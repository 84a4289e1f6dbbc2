// The splash scene's component.
#include "game/flow/splash.h"

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"

namespace game {

const engine::MethodTable& splash::staticMethods() {
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods()).routine("SplashRoutine", &splash::SplashRoutine);
  return t;
}

void splash::start() {
  engine::log("Show Bnr");
  // Started by its registered name, so the string must match the one in staticMethods.
  routine = startRoutine("SplashRoutine");
}

engine::Routine splash::SplashRoutine() {
  // Suspends only this routine; the scene keeps running until the load below.
  co_await engine::waitSeconds(2.0f);
  world().scenes().load("MainMenu");
}

}  // namespace game
