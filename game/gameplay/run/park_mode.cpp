// The park mode: the marker leads through the level's waypoints, then the parking place shows
// in the lot among parked cars; standing in it with all four wheels for a moment completes it.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/animator.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/run/game_manager.h"
#include "game/traffic/scene_helpers.h"
#include "game/vehicle/car_movement.h"

namespace laneway {
namespace {
constexpr const char* kParkKey = "PARK";
constexpr const char* kParkAreaName = "PARK_AREA";
constexpr const char* kParkTag = "park";
constexpr const char* kActiveParameter = "Active";
constexpr float kQuarterTurn = 90;  // deg a parked car is turned on its point, either way

/// All four wheels of the player car stand on "park" ground: a ray straight down from each
/// wheel hits a collider tagged "park".
bool standsInBay(const CarMovement& car) {
  for (const Wheel* wheel : car.wheels.all()) {
    if (!wheel || !wheel->wheelTransform) return false;
    lw::RaycastHit hit;
    if (!lw::Physics::raycast(wheel->wheelTransform->transform().position(), {0, -1, 0}, hit)) return false;
    if (hit.tag != kParkTag) return false;
  }
  return true;
}

/// The parking place of the park record: an active copy of its template whose "PARK_AREA"
/// waits hidden until the waypoints are passed.
lw::SceneObject* makeParkPlace(const Park& park, const lw::Ref<lw::SceneObject>& gpsPivot) {
  if (!park.parkPrefab) {
    lw::Log::line("Park mode \"" + park.id + "\": the level has no parking place; the run can only end on the clock");
    return nullptr;
  }
  lw::SceneObject& place = lw::World::current().instantiate(*park.parkPrefab);
  lw::SceneObject* area = place.find(kParkAreaName);
  if (!area) {
    lw::Log::line("Park mode \"" + park.id + "\": its parking place has no " + kParkAreaName);
    return nullptr;
  }
  area->setActive(false);
  place.setActive(true);
  if (auto* clamp = area->getComponent<FixedDistance>()) clamp->center = gpsPivot;
  return area;
}

}  // namespace

void GameManager::placeParkedCars(int count) {
  for (int i = 0; i < count && !aiParkPoints.empty() && !aiCarPrefabs.empty(); ++i) {
    const auto pointIndex = static_cast<std::size_t>(lw::Random::range(0, int(aiParkPoints.size())));
    const lw::Ref<lw::SceneObject> point = aiParkPoints[pointIndex];
    aiParkPoints.erase(aiParkPoints.begin() + static_cast<std::ptrdiff_t>(pointIndex));
    const lw::Ref<lw::SceneObject> model = aiCarPrefabs[std::size_t(lw::Random::range(0, int(aiCarPrefabs.size())))];
    if (!point || !model) continue;
    const lw::Transform& at = point->transform();
    lw::SceneObject& copy = lw::World::current().instantiate(*model, at.position(), at.rotation(), model->parent());
    const float turn = lw::Random::range(0, 2) == 0 ? kQuarterTurn : -kQuarterTurn;
    copy.transform().setLocalEulerAngles(copy.transform().localEulerAngles() + lw::vec3(0, turn, 0));
    if (auto* ai = copy.getComponent<CarAISystem>()) {
      ai->parked = true;  // before it wakes, so it never sets off
      ai->mode = TrafficMode::Park;
    }
    copy.setActive(true);
    if (auto* rb = copy.getComponent<lw::RigidBody>()) rb->setKinematic(false);
  }
}

lw::Sequence GameManager::ParkMode() {
  const std::shared_ptr<Level> level = LevelManager::instance->activeLevel;
  const Park& park = level->park;
  const std::vector<lw::vec3>& points = park.pointList;
  // Every point is a checkpoint; the parking place shows after the last.
  const int checkpoints = static_cast<int>(points.size());
  openMarkerRun(park.traffic, park.time, kParkKey, levelCompleted.parkIco, points, checkpoints);
  lw::Ref<lw::SceneObject> parkObject = makeParkPlace(park, gpsPivot);
  lw::Ref<lw::Animator> parkAnimator = parkObject ? parkObject->getComponent<lw::Animator>() : nullptr;
  float time = 0;  // s stood in the bay without a break
  placeParkedCars(lw::Random::range(aiCarCount, std::max(aiCarCount + 1, settings.parkedCarsMax)));
  if (points.empty()) {
    lw::Log::line("Park mode \"" + park.id + "\": its pointList is empty; the parking place shows at once");
    if (parkObject) parkObject->setActive(true);
  }

  int passed = 0;
  while (!runOver()) {
    if (passCheckpoint(points, checkpoints, passed) && parkObject) parkObject->setActive(true);
    const CarMovement* car = CarMovement::playerCar.get();
    if (parkObject && parkObject->activeSelf() && car &&
        glm::distance(car->transform().position(), parkObject->transform().position()) < settings.parkReachDistance) {
      const bool inside = standsInBay(*car);
      if (parkAnimator) parkAnimator->setBool(kActiveParameter, inside);
      time = inside ? time + lw::Time::deltaTime() : 0;
      if (time > settings.parkHoldTime) {
        completeMode(kParkKey, park, levelCompleted.parkIco);
        co_return;
      }
    }
    co_await lw::nextFrame();
  }
}

}  // namespace laneway
