#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/audio/sound_source.h"
#include "engine/render/components.h"
#include "engine/render/quality.h"
#include "engine/ui/graphics.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/run/game_manager.h"
#include "game/gameplay/run/minimap_bar_manager.h"
#include "game/vehicle/skid_marks.h"
#include "tests/game/car_movement_fixture.h"

namespace laneway {
namespace {

using test::DrivingScene;

/// A real car at 60 km/h in a gentle turn, then the handbrake pulled: the tail swings out.
struct SlidingCar {
  DrivingScene d;
  int slideReports = 0;

  SlidingCar()
      : d(test::stockCar(), 0, 0.05f, GameMode::GamePlay, [this](lw::Scene&, CarMovement& car) {
          car.getComponent<SkidMarks>()->sliding = [this] { ++slideReports; };
        }) {}

  SkidMarks& skids() const { return *d.car->getComponent<SkidMarks>(); }

  /// Up to 60 km/h straight ahead, then into a gentle turn the tyres still hold.
  void reachSpeed(float steer = 0.3f) {
    d.wheel().hold(true);
    d.wheel().setAngle(0);
    d.pedals().SetValue(1);
    EXPECT_TRUE(d.driveUntil([&] { return d.kmh() > 60; }, 30));
    d.pedals().SetValue(0);
    d.wheel().setAngle(steer * d.wheel().MaxAngle);
  }
  void handbrake(bool pulled) {
    d.car->hooks.handbrakeButton = [pulled] { return pulled; };
  }
  /// Pulls the handbrake until a wheel lays a line, slides on for `seconds`, then lets go and
  /// straightens up until every wheel has stopped sliding.
  void slide(double seconds) {
    handbrake(true);
    EXPECT_TRUE(d.driveUntil([&] { return anyDrawing(); }, 1));
    d.play.seconds(seconds);
    handbrake(false);
    d.wheel().setAngle(0);
    EXPECT_TRUE(d.driveUntil([&] { return !anyDrawing(); }, 5));
  }
  bool anyDrawing() const {
    for (int w = 0; w < SkidMarks::kWheels; ++w)
      if (skids().drawing(w)) return true;
    return false;
  }
  int linesWithPoints() const {
    return static_cast<int>(std::count_if(skids().lines().begin(), skids().lines().end(), [](const SkidMarks::Line& l) {
      return l.renderer && l.renderer->positionCount() >= 2;
    }));
  }
};

struct QualityGuard {
  int saved = lw::QualityLevel::current();
  explicit QualityGuard(int level) { lw::QualityLevel::set(level); }
  ~QualityGuard() { lw::QualityLevel::set(saved); }
};

TEST(SkidMarks, AHandbrakeSlideLaysALineUnderTheRearWheelsThatStaysAndFades) {
  QualityGuard medium(lw::QualityLevel::kMedium);
  SlidingCar car;
  for (int w = 0; w < SkidMarks::kWheels; ++w) EXPECT_TRUE(car.skids().watching(w)) << w;
  car.d.play.seconds(0.5);
  car.reachSpeed();
  car.d.play.seconds(0.5);
  EXPECT_TRUE(car.skids().lines().empty()) << "a turn the tyres hold lays no line";
  EXPECT_EQ(car.slideReports, 0);

  car.handbrake(true);
  ASSERT_TRUE(car.d.driveUntil([&] { return car.skids().drawing(2) || car.skids().drawing(3); }, 1));
  car.d.play.seconds(0.5);
  const int rear = car.skids().drawing(2) ? 2 : 3;
  const SkidMarks::Line& line = *car.skids().drawing(rear);
  lw::WheelHit hit;
  ASSERT_TRUE(car.d.wheelAt(rear).getGroundHit(hit));
  const lw::LineRenderer& r = *line.renderer;
  ASSERT_GE(r.positionCount(), 3);
  // The line ends under the tyre, just above the road, and reaches back along the slide.
  EXPECT_LT(glm::distance(r.getPosition(r.positionCount() - 1), hit.point), 0.3f);
  EXPECT_NEAR(r.getPosition(0).y, 0.01f, 1e-3f);
  EXPECT_GT(glm::distance(r.getPosition(0), hit.point), 2.f);
  EXPECT_FLOAT_EQ(r.widthMultiplier, car.d.car->carConfig.skidmarkWidth);
  lw::SoundSource* squeal = car.skids().skidSound(rear);
  ASSERT_NE(squeal, nullptr);
  EXPECT_TRUE(squeal->isPlaying());
  EXPECT_GT(car.slideReports, 0);

  const lw::vec3 start = r.getPosition(0);
  car.handbrake(false);
  car.d.wheel().setAngle(0);
  ASSERT_TRUE(car.d.driveUntil([&] { return !car.anyDrawing(); }, 5));
  EXPECT_FALSE(squeal->isPlaying());
  // The finished line stays where it was drawn while the car drives on, then fades out.
  car.d.play.seconds(5);
  EXPECT_EQ(r.getPosition(0), start);
  EXPECT_FLOAT_EQ(r.color.a, car.skids().settings.colour.a);
  car.d.play.seconds(7.5);
  EXPECT_GT(r.color.a, 0.f);
  EXPECT_LT(r.color.a, car.skids().settings.colour.a);
  car.d.play.seconds(3);
  EXPECT_EQ(car.linesWithPoints(), 0);
}

TEST(SkidMarks, ManySlidesReuseTheRingAndNeverGrowIt) {
  QualityGuard high(lw::QualityLevel::kHigh);
  SlidingCar car;
  car.skids().settings.lineCount = 6;
  car.skids().settings.pointsPerLine = 8;  // each slide overflows several lines
  for (int i = 0; i < 3; ++i) {
    car.reachSpeed(i % 2 ? 0.3f : -0.3f);
    car.d.play.seconds(0.5);
    car.slide(0.6);
  }
  EXPECT_EQ(car.skids().lines().size(), 6u);
  EXPECT_EQ(car.linesWithPoints(), 6) << "the slides filled the whole ring";
  for (const SkidMarks::Line& l : car.skids().lines()) EXPECT_LE(l.renderer->positionCount(), 8);
}

TEST(SkidMarks, AtLowQualityNoLineIsMadeButTheSlideStillCountsAndMuteSilencesForGood) {
  QualityGuard low(lw::QualityLevel::kLow);
  SlidingCar car;
  car.d.play.seconds(0.5);
  car.reachSpeed();
  car.d.play.seconds(0.5);
  car.handbrake(true);
  car.d.play.seconds(1);
  EXPECT_TRUE(car.skids().lines().empty());
  EXPECT_EQ(car.d.play.find("PlayerCar SkidMarks"), nullptr);
  EXPECT_GT(car.slideReports, 0);
  const int rear = std::abs(car.d.wheelAt(2).state().sidewaysSlip) > 0.35f ? 2 : 3;
  EXPECT_TRUE(car.skids().skidSound(rear)->isPlaying());
  // The end of a run silences the squeal; a slide after it stays silent.
  car.d.car->SkidmarkAudioMute();
  car.d.play.seconds(0.5);
  for (int w = 0; w < SkidMarks::kWheels; ++w) EXPECT_FALSE(car.skids().skidSound(w)->isPlaying()) << w;
}

}  // namespace
}  // namespace laneway

