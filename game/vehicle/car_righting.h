#pragma once
// Puts a car that cannot drive on back on its wheels: one lying on its side or roof for a
// while, or one that is driven but makes no progress (hung on an edge, wedged), returns to
// its last good pose, upright, still. A good pose is one on four wheels on level ground, so
// a car hung over a ramp's edge comes back before the ramp, not onto it. Righting costs
// nothing; whoever cares (the drift combo, the park hold) hears it through the driving
// model's `righted` hook.
#include "engine/core/math.h"

namespace lw {
class RigidBody;
}  // namespace lw

namespace laneway {

struct Wheels;

struct CarRightingSettings {
  float onSideSeconds = 2;      // s lying on its side or roof before it is righted
  float stuckSeconds = 4;       // s driven without progress before it is righted
  float onSideCosine = 0.5f;    // the car's up this far from the world's (60 deg) counts as on its side
  float goodCosine = 0.96f;     // within about 16 deg of upright a pose may be good
  float levelCosine = 0.99f;    // ground within about 8 deg of level
  float stuckSpeed = 0.3f;      // m/s, slower than this while driven is no progress
  float lift = 0.05f;           // m above the good pose it is put back, to land on its springs
  float goodSeconds = 0.5f;     // s a pose must stay good before it counts (not a moment of a teleport)
};

struct CarRighting {
  CarRightingSettings settings;

  /// One frame: records a good pose or counts the trouble; rights the car when it lasted
  /// (true then). `driven` is whether the engine pushes the car this frame.
  bool update(lw::RigidBody& body, const Wheels& wheels, bool driven, float dt);
  bool hasGoodPose() const { return hasGood_; }
  /// The world moved under the car by `delta` (the highway's section shift): the remembered
  /// pose moves with it.
  void shiftOrigin(lw::vec3 delta) { goodPosition_ += delta; }
  float troubleSeconds() const { return onSide_ + stuck_; }

 private:
  void rightCar(lw::RigidBody& body);
  bool goodPose(const lw::RigidBody& body, const Wheels& wheels) const;
  bool hasGood_ = false;
  lw::vec3 goodPosition_{0};
  float goodHeading_ = 0;  // deg about the up axis
  float onSide_ = 0, stuck_ = 0, good_ = 0;
};

}  // namespace laneway
