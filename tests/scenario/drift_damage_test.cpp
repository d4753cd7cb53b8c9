// Damage, the wreck and the drift run played with a real car: the pedals and the handbrake
// held, a wall to drive into, the top bars, the result and rebirth panels, and the game
// manager running the level's mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/advertising.h"
#include "engine/render/quality.h"
#include "engine/ui/graphics.h"
#include "game/garage/player_prefs_manager.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/run/car_damage.h"
#include "game/gameplay/run/game_manager.h"
#include "game/gameplay/run/minimap_bar_manager.h"
#include "game/screens/run_panels.h"
#include "tests/game/car_movement_fixture.h"

namespace laneway {
namespace {

constexpr float kWallZ = 40;  // m ahead of the start
constexpr int kDriftTarget = 5000;  // points: more than any test slides

lw::Image& barImage(lw::Scene& s, const char* name) {
  auto& image = s.createObject(name).addComponent<lw::Image>();
  image.setFillAmount(1);
  return image;
}

/// A run of `mode` on a flat ground with a wall across the road ahead.
struct RunOnTheGround {
  lw::ScriptedAdvertising ads;
  std::unique_ptr<test::DrivingScene> d;
  GameManager* gm = nullptr;
  lw::Text* combo = nullptr;
  std::vector<std::string> log;
  int logListener = lw::Log::addListener([this](std::string_view line) { log.emplace_back(line); });

  float wallZ;  // m ahead of the start
  int driftTarget = kDriftTarget;

  explicit RunOnTheGround(LevelType mode, bool videoReady = true, float wallAt = kWallZ, int target = kDriftTarget)
      : wallZ(wallAt), driftTarget(target) {
    ads.videoReady = videoReady;
    lw::AdvertisingService::install(&ads);
    d = std::make_unique<test::DrivingScene>(test::stockCar(), 0, 0.05f, GameMode::GamePlay,
                                             [&](lw::Scene& s, CarMovement& car) { build(s, car, mode); });
  }
  ~RunOnTheGround() {
    lw::Log::removeListener(logListener);
    lw::AdvertisingService::uninstall(&ads);
    lw::Time::setTimeScale(1);
  }

  void build(lw::Scene& s, CarMovement& car, LevelType mode) {
    Level& level = *s.createObject("Levels").addComponent<LevelManager>().activeLevel;
    level.startingMode(mode);
    level.drift.id = "drift-run";
    level.drift.driftScore = driftTarget;
    level.drift.reward = 150;
    level.drift.finishPoint = {0, 0, 120};
    level.drift.time = 120;
    level.checkpoint.time = 120;
    level.checkpoint.pointList = {{0, 0, 500}, {0, 0, 900}};
    level.freeRideTrafficDensity = 0;
    lw::SceneObject& bars = s.createObject("Bars");
    bars.setActive(false);
    auto& manager = bars.addComponent<MinimapBarManager>();
    manager.time.bar = &barImage(s, "TimeBar");
    manager.score.bar = &barImage(s, "ScoreBar");
    manager.health.bar = &barImage(s, "HealthBar");
    bars.setActive(true);
    RunPanels& panels = buildRunPanels(s);
    combo = &s.createObject("Combo").addComponent<lw::Text>();
    combo->sceneObject().setActive(false);

    lw::SceneObject& wall = s.createObject("Wall");
    wall.transform().setPosition({0, 1.5f, wallZ});
    wall.addComponent<lw::BoxCollider>().setSize({30, 3, 1});

    car.sceneObject().addComponent<CarDamage>();
    lw::SceneObject& o = s.createObject("GameManager");
    o.setActive(false);
    gm = &o.addComponent<GameManager>();
    gm->PlayerCars = {Car{0, &car.sceneObject()}};
    gm->levelCompleted = panels.levelCompleted;
    gm->levelFailed = panels.levelFailed;
    gm->driftScoreText = combo;
    gm->checkPoint = &s.createObject("CheckPoint");
    gm->finishPoint = &s.createObject("Finish");
    // A highway section's root facing +z: the city modes must not turn the car to it.
    gm->highwayMap.section->partGroup = &s.createObject("HighwaySection");
    o.setActive(true);
  }

