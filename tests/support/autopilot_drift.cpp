// The test driver's slides: handbrake circles on an open pad, for the drift run.
#include <algorithm>
#include <cmath>

#include "tests/support/autopilot.h"

namespace laneway::autopilot {
namespace {

using lw::vec2;
using lw::vec3;

constexpr float kDriftPad = 14;       // m from the pad's centre the circles may wander
constexpr double kFrame = 1.0 / 60;   // s, the frame the driver plays at

vec2 flatDrift(vec3 p) { return {p.x, p.z}; }

}  // namespace

bool Autopilot::driftCircles(vec3 centre, const std::function<bool()>& done, double maxSeconds) {
  const double until = seconds_ + maxSeconds;
  const vec2 pad = flatDrift(centre);
  handFor_ = 0;
  while (seconds_ < until) {
    if (done()) return true;
    Controls c;
    const vec2 toPad = pad - flatDrift(position());
    const vec2 fw = glm::normalize(flatDrift(forward()));
    const vec2 rt{fw.y, -fw.x};
    if (glm::length(toPad) > kDriftPad) {
      // Wandered off: back towards the pad's middle at circle speed.
      c = speedControl(settings_.driftSpeed);
      c.steer = glm::dot(glm::normalize(toPad), rt) > 0 ? 1.f : -1.f;
      if (glm::dot(toPad, fw) > 0) c.steer *= std::min(1.f, std::abs(glm::dot(glm::normalize(toPad), rt)) * 2);
    } else {
      // Full lock to the left with the throttle held. Back up to the circle's speed, a short
      // yank of the handbrake swings the tail out; the car slides on well after it is let go,
      // and a longer pull only scrubs off the speed the next yank needs.
      c.throttle = 1;
      c.steer = -1;
      const bool yank = handFor_ > 0 || speed() > settings_.driftSpeed;
      handFor_ = yank && handFor_ < settings_.driftPull ? handFor_ + kFrame : 0;
      c.handbrake = handFor_ > 0;
    }
    frame(c);
  }
  return done();
}

}  // namespace laneway::autopilot
