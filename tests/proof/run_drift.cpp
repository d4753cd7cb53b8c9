// The drift run as the test driver plays it: into the empty lot, handbrake slides until the
// banked points and the open combo pass the target, a calm moment for the last combo to be
// banked, then out of the lot and along the streets to the finish that has appeared.
#include <string>

#include "game/gameplay/level_manager.h"
#include "game/gameplay/run/game_manager.h"
#include "game/gameplay/run/minimap_bar_manager.h"
#include "tests/proof/run_fixture.h"

namespace laneway::proof {
namespace {

constexpr float kDriveway = 6;        // m either side of the driveway's inner end the driver lines up
constexpr float kTurnIn = 15;         // km/h through the turn off the street into the lot
constexpr float kBankMargin = 1.05f;  // share of the target it slides for: the last combo may still be forfeited
constexpr double kBankCalm = 3;       // s it waits without a slide for the combo to close (it shuts after 2)
constexpr double kFrame = 1.0 / 60;   // s

}  // namespace

RunResult Runs::playDrift(autopilot::Autopilot& driver, double maxSeconds) {
  GameManager& gm = *GameManager::instance;
  RunResult r;
  const float target = float(LevelManager::instance->activeLevel->drift.driftScore);
  const auto finishShown = [&] { return gm.finishPoint && gm.finishPoint->activeInHierarchy(); };
  const auto points = [&] {
    const ImageBar& bar = MinimapBarManager::instance->score;
    // The open combo counts until it closes; in the pause after it the bar holds it already.
    return (bar.maxValue > 0 ? bar.target() / bar.maxValue : 0.f) * target + (gm.driftTime > 0 ? gm.driftScoreCache : 0.f);
  };
  // What the player would see go grey: a collision forfeits the combo it happens in.
  std::string collision;
  const auto noteCollision = [&] {
    if (!gm.collided || !collision.empty()) return;
    const lw::vec3 p = driver.position();
    collision = "a collision at (" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.z)) + ") forfeited a combo; ";
  };
  // Into the empty lot by the first bay's driveway.
  const autopilot::Bay way = bayOf(0);
  const lw::vec2 pad = city.lotRect().centre();
  const lw::vec3 street = way.street, in = way.driveway + lw::vec3(-kDriveway, 0, 0);
  driver.driveTo([street] { return std::optional<lw::vec3>(street); },
                 [&] {
                   noteCollision();
                   return runEnded() || glm::distance(driver.position(), street) < 4;
                 }, maxSeconds);
  // Up the street to the driveway's mouth before turning in: cutting the corner at speed meets
  // the kerb and what stands on the pavement.
  const lw::vec3 mouth{street.x, 0, way.driveway.z};
  driver.follow({{driver.position(), kTurnIn}, {mouth, kTurnIn}, {way.driveway + lw::vec3(kDriveway, 0, 0), kTurnIn}, {in, 25},
                 {{pad.x, 0, pad.y}, 30}}, 20, 6);
  while (!runEnded() && !finishShown() && driver.secondsDriven() < maxSeconds) {
    driver.driftCircles({pad.x, 0, pad.y}, [&] {
      noteCollision();
      return runEnded() || finishShown() || points() >= target * kBankMargin;
    }, maxSeconds - driver.secondsDriven());
    for (double calm = 0; calm < kBankCalm && !runEnded() && !finishShown(); calm += kFrame) {
      driver.stop(kFrame);
      noteCollision();
    }
  }
  // Out of the lot the way it came, then to the finish along the streets.
  driver.follow({{driver.position(), 15}, {in, 15}, {way.driveway + lw::vec3(kDriveway, 0, 0), 15}}, 25, 4);
  driver.driveTo([&]() -> std::optional<lw::vec3> {
    if (finishShown()) return gm.finishPoint->transform().position();
    return std::nullopt;
  }, [&] {
    noteCollision();
    return runEnded();
  }, maxSeconds - driver.secondsDriven());
  noteEnd(r, driver);
  r.how = collision + r.how;
  return r;
}

}  // namespace laneway::proof
