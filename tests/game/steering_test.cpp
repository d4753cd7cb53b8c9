#include <gtest/gtest.h>

#include "engine/app/play.h"
#include "engine/core/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"
#include "game/vehicle/driving_input.h"
#include "game/vehicle/pedals.h"
#include "game/vehicle/steering_manager.h"
#include "game/vehicle/steering_wheel.h"

namespace laneway {
namespace {

using lw::vec2;
using lw::vec3;

constexpr float kWheelLock = 180;  // deg, the on-screen wheel's full lock in these scenes

/// A gameplay HUD with the pedals, the on-screen wheel (centred on the screen) and the
/// steering manager with its two control groups.
struct Hud {
  lw::Play play;
  lw::SceneObject* wheelGroup = nullptr;
  lw::SceneObject* tiltGroup = nullptr;

  explicit Hud(const std::string& storedSteering = "") {
    if (!storedSteering.empty()) play.store().setString("SteeringType", storedSteering);
    play.boot("hud", [this](lw::SceneBuilder& b) {
      b.step([this](lw::Scene& s) {
        auto& canvas = s.createObject("Canvas");
        canvas.addComponent<lw::RectTransform>();
        canvas.addComponent<lw::Canvas>();
        wheelGroup = &canvas.createChild("SteeringWheelGroup");
        wheelGroup->addComponent<lw::RectTransform>();
        auto& wheel = wheelGroup->createChild("SteeringWheel");
        wheel.addComponent<lw::RectTransform>().sizeDelta = {400, 400};
        wheel.addComponent<lw::Image>();
        wheel.addComponent<WheelSteering>().MaxAngle = kWheelLock;
        tiltGroup = &canvas.createChild("TiltGroup");
        s.createObject("Pedals").addComponent<Pedals>();
        auto& manager = s.createObject("Steering").addComponent<CarSteeringManager>();
        manager.steeringWheelType = wheelGroup;
        manager.accelerationType = tiltGroup;
      });
    });
    play.frames(1);
  }
  Pedals& pedals() { return *Pedals::instance; }
  WheelSteering& wheel() { return *WheelSteering::instance; }
  CarSteeringManager& manager() { return *CarSteeringManager::instance; }
  vec2 centre() { return wheel().centerPosition; }
};

struct SteeringTest : ::testing::Test, Hud {};

TEST_F(SteeringTest, PedalsRampOneUnitPerSecondAndDropToZeroOnReversal) {
  pedals().SetValue(1);
  play.seconds(0.5);
  EXPECT_NEAR(pedals().getValue(), 0.5f, 0.02f);
  play.seconds(0.6);
  EXPECT_FLOAT_EQ(pedals().getValue(), 1.f);
  // Brake while still pulling: zero at once, then a full second to reach -1.
  pedals().SetValue(-1);
  EXPECT_FLOAT_EQ(pedals().getValue(), 0.f);
  play.seconds(0.5);
  EXPECT_NEAR(pedals().getValue(), -0.5f, 0.02f);
  play.seconds(0.6);
  EXPECT_FLOAT_EQ(pedals().getValue(), -1.f);
  // Release: ramps back, so the model keeps braking meanwhile.
  pedals().SetValue(0);
  play.seconds(0.25);
  EXPECT_NEAR(pedals().getValue(), -0.75f, 0.02f);
  play.seconds(1);
  EXPECT_FLOAT_EQ(pedals().getValue(), 0.f);
  // The audio value follows its own target at the same rate.
  pedals().setAudioValue(1);
  play.seconds(0.5);
  EXPECT_NEAR(pedals().getAudioValue(), 0.5f, 0.02f);
}

TEST_F(SteeringTest, ASecondControlOfAKindDestroysItsOwnObject) {
  Pedals* first = Pedals::instance.get();
  auto& extra = play.world().createObject("MorePedals");
  extra.addComponent<Pedals>();
  lw::Ref<lw::SceneObject> extraRef = &extra;
  play.frames(1);
  EXPECT_FALSE(extraRef);
  EXPECT_EQ(Pedals::instance.get(), first);
}

TEST_F(SteeringTest, DragTurnsTheWheelClockwiseOnEitherSideAndClampsAtFullLock) {
  struct Case {
    const char* what;
    vec2 from, to;  // relative to the centre
    float sign;
  };
  const Case cases[] = {
      {"left half, finger moves up", {-150, -60}, {-150, 60}, +1},
      {"right half, finger moves up", {150, -60}, {150, 60}, -1},
      {"top half, finger moves right", {-60, 150}, {60, 150}, +1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wheel().setAngle(0);
    play.drag(centre() + c.from, centre() + c.to, 10);
    EXPECT_GT(c.sign * wheel().currentAngle, 5.f);
    // The image turns with the wheel, clockwise for positive angles.
    EXPECT_NEAR(lw::deltaAngle(0, wheel().sceneObject().transform().localEulerAngles().z), -wheel().currentAngle, 1.f);
  }
  // Circling the finger clockwise again and again never passes full lock.
  wheel().OnBeginDrag(centre() + vec2(0, 150));
  for (int turn = 0; turn < 3; ++turn)
    for (float a = 10; a <= 360; a += 10)
      wheel().OnDrag(centre() + 150.f * vec2(std::sin(a * lw::kDeg2Rad), std::cos(a * lw::kDeg2Rad)));
  EXPECT_FLOAT_EQ(wheel().currentAngle, kWheelLock);
  EXPECT_FLOAT_EQ(wheel().getValue(), 1.f);
  // Released at full lock it centres in MaxAngle / 360 seconds.
  wheel().OnEndDrag();
  play.seconds(0.25);
  EXPECT_NEAR(wheel().currentAngle, kWheelLock - 90, 7.f);
  play.seconds(0.3);
  EXPECT_FLOAT_EQ(wheel().currentAngle, 0.f);
}

TEST(Steering, StoredSteeringKindPicksTheControlsAndReleasesThePedals) {
  struct Case {
    std::string stored;
    SteeringType expected;
  };
  for (const Case& c : {Case{"", SteeringType::SteeringWheel}, Case{"SteeringWheel", SteeringType::SteeringWheel},
                        Case{"Acceleration", SteeringType::Acceleration}, Case{"steeringwheel", SteeringType::Acceleration}}) {
    SCOPED_TRACE(c.stored);
    Hud hud(c.stored);
    EXPECT_EQ(hud.manager().steeringType, c.expected);
    EXPECT_EQ(hud.wheelGroup->activeSelf(), c.expected == SteeringType::SteeringWheel);
    EXPECT_EQ(hud.tiltGroup->activeSelf(), c.expected == SteeringType::Acceleration);
  }
  Hud hud("Acceleration");
  hud.pedals().SetValue(1);
  hud.play.seconds(0.5);
  hud.manager().SetSteeringType(SteeringType::SteeringWheel);
  EXPECT_FLOAT_EQ(hud.pedals().targetValue, 0.f);
  EXPECT_TRUE(hud.wheelGroup->activeSelf());
  EXPECT_FALSE(hud.tiltGroup->activeSelf());
}

TEST(Steering, TiltSteeringFiltersTheSidewaysAccelerationUpToTwoAndAQuarter) {
  Hud hud("Acceleration");
  lw::Play& play = hud.play;
  CarSteeringManager& manager = hud.manager();
  vec3 device{0, -1, 0};  // held flat
  manager.acceleration = [&] { return device; };
  play.frames(1);
  EXPECT_NEAR(manager.getSteeringValue(), 0.f, 1e-6);
  device = {3, -1, 0};  // fully sideways, beyond unit length: capped at 1
  float value = 0;
  for (int i = 0; i < 240; ++i) {
    play.frames(1);
    value = manager.getSteeringValue();
  }
  EXPECT_NEAR(value, 2.25f, 1e-3);
  // Every call advances the filter: two reads in one frame move it twice.
  device = {0, -1, 0};
  const float once = manager.getSteeringValue();
  const float twice = manager.getSteeringValue();
  EXPECT_LT(twice, once);
  EXPECT_NEAR(tiltStep(2.25f, {0, 0, 0}, 0.1f), 2.25f * 0.6f, 1e-5);
}

TEST_F(SteeringTest, DesktopKeysPressThePedalsAndTurnTheWheel) {
  DriverInputState in;
  DrivingInput input;  // fed by hand here, not from the engine's input
  in.accelerate = true;
  input.apply(in, 0);
  EXPECT_FLOAT_EQ(pedals().targetValue, 1.f);
  in.accelerate = false;
  in.brake = true;
  input.apply(in, 0);
  EXPECT_FLOAT_EQ(pedals().targetValue, -1.f);
  in.brake = false;
  input.apply(in, 0);
  EXPECT_FLOAT_EQ(pedals().targetValue, 0.f);
  // An on-screen pedal pressed while no key changes is left alone.
  pedals().SetValue(0.7f);
  input.apply(in, 0);
  EXPECT_FLOAT_EQ(pedals().targetValue, 0.7f);
  // Triggers press the pedals by their travel.
  in.throttleAxis = 0.5f;
  input.apply(in, 0);
  EXPECT_FLOAT_EQ(pedals().targetValue, 0.5f);
  in = {};
  input.apply(in, 0);

  // A held steering key turns the wheel and keeps it from centring; full lock is the limit.
  in.steerRight = true;
  for (int i = 0; i < 30; ++i) {
    input.apply(in, 1.f / 60);
    play.frames(1);
  }
  EXPECT_FLOAT_EQ(wheel().currentAngle, kWheelLock);
  in.steerRight = false;
  in.steerLeft = true;
  input.apply(in, 0.1f);
  EXPECT_NEAR(wheel().currentAngle, kWheelLock - kWheelLock / input.settings.keyFullLockSeconds * 0.1f, 1e-3);
  // Let go: the wheel centres by itself.
  in = {};
  input.apply(in, 0);
  play.seconds(1);
  EXPECT_FLOAT_EQ(wheel().currentAngle, 0.f);
  // The stick puts the wheel where it points.
  in.steerAxis = -0.5f;
  input.apply(in, 0);
  play.frames(1);
  EXPECT_FLOAT_EQ(wheel().currentAngle, -kWheelLock / 2);
}

}  // namespace
}  // namespace laneway
