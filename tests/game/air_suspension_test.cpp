// The air suspension: the garage's four buttons move the shown car's front and rear travel
// with the pump running, the heights are saved once when a button is let go, a restart
// brings them back, and on the road the car rides at the height it was set to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/app/play.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "game/garage/air_suspension.h"
#include "game/garage/car_properties.h"
#include "game/scenes/car_builder.h"
#include "tests/game/car_movement_fixture.h"

namespace laneway {
namespace {

using test::stockCar;

/// The stock car wearing the air suspension of its list.
const Suspension& airSuspensionOf(const CarData& car) {
  for (const Suspension& s : car.parts.suspensionList)
    if (s.air) return s;
  throw std::logic_error(car.carId + " has no air suspension");
}

/// The garage's shown car (a display car, braked) with the air-suspension control beside it.
struct GarageCar {
  lw::Play play;
  CarMovement* car = nullptr;
  AirSuspensionManager* air = nullptr;

  explicit GarageCar(const std::string& dataDir) : play(settingsFor(dataDir)) {
    const CarData data = stockCar();
    play.boot("garage", [&](lw::SceneBuilder& b) {
      b.step([&](lw::Scene& s) {
        play.store().setString(data.carId + Suspension::kKind, airSuspensionOf(data).id);
        car = &buildCar(s, data, {GameMode::Menu, false, "ShownCar"});
        air = &s.createObject("AirSuspension").addComponent<AirSuspensionManager>();
      });
    });
    play.frames(1);
    air->setCar(car->sceneObject().getComponent<CarProperties>());
  }

