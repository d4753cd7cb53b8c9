#pragma once
// Small behaviours the scene authors attach; no game code drives them.
//   FixedDistance          keeps a follower on its owner but within a distance of a centre;
//   MeshVisibleController  tells its listeners when its renderer comes into or out of view;
//   SmoothDestroy          removes its scene object a while after being asked to.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/sequence.h"

namespace lw {
class LineRenderer;
}

namespace laneway {

class FixedDistance : public lw::Behaviour<FixedDistance> {
 public:
  float maxDistance = 0;          // m on the ground; authored
  lw::Ref<lw::SceneObject> _this;   // the follower; authored
  lw::Ref<lw::SceneObject> center;  // the centre, which this component also turns; authored

  /// Follower onto the owner; if that is farther than maxDistance from the centre (measured on
  /// the ground and rounded to whole metres, halves to even), the centre turns towards it and
  /// the follower sits maxDistance × 0.1 along the centre's forward axis, in the centre's own
  /// units (so the centre's scale multiplies that distance).
  void update() override;
};

class MeshVisibleController : public lw::Behaviour<MeshVisibleController> {
 public:
  using OnVisibleChange = std::function<void(bool visible)>;

  MeshVisibleController() = default;
  /// A copy starts with no listeners: they were added at run time for the original.
  MeshVisibleController(const MeshVisibleController& other);

  std::vector<OnVisibleChange> events;
  bool visible = false;

  void addEvent(OnVisibleChange callback);
  /// Calls every listener, in the order added, with `visible`.
  void eventsRun();
  void onBecameVisible() override;
  void onBecameInvisible() override;
};

class SmoothDestroy : public lw::Behaviour<SmoothDestroy> {
 public:
  float destroyTime = 5;                    // s of scaled time from Destroy to removal
  lw::Ref<lw::LineRenderer> lineRenderer;  // the object's line renderer, found before the first frame

  void start() override;
  /// Removes the scene object destroyTime seconds of scaled time from now. Each call starts its
  /// own wait; the first to end removes the object.
  void Destroy();

 private:
  lw::Sequence destroyAfter(float seconds);
};

}  // namespace laneway