namespace laneway {
namespace {

/// A drift run on its own: the level manager in the drift mode, the top bars, the combo text,
/// the finish marker and the game manager, with the slides fed by hand each frame.
struct DriftRun {
  static constexpr lw::Color kAuthoredColour{1, 0.8f, 0.1f, 1};
  double frame;  // s
  lw::HeadlessEngine engine;
  lw::World& world = engine.world();
  LevelManager& levels = world.createObject("Levels").addComponent<LevelManager>();
  lw::Image& scoreImage = world.createObject("Score").addComponent<lw::Image>();
  lw::Text* combo = nullptr;
  lw::SceneObject& finish = world.createObject("Finish");
  GameManager* gm = nullptr;

  explicit DriftRun(double frameTime = 1.0 / 60, int target = 500) : frame(frameTime), engine({}, frameTime) {
    Drift& course = levels.activeLevel->drift;
    course.id = "drift-test";
    course.driftScore = target;
    course.time = 120;
    course.reward = 70;
    course.finishPoint = {40, 0, 0};
    levels.activeLevel->startingMode(LevelType::Drift);
    lw::SceneObject& bars = world.createObject("Bars");
    bars.setActive(false);
    bars.addComponent<MinimapBarManager>().score.bar = &scoreImage;
    bars.setActive(true);
    lw::SceneObject& text = world.createObject("Combo");
    combo = &text.addComponent<lw::Text>();
    combo->color = kAuthoredColour;
    text.setActive(false);
    lw::SceneObject& manager = world.createObject("GameManager");
    manager.setActive(false);
    gm = &manager.addComponent<GameManager>();
    gm->driftScoreText = combo;
    gm->finishPoint = &finish;
    manager.setActive(true);  // the set-up starts the drift run
  }
  ~DriftRun() { lw::Time::setTimeScale(1); }

