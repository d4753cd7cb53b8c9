// Where highway traffic is put: at the start anywhere along the section, afterwards near
// behind the player or far ahead, always in a lane and never on top of another car.
//
// Lanes: two-way roads put each direction on its own half (cars facing backwards are turned
// 180 degrees, so their own right axis carries them to the other half); one-way roads face
// every car forward, with lane centres at -1.5, -0.5, 0.5 and 1.5 lane widths.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "game/traffic/car_ai_system.h"

namespace laneway {
namespace {

/// Draws made for a re-placement before the clearest of them is taken.
constexpr int kPlacementDraws = 12;
/// m along the road between the centres of two cars in one lane for a placement to be clear.
constexpr float kPlacementGap = 14;
/// Share of a lane width within which two cars count as sharing the lane.
constexpr float kSameLaneShare = 0.75f;
/// m beyond the section's first part where start placements begin.
constexpr float kStartOffset = 10;
/// The highway watch's margins, m: below the section, behind its first part, past its last.
constexpr float kWatchMargin = 2;
/// Parts from the first one where the far range of re-placements begins, and where the near one ends.
constexpr float kFarStartParts = 7;
constexpr float kNearEndParts = 2;

bool coin() { return lw::Random::range(0, 2) == 0; }

}  // namespace

void CarAISystem::drawPlacement(bool start) {
  const HighwayLayout& road = *highway;
  lw::Transform& t = transform();
  const bool backwards = coin();
  const lw::vec3 along = road.partGroup->transform().forward();
  const lw::quat forward = lw::lookRotation({along.x, 0, along.z});
  t.setRotation(backwards ? lw::angleAxis(180, lw::kUp) * forward : forward);
  const int lane = lw::Random::range(0, 2);
  const float pl = road.partLength;
  const float length = pl * static_cast<float>(road.partCount());
  float r;
  if (start) {
    r = lw::Random::range(0.f, pl * static_cast<float>(road.partCount() - 1)) + kStartOffset;
  } else {
    const float farStart = std::min(kFarStartParts * pl, length - 1);
    const bool nearBehind = (twoWay() && backwards) ? false : coin();
    r = nearBehind ? lw::Random::range(0.f, kNearEndParts * pl) : lw::Random::range(farStart, length - 1);
  }
  const lw::Transform& first = road.firstRoadPart().transform();
  lw::vec3 position = first.position() + first.right() * r;
  if (twoWay()) {
    position += t.right() * (road.stripWidth * 0.5f + road.stripWidth * static_cast<float>(lane));
  } else {
    t.setRotation(forward);  // every car faces forward on a one-way road
    const int oneWayLane = lw::Random::range(0, 4);
    position += t.right() * (-2 * road.stripWidth + road.stripWidth * 0.5f + road.stripWidth * static_cast<float>(oneWayLane));
  }
  position.y = startYPos;
  t.setPosition(position);
}

float CarAISystem::placementClearance(lw::vec3 position) const {
  const float laneShare = highway ? highway->stripWidth * kSameLaneShare : 0;
  float nearest = std::numeric_limits<float>::infinity();
  lw::World& world = lw::World::current();
  for (const char* tag : {kTag, "Player"})
    world.forEachWithTag(tag, [&](const lw::SceneObject& other) {
      if (&other == &sceneObject()) return;
      const lw::vec3 d = other.transform().position() - position;
      if (std::abs(d.x) < laneShare) nearest = std::min(nearest, std::abs(d.z));
    });
  return nearest;
}

void CarAISystem::placeClear(bool start) {
  // The place is drawn at random, as often as it takes to find one clear of every other car
  // and of the player: a car put inside another would damage both at once. On a road too
  // full for that, the clearest draw is taken.
  lw::vec3 best = transform().position();
  lw::quat bestRotation = transform().rotation();
  float bestClearance = -1;
  for (int draw = 0; draw < kPlacementDraws; ++draw) {
    drawPlacement(start);
    const float clearance = placementClearance(transform().position());
    if (clearance >= kPlacementGap) return;
    if (clearance > bestClearance) {
      bestClearance = clearance;
      best = transform().position();
      bestRotation = transform().rotation();
    }
  }
  transform().setPosition(best);
  transform().setRotation(bestRotation);
}

void CarAISystem::RandomHighwayStartPosition() {
  if (!highway || !highway->usable()) {
    lw::Log::write(sceneObject().name, ": no highway section to place the car on; it stays parked");
    driving_ = false;
    return;
  }
  startYPos = transform().position().y;
  placeClear(true);  // start places, too, stay clear of the cars placed before
  startForward = transform().forward();
  activePointPosition = transform().position() + startForward * HighwayLayout::resetDistance;
  highwayStarted_ = true;
  driving_ = true;
  startSequence(HighwayController());
}

void CarAISystem::RandomHighwayPosition() {
  if (!highway || !highway->usable()) return;
  resetTime = settings.resetGrace;
  lw::RigidBody* rb = myRb ? myRb.get() : getComponent<lw::RigidBody>();
  placeClear(false);
  startForward = transform().forward();
  activePointPosition = transform().position() + startForward * HighwayLayout::resetDistance;
  if (rb) {
    rb->setVelocity(startForward * settings.placedSpeed);
    rb->setAngularVelocity(lw::vec3(0));
  }
}

lw::Sequence CarAISystem::HighwayController() {
  for (;;) {
    if (resetTime > 0) {
      resetTime -= lw::Time::deltaTime();
    } else if (highway && highway->usable()) {
      const lw::vec3 p = transform().position();
      const float groupY = highway->partGroup->transform().position().y;
      const float firstZ = highway->firstRoadPart().transform().position().z;
      const float lastZ = highway->lastRoadPart().transform().position().z;
      if (p.y < groupY - kWatchMargin || p.z < firstZ - kWatchMargin || p.z > lastZ + highway->partLength + kWatchMargin)
        RandomHighwayPosition();
    }
    co_await lw::nextFrame();
  }
}

}  // namespace laneway
