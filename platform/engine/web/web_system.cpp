// The web system's one step of the frame.
#include "platform/engine/web/web_system.h"

namespace engine {

void WebSystem::onPhysics(World& /*world*/) { client_.handOver(); }

}  // namespace engine