  CarMovement& car() const { return *d->car; }
  ImageBar& health() const { return MinimapBarManager::instance->health; }
  bool logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

  /// A car that has already taken most of its damage: `left` points, shown on the bar.
  void wornDownTo(float left) {
    car().carHealth = left;
    health().SetValue(left / 100 * health().maxValue);
    d->play.seconds(5);  // the bar glides down
  }
  float heading() const {
    const lw::vec3 f = car().transform().forward();
    return std::atan2(f.x, f.z) * lw::kRad2Deg;
  }
  bool failedWithCrash() const {
    return d->play.active("FailedPanel") && d->play.label("FailedPanel/Reason") == "Your car is wrecked!" &&
           gm->outcome() == GameManager::RunOutcome::Failed && logged(CarDamage::kWreckLogLine);
  }

  /// Full throttle into the wall until it stops the car; answers the speed (m/s) the car had
  /// in the frame before it touched.
  float driveIntoTheWall() {
    d->pedals().SetValue(1);
    float before = 0, last = 0;
    EXPECT_TRUE(d->driveUntil([&] {
      const float now = glm::length(d->body().velocity());
      const bool stopped = last > 2 && now < 0.5f * last;
      if (!stopped) before = last = now;
      return stopped;
    }, 20));
    d->pedals().SetValue(0);
    return before;
  }
};

TEST(CarDamage, AHitCostsHealthBySpeedOnceASecondWhileTheHealthBarShows) {
  RunOnTheGround run(LevelType::Checkpoint);
  ASSERT_TRUE(run.health().Activated());
  run.d->play.seconds(0.5);
  const float speed = run.driveIntoTheWall();
  ASSERT_GT(speed, 10.f);
  // 0.05 points per (m/s)^2 of the speed the car hit with: 10 m/s costs 5 points.
  const float lost = 100 - run.car().carHealth;
  EXPECT_NEAR(lost, 0.05f * speed * speed, 0.1f * lost);
  EXPECT_FLOAT_EQ(run.health().target(), run.car().carHealth / 100 * run.health().maxValue);
  // Pushing on against the wall within the second after costs nothing more.
  run.d->pedals().SetValue(-1);
  run.d->play.seconds(0.3);
  run.d->pedals().SetValue(1);
  run.d->play.seconds(0.5);
  EXPECT_FLOAT_EQ(100 - run.car().carHealth, lost);
  EXPECT_LT(run.health().getValue(), 1.f) << "the bar glides down toward the car's health";
  // Once the second is over, the next hit costs again.
  run.d->pedals().SetValue(-1);
  run.d->play.seconds(2.5);
  EXPECT_GT(run.driveIntoTheWall(), 3.f);
  EXPECT_GT(100 - run.car().carHealth, lost + 0.2f);
  EXPECT_GT(run.car().carHealth, 0.f);
}

TEST(CarDamage, WithTheHealthBarHiddenAHitCostsNothing) {
  RunOnTheGround city(LevelType::FreeRide);
  EXPECT_FALSE(city.health().Activated());
  city.d->play.seconds(0.5);
  EXPECT_GT(city.driveIntoTheWall(), 10.f);
  EXPECT_FLOAT_EQ(city.car().carHealth, 100.f);
}

TEST(CarWreck, TheFirstWreckOffersARepairThatDrivesOnAndTheSecondFails) {
  RunOnTheGround run(LevelType::Checkpoint);
  run.wornDownTo(3);
  // Into the wall at an angle, so the car's own heading is not the road's.
  run.d->wheel().hold(true);
  run.d->wheel().setAngle(0.08f * run.d->wheel().MaxAngle);
  run.driveIntoTheWall();
  ASSERT_LT(run.car().carHealth, 0.f);
  ASSERT_TRUE(run.d->play.runUntil([&] { return run.d->play.active("RebirthPanel"); }, 2));
  run.d->play.frames(2);
  EXPECT_EQ(lw::Time::timeScale(), 0.f);
  EXPECT_EQ(run.d->play.label("RebirthPanel/Title"), "Repair the car");
  const float heading = run.heading();
  ASSERT_GT(std::abs(heading), 2.f);
  run.d->play.seconds(0.5);
  ASSERT_TRUE(run.d->play.press("RebirthPanel/Continue"));
  ASSERT_TRUE(run.ads.finishVideo(true));
  run.d->play.frames(2);
  EXPECT_EQ(lw::Time::timeScale(), 1.f);
  EXPECT_FLOAT_EQ(run.car().carHealth, 100.f);
  EXPECT_TRUE(run.car().rewardUsed);
  EXPECT_FLOAT_EQ(run.health().target(), run.health().maxValue);
  EXPECT_NEAR(run.heading(), heading, 0.5f) << "in the city the car keeps its own heading";
  EXPECT_GT(glm::dot(run.car().transform().up(), lw::kUp), 0.999f);
  EXPECT_FALSE(run.logged(CarDamage::kWreckLogLine));
  // It drives on: back off the wall, the health bar fills up again.
  run.d->wheel().setAngle(0);
  run.d->pedals().SetValue(-1);
  run.d->play.seconds(2);
  EXPECT_LT(run.d->forwardSpeed(), -1.f);
  EXPECT_EQ(run.gm->outcome(), GameManager::RunOutcome::Running);

  // The second wreck of the run ends it, with a video ready or not.
  run.wornDownTo(3);
  run.driveIntoTheWall();
  ASSERT_TRUE(run.d->play.runUntil([&] { return run.d->play.active("FailedPanel"); }, 3));
  EXPECT_FALSE(run.d->play.active("RebirthPanel"));
  EXPECT_EQ(run.ads.videoRequests, 1);
  EXPECT_TRUE(run.failedWithCrash());
}

TEST(CarWreck, WithNoVideoOrTheOfferLeftToRunOutTheWreckFails) {
  for (bool videoReady : {false, true}) {
    SCOPED_TRACE(videoReady);
    RunOnTheGround run(LevelType::Drift, videoReady);
    run.wornDownTo(3);
    run.driveIntoTheWall();
    ASSERT_TRUE(run.d->play.runUntil([&] { return run.d->play.active("FailedPanel"); }, 8));
    EXPECT_TRUE(run.failedWithCrash());
    EXPECT_EQ(lw::Time::timeScale(), 0.f);
    EXPECT_EQ(run.ads.videoRequests, 0);
  }
}

/// The drift run's combo as its text shows it ("+0153" is 153).
int shownCombo(const RunOnTheGround& run) {
  const std::string& text = run.combo->text();
  EXPECT_EQ(text.size(), 5u) << text;
  EXPECT_EQ(text.front(), '+') << text;
  return text.size() > 1 ? std::stoi(text.substr(1)) : -1;
}

float banked(const RunOnTheGround& run) {
  const ImageBar& score = MinimapBarManager::instance->score;
  return score.target() / score.maxValue * float(run.driftTarget);
}

/// Steers toward `target` at a steady pace until `arrived` holds.
bool driveTo(test::DrivingScene& d, lw::vec3 target, const std::function<bool()>& arrived) {
  constexpr float kFullLockBearing = 30;  // deg off the nose that takes full lock
  constexpr float kCruise = 25;           // km/h
  d.wheel().hold(true);
  return d.driveUntil([&] {
    const lw::vec3 to = glm::inverse(d.carTransform().rotation()) * (target - d.carTransform().position());
    const float bearing = std::atan2(to.x, to.z) * lw::kRad2Deg;
    d.wheel().setAngle(std::clamp(bearing / kFullLockBearing, -1.f, 1.f) * d.wheel().MaxAngle);
    d.pedals().SetValue(d.kmh() < kCruise ? 0.6f : 0.f);
    return arrived();
  }, 40);
}

/// Up to 60 km/h straight ahead, into a gentle turn, then the handbrake pulled.
void startSliding(RunOnTheGround& run) {
  test::DrivingScene& d = *run.d;
  d.play.seconds(0.5);
  d.pedals().SetValue(1);
  ASSERT_TRUE(d.driveUntil([&] { return d.kmh() > 60; }, 30));
  d.pedals().SetValue(0);
  d.wheel().hold(true);
  d.wheel().setAngle(0.3f * d.wheel().MaxAngle);
  d.play.seconds(0.5);
  d.car->hooks.handbrakeButton = [] { return true; };
}

TEST(DriftRun, AHandbrakeSlideOf1point6SecondsShowsItsComboAndBanksItWhenTheComboClosesAtEveryQuality) {
  const int savedQuality = lw::QualityLevel::current();
  for (int quality : {lw::QualityLevel::kLow, lw::QualityLevel::kHigh}) {  // Low draws no skid lines
    SCOPED_TRACE(quality);
    lw::QualityLevel::set(quality);
    RunOnTheGround run(LevelType::Drift, true, 2000);
    startSliding(run);
    run.d->play.seconds(1.6);
    EXPECT_TRUE(run.combo->sceneObject().activeSelf());
    const int combo = shownCombo(run);
    EXPECT_GT(combo, 100) << "the rear wheels slid most of the 1.6 s";
    EXPECT_LE(combo, 320) << "four wheels for 1.6 s at the most";
    EXPECT_FLOAT_EQ(banked(run), 0.f);

    run.d->car->hooks.handbrakeButton = [] { return false; };
    run.d->wheel().setAngle(0);
    ASSERT_TRUE(run.d->play.runUntil([&] { return banked(run) > 0; }, 5));
    EXPECT_NEAR(banked(run), float(shownCombo(run)), 0.5f) << "the bank takes the combo the text shows";
    EXPECT_TRUE(run.combo->sceneObject().activeSelf());
    run.d->play.seconds(0.6);
    EXPECT_FALSE(run.combo->sceneObject().activeSelf());
    EXPECT_EQ(run.gm->outcome(), GameManager::RunOutcome::Running);
  }
  lw::QualityLevel::set(savedQuality);
}

TEST(DriftRun, SlidingIntoAWallGreysTheComboAndBanksNothing) {
  RunOnTheGround run(LevelType::Drift, true, 75);
  startSliding(run);
  ASSERT_TRUE(run.d->play.runUntil([&] { return run.gm->collided; }, 4)) << "slid into the wall";
  EXPECT_LT(run.car().carHealth, 100.f) << "the drift run shows the health bar: the hit cost health";
  // The combo may go on while the car scrapes along the wall; when it closes it is forfeited.
  run.d->car->hooks.handbrakeButton = [] { return false; };
  const lw::Color grey{0.5f, 0.5f, 0.5f, 1};
  ASSERT_TRUE(run.d->play.runUntil([&] { return run.combo->color == grey; }, 5));
  EXPECT_TRUE(run.combo->sceneObject().activeSelf());
  run.d->play.seconds(0.6);
  EXPECT_FALSE(run.combo->sceneObject().activeSelf());
  EXPECT_NE(run.combo->color, grey);
  EXPECT_FLOAT_EQ(banked(run), 0.f);
}

TEST(DriftRun, BankingTheTargetShowsTheFinishAndReachingItCompletesAndPaysOnce) {
  RunOnTheGround run(LevelType::Drift, true, 2000, 60);
  const Level& level = *LevelManager::instance->activeLevel;
  const int money = PlayerPrefsManager::money();
  lw::SceneObject& finish = *run.gm->finishPoint;
  EXPECT_FALSE(finish.activeSelf());
  startSliding(run);
  run.d->play.seconds(1);
  run.d->car->hooks.handbrakeButton = [] { return false; };
  ASSERT_TRUE(run.d->play.runUntil([&] { return finish.activeSelf(); }, 5));
  EXPECT_GE(banked(run), 60.f);
  EXPECT_EQ(finish.transform().position(), level.drift.finishPoint);
  ASSERT_TRUE(driveTo(*run.d, finish.transform().position(), [&] { return run.d->play.active("CompletedPanel"); }));
  EXPECT_LT(glm::distance(run.car().transform().position(), finish.transform().position()), 4.f);
  EXPECT_EQ(run.gm->outcome(), GameManager::RunOutcome::Completed);
  run.d->play.seconds(4);  // the count-up and the wait
  EXPECT_EQ(level.drift.status(), LevelStatus::Completed);
  EXPECT_EQ(PlayerPrefsManager::money(), money + level.drift.reward);
}

}  // namespace
}  // namespace laneway

