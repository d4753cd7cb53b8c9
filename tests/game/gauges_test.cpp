/*
 * Checks how gauge needles and the digital display turn speed, engine revs and gear into angles
 * and text. A meter keeps a target and a current value; each update moves the current value
 * towards the target by a share that depends on the frame's time, then turns the needle down from
 * its start angle. The interior meters are driven by hand here, so a frame has to run first to set
 * the time step, while the on-screen dashboard is a component that the engine's frames update.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/hud/dashboard.h"
#include "game/hud/gauges.h"

namespace laneway {
namespace {

// Gives each test its own headless engine and world.
struct GaugeTest : ::testing::Test {
  GaugeTest() {
    // The dashboards register in static instances that outlive a test, so both are cleared before
    // a test adds its own.
    CarDashboards::instance.reset();
    ModernDashboard::instance.reset();
  }
  void frame(double seconds = 0.02) { engine.frame(seconds); }
  lw::SceneObject& needle(float startZ, lw::vec3 tilt = lw::vec3(0)) {
    lw::SceneObject& o = world.createObject("Needle");
    o.transform().setLocalEulerAngles(lw::vec3(tilt.x, tilt.y, startZ));
    return o;
  }
  static float z(const lw::SceneObject& o) { return o.transform().localEulerAngles().z; }
  // The engine must be declared before the reference, since members are initialised in this order
  // and world is taken from it.
  lw::HeadlessEngine engine;
  lw::World& world = engine.world();
};

// Angles read back in [0, 360).
float wrapped(float degrees) { return lw::wrapAngle(degrees); }

TEST_F(GaugeTest, InteriorNeedleStopsAtFullSweepAndKeepsItsTilt) {
  lw::SceneObject& n = needle(120, lw::vec3(15, 0, 0));
  CarInteriorSpeedMeter meter;
  meter.maxValue = 240;
  meter.maxAngle = 260;
  meter.speedDashboardLine = &n;
  meter.Start();
  EXPECT_NEAR(meter.startAngle, 120.f, 1e-3f);
  for (int i = 0; i < 200; ++i) {
    frame(0.1);
    // The value runs on to 1000, but the angle stops at the full sweep: 120 - 260 = -140, read
    // back as 220.
    meter.setSpeedValue(1000);
  }
  EXPECT_NEAR(meter.currentValue, 1000.f, 0.01f) << "the target itself is not clamped";
  EXPECT_NEAR(z(n), wrapped(120 - 260), 1e-2f) << "the angle is";
  EXPECT_NEAR(n.transform().localEulerAngles().x, 15.f, 1e-2f);
  // No frame runs in this loop, so each call moves on by the last frame's 0.1 s. Half of the 240
  // scale is half of the sweep, 130 degrees, which puts the needle at -10, read back as 350.
  for (int i = 0; i < 200; ++i) meter.setSpeedValue(120);
  EXPECT_NEAR(z(n), wrapped(120 - 130), 1e-2f);
}

TEST_F(GaugeTest, NeedleApproachesASteadyTargetWithoutOvershoot) {
  lw::SceneObject& n = needle(0);
  CarInteriorRpmMeter rpm;
  rpm.maxValue = 8000;
  rpm.maxAngle = 240;
  rpm.rpmDashboardLine = &n;
  rpm.Start();
  rpm.targetValue = 6000;
  float previous = 0;
  for (int i = 0; i < 300; ++i) {
    frame(0.02);
    rpm.ValueUpdate();
    // Strict growth holds for this many frames only because the steps stay large enough for a
    // float: after 300, about 0.03 of the 6000 is left and a step is about 0.001. A much longer
    // loop would stall and fail here.
    EXPECT_GT(rpm.currentValue, previous);
    EXPECT_LE(rpm.currentValue, 6000.f);
    previous = rpm.currentValue;
  }
  // 2 x 0.02 s of the remaining distance each frame: (1 - 0.04)^n of it is left.
  EXPECT_NEAR(rpm.currentValue, 6000.f * (1 - std::pow(0.96f, 300.f)), 0.5f);
  EXPECT_NEAR(rpm.getValue(), rpm.currentValue / 8000.f, 1e-6f);
  EXPECT_NEAR(z(n), wrapped(-240.f * rpm.currentValue / 8000.f), 1e-2f);
}

TEST_F(GaugeTest, StoppedTimeHoldsTheNeedle) {
  lw::SceneObject& n = needle(0);
  CarInteriorRpmMeter rpm;
  rpm.maxValue = 8000;
  rpm.maxAngle = 240;
  rpm.rpmDashboardLine = &n;
  rpm.currentValue = 1000;
  lw::Time::setTimeScale(0);
  // The frame has to come after the scale is set, so that the meter sees a time step of zero and
  // covers none of the way from 1000 to 7000.
  frame();
  rpm.setRpmValue(7000);
  EXPECT_FLOAT_EQ(rpm.currentValue, 1000.f);
}

TEST_F(GaugeTest, ABrokenFullScaleLeavesTheNeedleAtItsStart) {
  lw::SceneObject& n = needle(90);
  CarInteriorRpmMeter rpm;  // maxValue never authored
  rpm.rpmDashboardLine = &n;
  rpm.maxAngle = 240;
  rpm.Start();
  frame();
  rpm.setRpmValue(3000);
  // With no usable full scale the share of the sweep counts as 0, so the needle stays at 90
  // whatever value comes in.
  EXPECT_NEAR(z(n), 90.f, 1e-3f);
  EXPECT_EQ(rpm.getValue(), 0.f);
  EXPECT_FALSE(std::isnan(rpm.currentValue));
}

TEST_F(GaugeTest, ScreenGaugesClampTheirTargetsAndMoveAtTheirOwnRates) {
  lw::SceneObject& o = world.createObject("Dashboards");
  // Kept inactive until the needles and scales are wired, so that the component does not start
  // without them.
  o.setActive(false);
  auto& d = o.addComponent<CarDashboards>();
  lw::SceneObject& rpmNeedle = world.createObject("RpmNeedle");
  lw::SceneObject& speedNeedle = world.createObject("SpeedNeedle");
  rpmNeedle.transform().setLocalEulerAngles(lw::vec3(10, 20, 100));
  speedNeedle.transform().setLocalEulerAngles(lw::vec3(0, 0, 110));
  d.rpmDashboard.rpmDashboardLine = &rpmNeedle;
  d.rpmDashboard.maxValue = 8000;
  d.rpmDashboard.maxAngle = 200;
  d.speedDashboard.speedDashboardLine = &speedNeedle;
  d.speedDashboard.maxValue = 300;
  d.speedDashboard.maxAngle = 220;
  o.setActive(true);
  EXPECT_EQ(CarDashboards::instance.get(), &d);

  // Out-of-range input is cut when it is set, 500 to 300 and -40 to 0, unlike the interior meter,
  // whose target may pass its full scale.
  d.setSpeedValue(500);
  d.setRpmValue(-40);
  EXPECT_FLOAT_EQ(d.speedDashboard.targetValue, 300.f);
  EXPECT_FLOAT_EQ(d.rpmDashboard.targetValue, 0.f);
  d.setRpmValue(4000);
  frame(0.02);  // start captures the angles, then one update
  EXPECT_NEAR(d.rpmDashboard.startAngle, 100.f, 1e-3f);
  // In one frame of 0.02 s the speed covers 5 x 0.02 of its way, 30 of 300, and the revs 2 x 0.02,
  // 160 of 4000. The rev needle then turns 200 x 160 / 8000 = 4 degrees, from 100 to 96.
  EXPECT_NEAR(d.speedDashboard.currentValue, 300.f * 5 * 0.02f, 1e-3f);
  EXPECT_NEAR(d.rpmDashboard.currentValue, 4000.f * 2 * 0.02f, 1e-3f);
  const lw::vec3 e = rpmNeedle.transform().localEulerAngles();
  EXPECT_NEAR(e.x, 0.f, 1e-3f) << "screen needles write 0 for x and y";
  EXPECT_NEAR(e.y, 0.f, 1e-3f);
  EXPECT_NEAR(e.z, wrapped(100 - 200 * 160.f / 8000), 1e-2f);

  lw::SceneObject& other = world.createObject("Dashboards2");
  other.addComponent<CarDashboards>();
  // The duplicate is looked up only after a frame has run; the first dashboard must still be the
  // registered one.
  frame();
  EXPECT_EQ(world.find("Dashboards2"), nullptr) << "a second copy removes its scene object";
  EXPECT_EQ(CarDashboards::instance.get(), &d);
}

TEST_F(GaugeTest, DigitalDisplayShowsSpeedAndGear) {
  lw::SceneObject& o = world.createObject("ModernDashboard");
  auto& speed = world.createObject("Speed").addComponent<lw::Text>();
  auto& gear = world.createObject("Gear").addComponent<lw::Text>();
  auto& d = o.addComponent<ModernDashboard>();
  d.speed = &speed;
  d.gear = &gear;
  EXPECT_EQ(ModernDashboard::instance.get(), &d);
  // Speeds are padded to at least two digits, and a third is shown in full.
  const std::pair<int, const char*> speeds[] = {{0, "00"}, {7, "07"}, {42, "42"}, {123, "123"}};
  for (auto [value, shown] : speeds) {
    d.setSpeed(value);
    EXPECT_EQ(speed.text(), shown);
  }
  // Only reverse, -1, has a letter; neutral shows as the digit 0.
  const std::pair<int, const char*> gears[] = {{-1, "R"}, {0, "0"}, {1, "1"}, {6, "6"}};
  for (auto [value, shown] : gears) {
    d.setGear(value);
    EXPECT_EQ(gear.text(), shown);
  }
}

}  // namespace
}  // namespace laneway