  ImageBar& score() const { return MinimapBarManager::instance->score; }
  /// The score bar's aim as banked points.
  float banked() const { return score().target() / score().maxValue * float(levels.activeLevel->drift.driftScore); }
  /// `wheels` wheels slide for `seconds`: each reports once a frame, as the skid marks do.
  void slide(int wheels, double seconds) {
    const int frames = static_cast<int>(std::lround(seconds / frame));
    for (int f = 0; f < frames; ++f) {
      engine.frames(1);
      for (int w = 0; w < wheels; ++w) gm->Drift(false);
    }
  }
  void wait(double seconds) { engine.frames(static_cast<int>(std::lround(seconds / frame))); }
};

TEST(DriftScore, AFourWheelSlideOf1point6SecondsShowsPlus0320AndBanksItOnceTheComboCloses) {
  for (double fps : {60.0, 50.0}) {  // the harness's frame and the physics step
    SCOPED_TRACE(fps);
    DriftRun run(1 / fps);
    EXPECT_FALSE(run.finish.activeSelf());
    EXPECT_FALSE(run.combo->sceneObject().activeSelf());
    run.slide(4, 1.6);
    EXPECT_TRUE(run.combo->sceneObject().activeSelf());
    EXPECT_EQ(run.combo->text(), "+0320");
    EXPECT_FLOAT_EQ(run.banked(), 0.f) << "nothing is banked while the combo is open";
    run.wait(1.9);
    EXPECT_FLOAT_EQ(run.banked(), 0.f) << "the combo stays open for 2 s after the last slide";
    run.wait(0.2);
    EXPECT_NEAR(run.banked(), 320.f, 0.01f);
    EXPECT_EQ(run.combo->text(), "+0320") << "the closed combo shows for half a second";
    run.wait(0.55);
    EXPECT_FALSE(run.combo->sceneObject().activeSelf());
    EXPECT_EQ(run.combo->color, DriftRun::kAuthoredColour);
    EXPECT_FLOAT_EQ(run.gm->driftScoreCache, 0.f);
    // The next combo starts from nothing and adds to the bank.
    run.slide(2, 1);
    EXPECT_EQ(run.combo->text(), "+0100");
    run.wait(2.6);
    EXPECT_NEAR(run.banked(), 420.f, 0.01f);
  }
}

TEST(DriftScore, ACollisionGreysTheComboBanksNothingAndThePauseTakesNoNewPoints) {
  DriftRun run;
  run.slide(4, 0.5);
  EXPECT_EQ(run.combo->text(), "+0100");
  run.gm->Drift(true);
  run.wait(0.05);
  EXPECT_EQ(run.combo->color, lw::Color(0.5f, 0.5f, 0.5f, 1));
  run.slide(4, 0.3);  // sliding on during the grey pause
  EXPECT_EQ(run.combo->text(), "+0100");
  run.wait(0.3);
  EXPECT_FALSE(run.combo->sceneObject().activeSelf());
  EXPECT_EQ(run.combo->color, DriftRun::kAuthoredColour);
  EXPECT_FLOAT_EQ(run.banked(), 0.f);
  EXPECT_FALSE(run.gm->collided);

  // A hit while no combo is open forfeits the next one.
  run.gm->Drift(true);
  run.slide(4, 0.5);
  run.wait(2.1);
  EXPECT_EQ(run.combo->color, lw::Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_FLOAT_EQ(run.banked(), 0.f);
}

TEST(DriftScore, ReachingTheTargetShowsTheFinishAndSlidesNoLongerCount) {
  DriftRun run(1.0 / 60, 300);
  run.slide(4, 1.6);
  run.wait(2.1);
  EXPECT_FALSE(run.finish.activeSelf()) << "banked, but the finish waits for the combo's pause";
  run.wait(0.5);
  EXPECT_TRUE(run.finish.activeSelf());
  EXPECT_EQ(run.finish.transform().position(), lw::vec3(40, 0, 0));
  EXPECT_TRUE(run.gm->driftScoreCompleted);
  run.slide(4, 1);
  EXPECT_FALSE(run.combo->sceneObject().activeSelf()) << "no combo opens once the target is reached";
  EXPECT_EQ(run.gm->outcome(), GameManager::RunOutcome::Running);
}

}  // namespace
}  // namespace laneway