// The same wreck on the endless highway of the real gameplay scene, started from the menu.
#include "tests/scenario/run_fixture.h"

namespace laneway {
namespace {

struct HighwayWreck : RunPlay {
  lw::ScriptedAdvertising ads;
  HighwayWreck() { lw::AdvertisingService::install(&ads); }
  ~HighwayWreck() override { lw::AdvertisingService::uninstall(&ads); }

  ImageBar& health() { return MinimapBarManager::instance->health; }
  /// Worn down to a few points, then full throttle into the guard rail on the right.
  void wreckAgainstTheRail() {
    car().carHealth = 3;
    health().SetValue(0.03f * health().maxValue);
    bool held = false;
    key(lw::Key::W, true, held);
    ASSERT_TRUE(play.runUntil([&] { return car().getSpeed() > 45; }, 15));
    ASSERT_GT(car().carHealth, 0.f);
    stick(0.4f);
    ASSERT_TRUE(play.runUntil([&] { return car().carHealth <= 0; }, 8)) << "the car reached the rail";
    stick(0);
    key(lw::Key::W, false, held);
  }
};

TEST_F(HighwayWreck, APayingFreeRideWreckedEndsCompletedWithItsEarningsPaid) {
  startRun(LevelType::FreeOneWay, [](Level& l) {
    l.freeRideEarningMoney = true;
    l.freeRideTrafficDensity = 0;  // the rail is what it hits
  });
  ASSERT_TRUE(health().Activated()) << "a paying free ride shows the health bar";
  ads.videoReady = false;
  const int money = PlayerPrefsManager::money();
  wreckAgainstTheRail();
  ASSERT_TRUE(play.runUntil([&] { return play.active("CompletedPanel"); }, 3));
  EXPECT_EQ(play.label("CompletedPanel/Title"), "Highway");
  play.seconds(3);  // the count-up
  const int earned = GameManager::instance->levelCompleted.shownAmount();
  EXPECT_GT(earned, 0) << "it drove some distance";
  EXPECT_EQ(PlayerPrefsManager::money(), money + earned);
  EXPECT_FALSE(play.active("FailedPanel"));
}

TEST_F(HighwayWreck, AContinueOnTheHighwayTurnsTheCarAlongTheRoad) {
  startRun(LevelType::Highway, [](Level& l) { l.highway.traffic = 0; });
  wreckAgainstTheRail();
  ASSERT_TRUE(play.runUntil([&] { return play.active("RebirthPanel"); }, 3));
  play.seconds(0.5);
  ASSERT_TRUE(play.press("RebirthPanel/Continue"));
  ASSERT_TRUE(ads.finishVideo(true));
  play.frames(2);
  EXPECT_EQ(lw::Time::timeScale(), 1.f);
  EXPECT_FLOAT_EQ(car().carHealth, 100.f);
  const lw::vec3 road = GameManager::instance->highwayMap.partGroup()->transform().forward();
  EXPECT_GT(glm::dot(car().transform().forward(), road), 0.9999f);
}

}  // namespace
}  // namespace laneway

