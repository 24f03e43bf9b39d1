#pragma once
#include <memory>

#include "engine/physics/PhysicsBackend.h"

namespace engine::bullet {

// The Bullet simulation, for a PhysicsWorld.
std::unique_ptr<PhysicsBackend> CreatePhysics();

}  // namespace engine::bullet
