// The highway sequence, for the timed highway run and both highway free rides: the run moves
// onto the endless highway, the distance driven shows on the HUD, and in the timed run a
// finish marker waits the record's distance ahead; reaching it completes the run when enough
// close overtakes were made and fails it ("OVERTAKE_FAILED") otherwise. The free rides never
// end by themselves: the player leaves through the HUD or wrecks the car.
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/run/close_overtakes.h"
#include "game/gameplay/run/game_manager.h"
#include "game/hud/gameplay_ui_controller.h"
#include "game/screens/screen_kit.h"
#include "game/vehicle/car_movement.h"

namespace laneway {
namespace {

constexpr const char* kHighwayKey = "HIGHWAY";
constexpr const char* kOvertakeFailedKey = "OVERTAKE_FAILED";
constexpr const char* kDistanceKey = "DISTANCE_WITH_VALUE";
constexpr const char* kCityName = "Map";
constexpr float kFinishBeyond = 20;  // m past the record's distance where the finish marker stands

void showParent(const lw::Ref<lw::Text>& label, bool shown) {
  if (label && label->sceneObject().parent()) label->sceneObject().parent()->setActive(shown);
}

/// The distance counter's text, written only when the whole metres shown change.
class DistanceCounter {
 public:
  void show(float distance) {
    GamePlayUIController* ui = GamePlayUIController::controller.get();
    if (!ui || !ui->distanceText) return;
    const long long metres = lw::roundToInt(distance);
    if (shown_ && metres == metres_) return;
    shown_ = true;
    metres_ = metres;
    ui->distanceText->setText(localisedFormat(kDistanceKey, {lw::formatNumber(int64_t(metres), "0000")},
                                              TextTransform::UpperCase));
  }

 private:
  bool shown_ = false;
  long long metres_ = 0;
};

void placeHighwayFinish(GameManager& gm, const Highway& course) {
  lw::SceneObject* section = gm.highwayMap.partGroup();
  const lw::Ref<lw::SceneObject>& finishPoint = gm.finishPoint;
  if (!finishPoint || !section || !CarMovement::playerCar) {
    lw::Log::line("Highway run \"" + course.id + "\": no finish marker or highway section; the run ends on the clock");
    return;
  }
  // In the section's own frame, so that the marker moves with it: straight ahead of the car.
  const lw::vec3 local = CarMovement::playerCar->transform().position() - section->transform().position() +
                         lw::vec3(0, 0, float(course.distance) + kFinishBeyond);
  finishPoint->setParent(section, false);
  finishPoint->transform().setLocalPosition(local);
  finishPoint->setActive(true);
}

/// Whether the player car has reached the finish's line across the road: a car in any lane
/// passes the marker, which stands where the run started across the road (the centre line of
/// a two-way road), and a car a lane or two aside never comes within a marker's reach of it.
bool crossedFinishLine(const lw::Ref<lw::SceneObject>& finishPoint, const lw::SceneObject* section) {
  if (!finishPoint || !finishPoint->activeInHierarchy() || !section || !CarMovement::playerCar) return false;
  const lw::vec3 along = section->transform().forward();
  return glm::dot(CarMovement::playerCar->transform().position() - finishPoint->transform().position(), along) >= 0;
}

/// The player car's close-overtake rays count into the manager's map while it lives.
void countCloseOvertakes(GameManager& gm) {
  CarMovement* car = CarMovement::playerCar.get();
  if (!car) return;
  lw::Ref<GameManager> self(&gm);
  car->hooks.closeOvertakeRays = [self](CarMovement& c) {
    if (self) castCloseOvertakeRays(c, self->highwayMap);
  };
}

}  // namespace

lw::Sequence GameManager::HighwayMode() {
  const std::shared_ptr<Level> level = LevelManager::instance->activeLevel;
  const Highway& course = level->highway;
  const bool timed = level->getActiveMode() == LevelType::Highway;
  const lw::SpriteRef ico = levelCompleted.highwayIco;

  if (lw::SceneObject* city = lw::World::current().find(kCityName, true)) city->setActive(false);
  highwayMap.Start();
  countCloseOvertakes(*this);
  aiCarCount = course.traffic;
  highwayMap.setCloseOvertakes(0);
  bool counters = true;
  if (!timed) {
    aiCarCount = level->freeRideTrafficDensity;
    counters = level->freeRideEarningMoney;
  }
  if (GamePlayUIController* ui = GamePlayUIController::controller.get()) {
    showParent(ui->distanceText, counters);
    showParent(ui->closeOvertakesText, counters);
  }
  if (checkPoint) checkPoint->setActive(false);
  if (finishPoint) finishPoint->setActive(false);
  if (timed) {
    startTimeCounter(float(course.time), localised(kHighwayKey), ico);
    placeHighwayFinish(*this, course);
  }

  DistanceCounter distance;
  for (;;) {
    highwayMap.Update();
    if (timed && crossedFinishLine(finishPoint, highwayMap.partGroup())) {
      stopTimeCounter();
      if (highwayMap.CloseOvertakes() < course.closeTransition)
        failRun(localised(kOvertakeFailedKey), localised(kHighwayKey), ico);
      else
        completeMode(kHighwayKey, course, ico);
      co_return;
    }
    distance.show(highwayMap.Distance());
    co_await lw::nextFrame();
  }
}

}  // namespace laneway
