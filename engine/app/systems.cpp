/*
 * Connects the physics steps to the game world's fixed updates.
 */
#include "engine/app/systems.h"


namespace lw {

PhysicsSystem::PhysicsSystem(World& world, const PhysicsSettings& settings) : physics_(settings) {
  // The hook keeps a reference, so the world must outlive its use here.
  physics_.setFixedUpdateHook([&world] { world.fixedUpdate(); });
}

}  // namespace lw
