#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/sound_source.h"
#include "engine/render/components.h"
#include "engine/render/quality.h"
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
