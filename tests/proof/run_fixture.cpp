#include "tests/proof/run_fixture.h"

#include <cmath>
#include <cstdlib>

#include "game/gameplay/level_manager.h"
#include "game/gameplay/run/game_manager.h"
#include "game/gameplay/run/minimap_bar_manager.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/scenes.h"
#include "game/screens/loading_manager.h"
#include "game/traffic/waypoints.h"
#include "game/vehicle/car_movement.h"

namespace laneway::proof {
namespace {

constexpr float kApproach = 14;        // m before the driveway the driver comes up the street
constexpr float kLeftLane = 1.55f;     // m right of the street's centre line: its left lane northwards

std::optional<lw::vec3> activeAt(const lw::Ref<lw::SceneObject>& o) {
  if (!o || !o->activeInHierarchy()) return std::nullopt;
  return o->transform().position();
}

float share(const ImageBar& bar) { return bar.maxValue > 0 ? bar.target() / bar.maxValue : 0.f; }

}  // namespace

Runs::Runs(std::string dataDir) : dataDir_(std::move(dataDir)) { reopen(); }

void Runs::reopen() {
  game_.reset();
  lw::PlaySettings settings;
  settings.dataDir = dataDir_;
  // Another seed (other traffic, other parked cars) while checking the driver is not lucky.
  if (const char* seed = std::getenv("LANEWAY_PROOF_SEED")) settings.seed = std::strtoull(seed, nullptr, 10);
  game_ = std::make_unique<lw::Play>(settings);
  registerScenes(play().world());
}

std::string Runs::scene() { return play().world().activeScene().name(); }

bool Runs::reach(const std::string& name, double maxSeconds) {
  return play().runUntil([&] { return scene() == name && !(LoadingManager::instance && LoadingManager::instance->loading()); },
                       maxSeconds);
}

void Runs::startGame() {
  play().boot(kStartScene);
  ASSERT_TRUE(reach(kMenuScene));
}

bool Runs::backToMenu() {
  // A completed run goes back by itself; a failed one waits on its panel (after any offer to
  // continue has run out) for the player to go home.
  const bool there = play().runUntil([&] { return scene() == kMenuScene || play().active("FailedPanel/Home"); }, 30);
  if (there && scene() != kMenuScene) play().press("FailedPanel/Home");
  return reach(kMenuScene, 30);
}

bool Runs::startMode(int levelIndex, LevelType mode) {
  if (scene() != kMenuScene && !backToMenu()) return false;
  LevelManager& levels = *LevelManager::instance;
  levels.activeLevel = levels.levels.at(std::size_t(levelIndex));
  levels.StartLevelMode(mode);
  return reach(kRunScene) && GameManager::instance && CarMovement::playerCar;
}

bool Runs::runEnded() {
  // The outcome and the time bar as they stood when the run ended (the scene may be gone since).
  if (!GameManager::instance || scene() != kRunScene) return true;
  if (!GameManager::instance->runOver()) return false;
  if (!ended_) ended_ = Ended{GameManager::instance->outcome(), timeShare()};
  return true;
}

double Runs::timeShare() const { return MinimapBarManager::instance ? share(MinimapBarManager::instance->time) : 0.0; }

void Runs::noteEnd(RunResult& r, const autopilot::Autopilot& driver) {
  r.seconds = driver.secondsDriven();
  runEnded();
  if (ended_) {
    r.timeLeftShare = ended_->timeShare;
    r.completed = ended_->outcome == GameManager::RunOutcome::Completed;
    r.failed = ended_->outcome == GameManager::RunOutcome::Failed;
  }
  for (const std::string& b : driver.bumps()) r.how += "bump " + b + "; ";
  r.bumps = driver.touches();
  r.bumps.insert(r.bumps.end(), driver.bumps().begin(), driver.bumps().end());
}

RunResult Runs::playMode(int levelIndex, LevelType mode, double maxSeconds) {
  if (!startMode(levelIndex, mode)) return {false, false, 0, 0, "the run did not start"};
  return drive(levelIndex, mode, maxSeconds);
}

RunResult Runs::drive(int levelIndex, LevelType mode, double maxSeconds) {
  RunResult r;
  ended_.reset();
  if (!reach(kRunScene) || !GameManager::instance || !CarMovement::playerCar) {
    r.how = "the run did not start";
    return r;
  }
  autopilot::Autopilot driver(play(), WaypointSystem::instance ? &WaypointSystem::instance->waypoints : nullptr);
  const Level& level = *LevelManager::instance->activeLevel;
  switch (mode) {
    case LevelType::Checkpoint: return playCheckpoint(driver, maxSeconds);
    case LevelType::Park: return playPark(driver, levelIndex, maxSeconds);
    case LevelType::Drift: return playDrift(driver, maxSeconds);
    case LevelType::Highway:
      return playHighway(driver, level.highway.directions == HighwayDirections::DoubleDirection, maxSeconds);
    default: r.how = "not a timed mode"; return r;
  }
}

RunResult Runs::playCheckpoint(autopilot::Autopilot& driver, double maxSeconds) {
  GameManager& gm = *GameManager::instance;
  RunResult r;
  driver.driveTo([&]() -> std::optional<lw::vec3> {
    if (auto at = activeAt(gm.checkPoint)) return at;
    return activeAt(gm.finishPoint);
  }, [&] { return runEnded(); }, maxSeconds);
  noteEnd(r, driver);
  return r;
}

autopilot::Bay Runs::bayOf(int levelIndex) const {
  const ParkingBay& bay = city.lot.bays.at(std::size_t(city.lot.targetBayForLevel(std::size_t(levelIndex))));
  autopilot::Bay b;
  b.centre = {bay.centre.x, 0, bay.centre.y};
  b.heading = bay.heading;
  b.length = city.lot.bayLength;
  // The aisle in front of the bay, and the driveway off the street where it meets the lot.
  const lw::vec2 d{std::sin(bay.heading * lw::kDeg2Rad), std::cos(bay.heading * lw::kDeg2Rad)};
  const lw::vec2 aisle = bay.centre - d * (b.length * 0.5f + b.aisleWidth * 0.5f);
  // The lot's driveways open east, onto the street along the lot block's eastern corners.
  b.driveway = {city.lotRect().maxX, 0, aisle.y};
  const float street = city.at(city.blocks.at(std::size_t(city.lot.block)).to).x;
  b.street = {street + kLeftLane, 0, aisle.y - kApproach};
  return b;
}

RunResult Runs::playPark(autopilot::Autopilot& driver, int levelIndex, double maxSeconds) {
  GameManager& gm = *GameManager::instance;
  RunResult r;
  // The waypoints first, until the parking place shows; then into its bay.
  driver.driveTo([&] { return activeAt(gm.checkPoint); }, [&] { return runEnded() || !activeAt(gm.checkPoint); }, maxSeconds);
  if (!runEnded()) driver.park(bayOf(levelIndex), [&] { return runEnded(); }, maxSeconds - driver.secondsDriven());
  noteEnd(r, driver);
  return r;
}

RunResult Runs::playHighway(autopilot::Autopilot& driver, bool twoWay, double maxSeconds) {
  RunResult r;
  const std::vector<float> lanes = twoWay ? std::vector<float>{1.75f, 5.25f} : std::vector<float>{-5.25f, -1.75f, 1.75f, 5.25f};
  driver.highway(lanes, [&] { return runEnded(); }, maxSeconds, LevelManager::instance->activeLevel->highway.closeTransition);
  noteEnd(r, driver);
  return r;
}

}  // namespace laneway::proof
