// The gameplay scene (build index 2).
#include "app/scenes.h"
#include "platform/engine/core/world.h"

namespace app {

void buildGameplay(engine::Scene& scene) { scene.createObject("Gameplay"); }

}  // namespace app
