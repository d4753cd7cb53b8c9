#pragma once
// The engine's standard subsystems: physics stepped in the frame's physics phase, and the
// sound device synced once a frame after drawing.
#include <memory>

#include "engine/app/engine.h"
#include "engine/audio/audio_device.h"
#include "engine/physics/physics_world.h"

namespace lw {

/// Runs the fixed physics steps for the frame's scaled time; inside each step, before the
/// wheels and Bullet, the components' fixedUpdate.
class PhysicsSystem : public EngineSystem {
 public:
  explicit PhysicsSystem(World& world, const PhysicsSettings& settings = {});
  void simulate(float scaledSeconds) override { physics_.simulate(scaledSeconds); }
  PhysicsWorld& physics() { return physics_; }

 private:
  PhysicsWorld physics_;
};

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(const AudioDeviceSettings& settings = {}) : device_(settings) {}
  void endFrame() override { device_.update(); }
  AudioDevice& device() { return device_; }

 private:
  AudioDevice device_;
};

}  // namespace lw
