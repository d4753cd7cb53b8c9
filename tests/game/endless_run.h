#pragma once
// A long drive down the endless highway and what it should leave intact: every world
// coordinate within the shift distance plus the stretch's length, every traffic car still on
// the road and driving, and a distance reading that matches the speed held times the time.
// Shared by the test (a short drive) and the benchmark (half an hour).
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/time.h"
#include "tests/game/highway_fixture.h"

namespace laneway::test {

struct EndlessRunReport {
  double seconds = 0;           // s of scaled time measured at the held speed (after settling)
  double distance = 0;          // m the map reads at the end
  double speedTimesTime = 0;    // m: the held speed times the time
  double integrated = 0;        // m: the car's speed along the road summed over the frames
  float largestWorldZ = 0;      // m: largest |z| of the car, its camera rig or a part's far end
  float bound = 0;              // m: the shift distance plus the stretch's length
  float largestTrafficZ = 0;    // m: largest |z| of a traffic car (one may run past the road's
                                // end, or drop behind it, until the traffic's watch puts it back)
  float trafficBound = 0;       // m: the bound plus one part (what a car covers in the watch's grace)
  int shifts = 0;
  int trafficCars = 0;
  int lostCars = 0;             // traffic cars gone, stopped, off the road or away from the section
  float slowestKmh = 1e9f, fastestKmh = 0;  // of the player's car
};

struct EndlessRunSettings {
  float kmh = 150;
  float awaySeconds = 8;    // s off the road after which a traffic car is lost (the watch's grace is 3 s)
  float roadHalfWidth = 9.5f;  // m: lanes and shoulders
  float fallen = 2;         // m below the road
  float settleSeconds = 10; // s at the speed before the drive is measured
};

/// Drives `run` (built with a lane driver) for `seconds` at `settings.kmh` on the hard
/// shoulder, clear of the traffic in the lanes, and reports what the checks need.
inline EndlessRunReport driveEndlessly(HighwayRun& run, double seconds, const EndlessRunSettings& settings = {}) {
  HighwayMap& map = run.map();
  run.driver->kmh = settings.kmh;
  run.driver->lineX = 2 * map.stripWidth() + (settings.roadHalfWidth - 2 * map.stripWidth()) * 0.5f;
  run.play.seconds(0.5);  // on its springs
  run.car->transform().setPosition(run.car->transform().position() + lw::vec3(run.driver->lineX, 0, 0));
  run.body().setVelocity(run.car->transform().forward() * (settings.kmh / 3.6f));
  run.play.frames(1);

  run.play.seconds(settings.settleSeconds);  // the gearbox finds its gear, the speed settles

  EndlessRunReport r;
  r.bound = HighwayMap::resetDistance + map.partLength() * float(map.parts().size());
  r.trafficBound = r.bound + map.partLength();
  const std::vector<CarAISystem*> traffic = run.traffic();
  r.trafficCars = int(traffic.size());
  std::unordered_map<const CarAISystem*, float> away;
  std::unordered_map<const CarAISystem*, bool> lost;
  const lw::Transform& rig = run.car->getComponent<CarCameras>()->cameraGroup->transform();
  const double start = lw::Time::time();
  const float startDistance = map.Distance();
  float lastZ = run.car->transform().position().z;
  auto note = [&](float z) { r.largestWorldZ = std::max(r.largestWorldZ, std::abs(z)); };
  while (lw::Time::time() - start < seconds) {
    run.play.frames(1);
    const float dt = lw::Time::deltaTime();
    const lw::vec3 p = run.car->transform().position();
    r.integrated += double(run.body().velocity().z) * dt;
    if (p.z < lastZ - HighwayMap::resetDistance * 0.5f) ++r.shifts;
    lastZ = p.z;
    note(p.z);
    note(rig.position().z);
    for (const auto& part : map.parts()) note(part->transform().position().z + map.partLength());  // its far end
    r.slowestKmh = std::min(r.slowestKmh, run.kmh());
    r.fastestKmh = std::max(r.fastestKmh, run.kmh());
    const float first = map.parts().front()->transform().position().z - map.partLength();
    const float last = map.lastRoadPart()->transform().position().z + 2 * map.partLength();
    const float road = map.partGroup()->transform().position().y;
    for (const CarAISystem* car : traffic) {
      if (lost[car]) continue;
      const bool gone = !car->sceneObject().activeInHierarchy() || !car->driving();
      const lw::vec3 c = car->transform().position();
      r.largestTrafficZ = std::max(r.largestTrafficZ, std::abs(c.z));
      // A car left on a part that moved ahead falls, or drops behind the section: the
      // traffic's watch puts it back on the road after its grace. Lost is never coming back.
      const bool offRoad = c.z < first || c.z > last || std::abs(c.x) > settings.roadHalfWidth || c.y < road - settings.fallen;
      away[car] = offRoad ? away[car] + dt : 0.f;
      if (gone || away[car] > settings.awaySeconds) {
        lost[car] = true;
        ++r.lostCars;
      }
    }
  }
  r.seconds = lw::Time::time() - start;
  r.distance = map.Distance() - startDistance;
  r.speedTimesTime = settings.kmh / 3.6 * r.seconds;
  return r;
}

}  // namespace laneway::test
