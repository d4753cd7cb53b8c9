// The run's shared pieces on their own: the top bars' glide, the minimap marker, the game
// manager's stop-and-fail sequence, its car look-up and the one outcome of a run.
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/graphics.h"
#include "game/garage/car_properties.h"
#include "game/gameplay/run/game_manager.h"
#include "game/gameplay/run/gps_system.h"
#include "game/gameplay/run/minimap_bar_manager.h"

namespace laneway {
namespace {

// A fixed step of 0.02 s, which makes the timings below repeatable.
constexpr double kFrame = 1.0 / 50;

struct RunWorld : ::testing::Test {
  // Declared before world, which is a reference taken from it; members are initialised in this
  // order.
  lw::HeadlessEngine engine{{}, kFrame};
  lw::World& world = engine.world();
  // Turns seconds into whole frames. Adding 0.5 rounds to the nearest, so 1.2 s gives 60 frames
  // even if the division falls just short.
  void seconds(double s) { engine.frames(static_cast<int>(s / kFrame + 0.5)); }
  // The time scale is process-wide and several tests stop it, so it is set back for the next one.
  ~RunWorld() override { lw::Time::setTimeScale(1); }
};

struct Bars : RunWorld {
  lw::Image& image(const char* name, float fill) {
    auto& img = world.createObject(name).addComponent<lw::Image>();
    img.setFillAmount(fill);
    return img;
  }
  // Has to stand before bars, whose initialiser takes its address.
  lw::Image& timeImage = image("Time", 0.8f);
  MinimapBarManager& bars = [this]() -> MinimapBarManager& {
    lw::SceneObject& o = world.createObject("Bars");
    // Kept inactive while the component is added, so the image is in place before the bar starts
    // and reads its full value from it.
    o.setActive(false);
    auto& b = o.addComponent<MinimapBarManager>();
    b.time.bar = &timeImage;
    o.setActive(true);
    return b;
  }();
};

TEST_F(Bars, ABarGlidesAtItsRateToAShareOfItsAuthoredFill) {
  EXPECT_FLOAT_EQ(bars.time.maxValue, 0.8f);
  bars.time.SetValue(0.4f);
  seconds(1);
  EXPECT_NEAR(timeImage.fillAmount(), 0.6f, 0.01f) << "0.2 fill units a second";
  seconds(1.2);
  EXPECT_FLOAT_EQ(bars.time.getValue(), 0.5f);
  EXPECT_FALSE(bars.time.enumerator.running()) << "a glide ends at its value";

  bars.time.SetValue(2);  // beyond the full value: stops at the clamp
  seconds(3);
  EXPECT_FLOAT_EQ(timeImage.fillAmount(), 0.8f);
  bars.time.SetValue(0.7f);  // the newest value wins, from wherever the bar stands
  seconds(1);
  EXPECT_FLOAT_EQ(timeImage.fillAmount(), 0.7f);
}

TEST_F(Bars, ABarWithoutStartIgnoresValuesAndTimeZeroHoldsItStill) {
  lw::Image& loose = image("Loose", 1);
  // Made outside any manager, so nothing starts it and it has no full value to glide by.
  ImageBar unstarted;
  unstarted.bar = &loose;
  unstarted.SetValue(0);
  seconds(1);
  EXPECT_EQ(loose.fillAmount(), 1.f);

  // The helper still runs its frames, but the glide follows scaled time, so the bar does not move.
  lw::Time::setTimeScale(0);
  engine.frames(1);
  bars.time.SetValue(0);
  seconds(1);
  EXPECT_FLOAT_EQ(timeImage.fillAmount(), 0.8f);
}

TEST_F(Bars, EnableBarShowsEachBarByItsFlag) {
  // The first flag belongs to the time bar. The fixture gives the other two no image, and the call
  // has to cope with that.
  bars.EnableBar(false, true, true);
  EXPECT_FALSE(bars.time.Activated());
  bars.EnableBar(true, false, false);
  EXPECT_TRUE(bars.time.Activated());
}

TEST_F(RunWorld, TheMinimapMarkerLiesFlatOverTheCarTurnedWithIt) {
  lw::SceneObject& car = world.createObject("Car");
  lw::SceneObject& marker = world.createObject("Marker");
  auto& gps = world.createObject("GPS").addComponent<GPSSystem>();
  gps.gpsLocation = &marker;
  marker.transform().setPosition({1, 2, 3});
  engine.frames(1);
  EXPECT_EQ(marker.transform().position(), lw::vec3(1, 2, 3)) << "no target: the marker stays";

  gps.target = &car;
  // The car is 1.5 above the ground, yet the marker is expected at height 0: it takes over x and z
  // only.
  car.transform().setPosition({10, 1.5f, -4});
  car.transform().setEulerAngles({0, 30, 0});
  engine.frames(1);
  const lw::vec3 p = marker.transform().position();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.y, 0, 1e-4);
  EXPECT_NEAR(p.z, -4, 1e-4);
  EXPECT_NEAR(glm::dot(marker.transform().forward(), lw::vec3(0, 1, 0)), 1, 1e-4) << "lying flat, facing the sky";
  EXPECT_NEAR(glm::dot(marker.transform().up(), car.transform().forward()), 1, 1e-4) << "its top points where the car heads";
}

struct Manager : RunWorld {
  GameManager& gm = world.createObject("GameManager").addComponent<GameManager>();
};

// The seconds here count frames, not scaled time, so they go on while the scale falls to 0. The
// process must wait until time has fully stopped.
TEST_F(Manager, FinishNumeratorEasesTimeToAStopInAboutHalfASecondThenRunsTheProcess) {
  int calls = 0;
  gm.startSequence(gm.FinishNumerator([&] { ++calls; }));
  seconds(0.3);
  EXPECT_GT(lw::Time::timeScale(), 0.f);
  EXPECT_LT(lw::Time::timeScale(), 1.f);
  EXPECT_EQ(calls, 0);
  seconds(0.3);
  EXPECT_EQ(lw::Time::timeScale(), 0.f);
  EXPECT_EQ(calls, 1);

  gm.startSequence(gm.FinishNumerator([&] { ++calls; }));
  // No frame has run since the sequence was started, so its first step runs inside startSequence.
  EXPECT_EQ(calls, 2) << "with time already stopped the process runs in the first step";
}

// Whichever outcome comes first returns true. Later ones return false and change nothing, so a
// failed run cannot pay out afterwards.
TEST_F(Manager, TheFirstOutcomeOfARunWinsEitherWay) {
  int paid = 0;
  ASSERT_TRUE(gm.failRun("TIME OVER", "CHECKPOINT", nullptr));
  EXPECT_FALSE(gm.completeRun("CHECKPOINT", 100, nullptr, [&] { ++paid; }));
  EXPECT_FALSE(gm.failRun("CRASH", "CHECKPOINT", nullptr));
  // Long enough for a wrongly accepted payment to show up.
  seconds(3);
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(gm.outcome(), GameManager::RunOutcome::Failed);

  // The gm reference must not be used from here on, since its object is gone.
  world.destroy(gm.sceneObject());  // one manager a scene: the next run's
  engine.frames(1);
  GameManager& second = world.createObject("Second").addComponent<GameManager>();
  // Starts the second run at normal speed, whatever the failed run did to the time scale.
  lw::Time::setTimeScale(1);
  ASSERT_TRUE(second.completeRun("CHECKPOINT", 0, nullptr, [&] { ++paid; }));
  EXPECT_FALSE(second.failRun("TIME OVER", "CHECKPOINT", nullptr));
  seconds(1);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(second.outcome(), GameManager::RunOutcome::Completed);
}

TEST_F(Manager, getCarWithIdFindsTheFirstEntryOfAnIdAndNoneForAnUnknownOne) {
  auto carWithId = [&](const char* name, const char* id) {
    lw::SceneObject& o = world.createObject(name);
    o.addComponent<CarProperties>().carId = id;
    return Car{0, &o};
  };
  // Two entries share the id "b", and the search has to return the first of them, B.
  gm.PlayerCars = {carWithId("A", "a"), carWithId("B", "b"), carWithId("B2", "b")};
  ASSERT_NE(gm.getCarWithId("b"), nullptr);
  EXPECT_EQ(gm.getCarWithId("b")->car->name, "B");
  EXPECT_EQ(gm.getCarWithId("c"), nullptr);
  EXPECT_NE(gm.getCarWithId(), nullptr) << "the active car, by the garage's rule";
}

}  // namespace
}  // namespace laneway
