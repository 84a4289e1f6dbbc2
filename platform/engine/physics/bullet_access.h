// Direct access to the Bullet world behind a PhysicsWorld, for benchmarks and tests that compare against Bullet itself.
#pragma once

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include "platform/engine/physics/physics_world.h"

namespace engine::physics {

// Queries made here bypass layer and trigger filtering; do not add or remove objects behind the world's back.
btDiscreteDynamicsWorld& bulletWorld(PhysicsWorld& world);

}  // namespace engine::physics