  static lw::PlaySettings settingsFor(const std::string& dataDir) {
    lw::PlaySettings settings;
    settings.dataDir = dataDir;
    return settings;
  }
  int64_t writes() { return play.store().writesTaken(); }
  float frontTravel() const { return car->wheels.frontWheels.FrontLeft.wheelCollider->suspensionDistance; }
  float rearTravel() const { return car->wheels.rearWheels.RearRight.wheelCollider->suspensionDistance; }
};

struct AirSuspension : ::testing::Test {
  const std::string folder = ::testing::TempDir() + "laneway-air-" + std::to_string(::getpid());
  void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(AirSuspension, HoldingAButtonMovesTheTravelWithThePumpAndLettingGoSavesItOnce) {
  constexpr float kTop = Constants::SUSPENSION_HEIGHT::MAX, kBottom = Constants::SUSPENSION_HEIGHT::MIN;
  float loweredRear = 0, raisedRear = 0;
  {
    GarageCar g(folder);
    EXPECT_FLOAT_EQ(g.air->frontDistance, kTop) << "nothing saved yet: the highest travel";
    EXPECT_FLOAT_EQ(g.air->rearDistance, kTop);
    EXPECT_FALSE(g.air->pumping());

    g.air->RearDecrease(true);
    const int64_t beforeHold = g.writes();
    g.play.seconds(1.0);  // 0.1 m/s: a tenth of a metre down
    EXPECT_NEAR(g.air->rearDistance, kTop - 0.1f, 0.005f);
    EXPECT_FLOAT_EQ(g.rearTravel(), g.air->rearDistance) << "the wheels follow while it is held";
    EXPECT_FLOAT_EQ(g.frontTravel(), kTop) << "the front stays";
    EXPECT_TRUE(g.air->pumping());
    EXPECT_EQ(g.writes(), beforeHold) << "nothing is saved while the button is held";
    g.air->RearDecrease(false);
    EXPECT_EQ(g.writes(), beforeHold + 1) << "letting go saves the rear once";
    loweredRear = g.air->rearDistance;

    g.play.seconds(1.0);
    EXPECT_FALSE(g.air->pumping());
    EXPECT_EQ(g.writes(), beforeHold + 1) << "frames with nothing held save nothing";

    // Raise the rear half way back: one write when the button is released.
    g.air->RearIncrease(true);
    g.play.seconds(0.5);
    EXPECT_TRUE(g.air->pumping());
    g.air->RearIncrease(false);
    EXPECT_EQ(g.writes(), beforeHold + 2);
    raisedRear = g.air->rearDistance;
    EXPECT_NEAR(raisedRear, loweredRear + 0.05f, 0.005f);

    // Held at the limit: the travel stays there and the pump stops.
    g.air->FrontDecrease(true);
    g.play.seconds(2.0);
    EXPECT_FLOAT_EQ(g.air->frontDistance, kBottom);
    EXPECT_FALSE(g.air->pumping());
    // Up and down on one axle at once: both run, the travel stays, the pump runs.
    g.air->FrontIncrease(true);
    g.play.seconds(0.5);
    EXPECT_NEAR(g.air->frontDistance, kBottom, 1e-6f);
    EXPECT_TRUE(g.air->pumping());
    g.air->FrontIncrease(false);
    g.air->FrontDecrease(false);
    EXPECT_EQ(g.writes(), beforeHold + 3);
  }
  {
    GarageCar g(folder);  // the game started again on the same saved game
    EXPECT_NEAR(g.air->rearDistance, raisedRear, 1e-6f);
    EXPECT_NEAR(g.air->frontDistance, kBottom, 1e-6f);
    EXPECT_NEAR(g.rearTravel(), raisedRear, 1e-6f) << "the car wears the saved heights at once";
    EXPECT_NEAR(g.frontTravel(), kBottom, 1e-6f);
  }
}

TEST_F(AirSuspension, FollowsTheSuspensionThePanelFitsAndSavesTheOldOnesPendingHeight) {
  GarageCar g(folder);
  auto& props = *g.car->sceneObject().getComponent<CarProperties>();
  const Suspension& stock = props.suspensionList.front();
  ASSERT_FALSE(stock.air);
  const Suspension& air = *props.active<Suspension>();
  g.air->RearDecrease(true);
  g.play.seconds(0.5);
  props.select(stock);  // the panel previews the stock suspension while a finger still holds
  g.play.frames(1);
  EXPECT_FLOAT_EQ(g.air->frontDistance, stock.frontSuspensionHeight);
  EXPECT_FLOAT_EQ(g.frontTravel(), stock.frontSuspensionHeight);
  EXPECT_NEAR(g.rearTravel(), stock.rearSuspensionHeight, 0.01f) << "from the stock part's height on";
  EXPECT_NEAR(air.airRearHeight(), 0.15f, 0.005f) << "the air part keeps the height it was set to";
  g.air->RearDecrease(false);
  props.select(air);
  g.play.frames(1);
  EXPECT_NEAR(g.air->rearDistance, 0.15f, 0.005f) << "back on the air part, its saved height";
}

TEST(AirSuspensionSavedHeights, AHeightOutsideTheTravelIsBroughtIntoItNamedAndKept) {
  struct Case {
    const char* stored;  // unscrambled text under the rear key; nullptr: nothing stored
    float height;        // m, what the part answers
    bool named;          // a log line names the key
  };
  const Case cases[] = {{nullptr, 0.2f, false}, {"0.1", 0.1f, false}, {"7", 0.2f, true},
                        {"-1", 0.05f, true},    {"0,12", 0.12f, false}, {"deep", 0.2f, true}};
  lw::HeadlessEngine engine;
  const CarData car = stockCar();
  const Suspension& air = airSuspensionOf(car);
  const std::string key = air.id + air.carId + "1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(nothing)");
    lw::Prefs& store = engine.engine().prefs();
    c.stored ? store.setString(key, saved::scramble(c.stored)) : store.deleteKey(key);
    bool named = false;
    const int listener = lw::Log::addListener([&](std::string_view line) { named = named || line.find(key) != line.npos; });
    EXPECT_NEAR(air.airRearHeight(), c.height, 1e-6f);
    lw::Log::removeListener(listener);
    EXPECT_EQ(named, c.named);
    if (c.stored) {
      EXPECT_EQ(saved::unscramble(store.getString(key)), c.stored) << "the record is kept";
    }
  }
}

/// Resting height of the car's body on flat ground, wearing the air suspension at `front`
/// and `rear` m of travel.
float restingHeight(float front, float rear) {
  const CarData data = stockCar();
  const Suspension& air = airSuspensionOf(data);
  test::DrivingScene d(data, 0, 0.05f, GameMode::GamePlay, [&](lw::Scene&, CarMovement& car) {
    lw::Prefs::current().setString(data.carId + Suspension::kKind, air.id);
    air.setAirFrontHeight(front);
    air.setAirRearHeight(rear);
    (void)car;
  });
  d.play.seconds(2);
  return d.carTransform().position().y;
}

TEST(AirSuspensionOnTheRoad, TheCarRidesAtTheHeightItWasSetTo) {
  const float high = restingHeight(0.2f, 0.2f);
  const float low = restingHeight(0.05f, 0.05f);
  // Half of the travel hangs below the spring's rest point: 0.15 m less travel, ~7.5 cm lower.
  EXPECT_GT(high - low, 0.05f);
  EXPECT_LT(high - low, 0.1f);
}

}  // namespace
}  // namespace laneway
