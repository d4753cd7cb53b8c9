/*
 * Turns the active level into a running scene and carries the run to a single end. Waking claims
 * the instance and calls setUp, which places the car, dispatches the mode and then spawns traffic,
 * because later steps read what earlier ones set. The checkpoint and drift sequences poll the
 * marker helpers here each frame while the run lasts. completeRun and failRun both test outcome_,
 * set it and then stop the clock, so whichever comes second returns false and starts nothing.
 */
#include "game/gameplay/run/game_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/single_instance.h"
#include "engine/core/time.h"
#include "game/audio/sound_manager.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/run/gps_system.h"
#include "game/gameplay/run/minimap_bar_manager.h"
#include "game/garage/player_prefs_manager.h"
#include "game/screens/screen_kit.h"
#include "game/traffic/traffic_pool.h"
#include "game/vehicle/car_movement.h"

namespace laneway {
namespace {

void playFailed() {
  if (SoundManager::instance) SoundManager::instance->PlayFailed();
}

/// "FREE_RIDE (HIGHWAY)" in the active language.
std::string freeRideTitle(const char* placeKey) {
  return localised("FREE_RIDE") + " (" + localised(placeKey) + ")";
}

void enableBars(bool time, bool score, bool health) {
  if (MinimapBarManager::instance) MinimapBarManager::instance->EnableBar(time, score, health);
}

}  // namespace

void GameManager::awake() {
  lw::claimInstance(instance, *this);
  levelCompleted.bindContinue();
  setUp();
}

void GameManager::onDestroy() { lw::releaseInstance(instance, *this); }

const Car* GameManager::getCarWithId(std::optional<std::string> id) const {
  // Without an id the garage's rule picks the car. A match from the loop below points into
  // PlayerCars, so it must not be kept across a change to that vector.
  if (!id) return findActiveCar(PlayerCars);
  for (const Car& car : PlayerCars)
    if (car.getId() == *id) return &car;
  return nullptr;
}

void GameManager::setUp() {
  if (!LevelManager::instance) {
    lw::Log::line("Run: there is no level manager; the run starts without a mode");
    return;
  }
  const Level& level = *LevelManager::instance->activeLevel;
  placePlayerCar(level);
  dispatchMode(level);
  lw::Log::write("Starting Mode: ", levelTypeName(level.getActiveMode()));
  if (GPSSystem::instance && playerCar) GPSSystem::instance->target = playerCar;
  // Has to follow dispatchMode: the city free ride's case and openMarkerRun write the aiCarCount
  // that is read here.
  spawnTrafficFor(level);
}

void GameManager::placePlayerCar(const Level& level) {
  const Car* car = getCarWithId();
  // Without a car the run still goes on: playerCar stays empty, setUp skips the minimap target,
  // and the mode is dispatched all the same.
  if (!car || !car->car) {
    lw::Log::line("Run: the scene holds no car for the active car id \"" + PlayerPrefsManager::ActiveCarId() +
                  "\"; the run has no player car");
    return;
  }
  playerCar = car->car;
  lw::Transform& t = playerCar->transform();
  t.setPosition(level.playerStartPoint);
  const lw::vec3 euler = t.localEulerAngles();
  // Only the heading comes from the level; the car keeps its own x and z angles.
  t.setLocalEulerAngles({euler.x, level.playerStartYAngle, euler.z});
  playerCar->setActive(true);
}

void GameManager::dispatchMode(const Level& level) {
  const LevelCompleted& icons = levelCompleted;
  switch (level.getActiveMode()) {
    case LevelType::FreeOneWay:
    case LevelType::FreeTwoWay:
      startSequence(HighwayMode());
      // CarDamage takes health only while the health bar is active, so a free ride that earns
      // nothing is also one where collisions cost nothing.
      enableBars(false, false, level.freeRideEarningMoney);
      levelModeStr = freeRideTitle("HIGHWAY");
      levelModeIco = icons.highwayIco;
      break;
    case LevelType::FreeRide:
      aiCarCount = level.freeRideTrafficDensity;
      enableBars(false, false, false);
      levelModeStr = freeRideTitle("CITY");
      levelModeIco = icons.cityIco;
      break;
    case LevelType::Checkpoint:
      startSequence(CheckpointMode());
      enableBars(true, true, true);
      break;
    case LevelType::Drift:
      startSequence(DriftMode());
      enableBars(true, true, true);
      break;
    case LevelType::Park:
      startSequence(ParkMode());
      enableBars(true, true, true);
      break;
    case LevelType::Highway:
      startSequence(HighwayMode());
      enableBars(true, false, true);
      break;
    case LevelType::Null:
      break;
  }
}

TrafficMode GameManager::trafficModeFor(const Level& level) {
  switch (level.getActiveMode()) {
    case LevelType::FreeOneWay:
      return TrafficMode::HighwayOneWay;
    case LevelType::FreeTwoWay:
      return TrafficMode::HighwayTwoWay;
    case LevelType::Highway:
      return level.highway.directions == HighwayDirections::DoubleDirection ? TrafficMode::HighwayTwoWay
                                                                             : TrafficMode::HighwayOneWay;
    case LevelType::Park:
      return TrafficMode::Park;
    // Checkpoint, drift and the city free ride all land here.
    default:
      return TrafficMode::City;
  }
}

void GameManager::spawnTrafficFor(const Level& level) {
  if (level.getActiveMode() == LevelType::Null) return;
  spawnTraffic(aiCarPrefabs, aiCarCount, trafficModeFor(level));
}

bool GameManager::reached(const lw::Ref<lw::SceneObject>& marker) const {
  if (!marker || !marker->activeInHierarchy() || !CarMovement::playerCar) return false;
  const lw::vec3 car = CarMovement::playerCar->transform().position();
  return glm::distance(marker->transform().position(), car) < checkpointAndFinishPointMaxDistance;
}

void GameManager::openMarkerRun(int traffic, int time, const char* modeKey, lw::SpriteRef ico,
                                const std::vector<lw::vec3>& points, int markers) {
  aiCarCount = traffic;
  startTimeCounter(float(time), localised(modeKey), std::move(ico));
  if (finishPoint) finishPoint->setActive(false);
  setScoreShare(0);
  if (!checkPoint) return;
  // The guard also protects front(): an empty point list reaches this as markers = -1 from the
  // checkpoint run, and front() on an empty vector is undefined.
  if (markers > 0) checkPoint->transform().setPosition(points.front());
  checkPoint->setActive(markers > 0);
}

bool GameManager::passCheckpoint(const std::vector<lw::vec3>& points, int markers, int& passed) {
  if (passed >= markers || !reached(checkPoint)) return false;
  if (SoundManager::instance) SoundManager::instance->PlayCheckpoint();
  ++passed;
  // The share is taken of all points, not of the markers. In a checkpoint run with five points
  // there are four markers, so passing the last one leaves the bar at 4 / 5 = 0.8, with the finish
  // still to reach.
  setScoreShare(float(passed) / float(points.size()));
  if (passed < markers) {
    checkPoint->transform().setPosition(points[std::size_t(passed)]);
    return false;
  }
  checkPoint->setActive(false);
  return true;
}

lw::Sequence GameManager::FinishNumerator(StartProcess process) {
  mutePlayerCar();
  while (lw::Time::timeScale() > 0) {
    // Unscaled time keeps the easing linear; scaled time would shrink along with the scale and
    // slow the stop down. At the default rate of 2, going from 1 to 0 takes half a second. The
    // clamp below makes the scale land on exactly 0, which ends the loop.
    const float eased = lw::Time::timeScale() - settings.finishEaseRate * lw::Time::unscaledDeltaTime();
    lw::Time::setTimeScale(std::max(0.f, eased));
    co_await lw::nextFrame();
  }
  if (process) process();
}

void GameManager::stopTimeCounter() {
  if (_timeNumerator) stopSequence(_timeNumerator);
  _timeNumerator = {};
}

void GameManager::startTimeCounter(float value, const std::string& mode, lw::SpriteRef ico) {
  // The old counter is stopped before its handle is overwritten; otherwise it would run on with
  // nothing left to stop it by.
  stopTimeCounter();
  _timeNumerator = startSequence(TimeCounter(value, mode, std::move(ico)));
}

bool GameManager::completeRun(const std::string& mode, int reward, lw::SpriteRef ico, CompletedEvent event,
                              bool autoHide) {
  if (runOver()) return false;
  // Set before the panel starts, so a wreck or a time-over during the panel's sequence finds the
  // run already ended.
  outcome_ = RunOutcome::Completed;
  stopTimeCounter();
  startSequence(levelCompleted.Init(mode, reward, std::move(ico), std::move(event), autoHide));
  return true;
}

bool GameManager::completeMode(const std::string& modeKey, const CompletionRecord& record, lw::SpriteRef ico) {
  // The record is authored data of the level manager, which outlives the scene.
  const CompletionRecord* played = &record;
  return completeRun(localised(modeKey), record.reward, std::move(ico), [played] { played->completed(); });
}

bool GameManager::failRun(const std::string& failureTitle, const std::string& mode, lw::SpriteRef ico) {
  if (runOver()) return false;
  outcome_ = RunOutcome::Failed;
  stopTimeCounter();
  playFailed();
  // The title, mode and icon are captured by value because the panel opens only after time has
  // eased to 0, when the caller's references may no longer be valid.
  startSequence(FinishNumerator([this, failureTitle, mode, ico] { levelFailed.Init(failureTitle, mode, ico); }));
  return true;
}

}  // namespace laneway