namespace laneway {
namespace {

TEST_F(RunPlay, ADriftRunFromTheMenuShowsTheComboOfAHandbrakeSlideHeldOnTheHudButton) {
  startRun(LevelType::Drift, [](Level& l) { l.drift.traffic = 0; });
  EXPECT_FALSE(play.active("DriftScore"));
  bool gasHeld = false;
  key(lw::Key::W, true, gasHeld);
  ASSERT_TRUE(play.runUntil([&] { return car().getSpeed() > 40; }, 10));
  key(lw::Key::W, false, gasHeld);
  stick(0.5f);
  const int finger = play.touch("Handbrake");
  ASSERT_GE(finger, 0);
  play.frames(1);
  EXPECT_TRUE(car().wheels.handbrake) << "the HUD's button pulls the handbrake";
  ASSERT_TRUE(play.runUntil([&] { return play.active("DriftScore"); }, 1.5)) << "the slide opened a combo";
  play.seconds(0.5);
  const std::string combo = play.label("DriftScore");
  ASSERT_EQ(combo.size(), 5u) << combo;
  EXPECT_EQ(combo.front(), '+');
  EXPECT_GT(std::stoi(combo.substr(1)), 0);
  play.pointerUp(finger);
  stick(0);
}

}  // namespace
}  // namespace laneway
