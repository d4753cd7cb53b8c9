/*
 * Checks what the garage sells and what it is built from. The first half buys parts and cars
 * against a preferences store: a purchase writes a record under the item's id and then the reduced
 * money, and the two must land together or not at all, even when the process dies between them.
 * The second half feeds catalogue text to the reader: damaged entries must be reported with their
 * path, a bad car left out, and a built-in car put in when none is left. The authored data files
 * are also held to the game's limits.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "engine/core/log.h"
#include "game/garage/car.h"
#include "game/garage/car_properties.h"
#include "game/garage/catalogue_data.h"
#include "game/garage/parts.h"
#include "game/garage/saved_records.h"
#include "game/vehicle/constants.h"
#include "tests/game/catalogue_fixture.h"

namespace laneway {
namespace {

using Catalog = testing::StoreWorld;

// The buying protocol is the same for every record kind; each case runs on a fresh store.
template <class R>
struct BuyTest : testing::StoreWorld {
  R record() {
    R r;
    r.id = "part-under-test";
    r.price = 1200;
    return r;
  }
};
using PartKinds = ::testing::Types<Paint, Rim, Spoiler, Roof, Engine, Brake, Handling, Suspension>;
// Each TYPED_TEST below runs once per record type. TypeParam is that type, and inherited members
// need this-> because the fixture depends on it.
TYPED_TEST_SUITE(BuyTest, PartKinds);

// Straddles the price of 1200: one unit short is refused with nothing written, the exact sum is
// enough and leaves 0. The part is const, since ownership is read from the store and not kept in
// the record.
TYPED_TEST(BuyTest, ShortMoneyThenExactMoneyThenAlreadyBought) {
  const TypeParam part = this->record();
  this->setMoney(1199);
  EXPECT_EQ(part.Buy(), PurchaseResult::DeficientMoney);
  EXPECT_EQ(this->money(), 1199);
  EXPECT_FALSE(this->prefs.hasKey(part.id));
  EXPECT_FALSE(part.purchased());

  this->setMoney(1200);
  EXPECT_EQ(part.Buy(), PurchaseResult::PurchaseSuccessful);
  EXPECT_EQ(this->money(), 0);
  EXPECT_TRUE(part.purchased());
  EXPECT_EQ(this->unscrambled(part.id), "Purchased");
  EXPECT_EQ(this->prefs.getString(part.id).size(), 54u) << "the record is scrambled";

  this->setMoney(5000);
  EXPECT_EQ(part.Buy(), PurchaseResult::AlreadyPurchased);
  EXPECT_EQ(this->money(), 5000);
}

// Price 0 counts as bought, so Buy() returns before it writes either the record or the money key.
TYPED_TEST(BuyTest, FreeItemsAreOwnedWithoutARecord) {
  TypeParam part = this->record();
  part.price = 0;
  EXPECT_TRUE(part.purchased());
  EXPECT_EQ(part.Buy(), PurchaseResult::AlreadyPurchased);
  EXPECT_FALSE(this->prefs.hasKey(part.id));
  EXPECT_FALSE(this->prefs.hasKey("875916245")) << "money untouched";
}

TYPED_TEST(BuyTest, UsedFollowsTheCarsSelectionOfItsKind) {
  const TypeParam part = this->record();
  EXPECT_FALSE(part.used("car-a")) << "no stored selection";
  // The selection key is the car id followed by the kind, so each car has its own.
  this->prefs.setString(std::string("car-a") + TypeParam::kKind, part.id);
  EXPECT_TRUE(part.used("car-a"));
  EXPECT_FALSE(part.used("car-b"));
  // One extra character: the whole id has to match, not just its start.
  this->prefs.setString(std::string("car-a") + TypeParam::kKind, part.id + "x");
  EXPECT_FALSE(part.used("car-a"));
}

TEST_F(Catalog, DamagedPurchaseRecordIsNotOwnedAndBuyingChargesAgain) {
  Brake brake;
  brake.id = "brake-x";
  brake.price = 300;
  prefs.setString(brake.id, "Purchased");  // plain text: not what the game writes
  EXPECT_FALSE(brake.purchased());
  // Exactly the price, so the 0 read afterwards shows that the damaged record did not spare the
  // charge.
  setMoney(300);
  EXPECT_EQ(brake.Buy(), PurchaseResult::PurchaseSuccessful);
  EXPECT_EQ(money(), 0);
  EXPECT_TRUE(brake.purchased());
}

// A throw between the two writes must undo the first one, or the engine would be owned without
// being paid for.
TEST_F(Catalog, PurchaseInterruptedBetweenItsWritesLeavesNeither) {
  Engine engine;
  engine.id = "engine-x";
  engine.price = 700;
  setMoney(1000);
  // Called by Buy() after the purchase record is written and before the money is.
  saved::betweenWritesForTesting = [] { throw std::runtime_error("power cut"); };
  EXPECT_THROW(engine.Buy(), std::runtime_error);
  // The hook is shared by all purchases and would make the retry below throw as well.
  saved::betweenWritesForTesting = nullptr;
  EXPECT_FALSE(engine.purchased());
  EXPECT_FALSE(prefs.hasKey(engine.id));
  EXPECT_EQ(money(), 1000);
  EXPECT_EQ(engine.Buy(), PurchaseResult::PurchaseSuccessful) << "the next try works normally";
  EXPECT_EQ(money(), 300);
}

// The process dies between the purchase record and the money write, as in a crash or a
// kill; the store file opened afterwards holds neither write.
TEST(CatalogCrash, PurchaseKilledBetweenItsWritesLeavesNeitherInTheFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("laneway-catalog-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "prefs.sqlite").string();
  {
    // Closed again before fork(), because an open SQLite connection must not be carried into a
    // child process.
    lw::Prefs store(path);
    lw::Prefs::setCurrent(&store);
    saved::setMoney(900);
    // The store is about to be destroyed, so it must stop being the current one first.
    lw::Prefs::setCurrent(nullptr);
  }
  // Empties the stdio buffers, or the child would inherit pending output and might print it a
  // second time.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    lw::Prefs store(path);
    lw::Prefs::setCurrent(&store);
    // _exit() runs no destructors and no exit handlers, so nothing gets the chance to roll back or
    // close the file, as in a kill. Status 3 tells the parent that the hook was reached; a Buy()
    // that never called it would end in status 0.
    saved::betweenWritesForTesting = [] { _exit(3); };
    Roof roof;
    roof.id = "roof-x";
    roof.price = 500;
    roof.Buy();
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WEXITSTATUS means something only for a child that exited by itself, not one ended by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "the child died between the two writes";
  {
    // A new connection reads what the file really holds, as the next launch would.
    lw::Prefs store(path);
    lw::Prefs::setCurrent(&store);
    EXPECT_FALSE(store.hasKey("roof-x"));
    EXPECT_EQ(saved::money(), 900);
    lw::Prefs::setCurrent(nullptr);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(Catalog, MoneyNeverWrapsWhenARewardWouldOverflowIt) {
  // 2147483000 + 5000 passes the largest 32-bit int by 4353, so the sum is held at that limit.
  setMoney(2147483000);
  saved::addMoney(5000);
  EXPECT_EQ(money(), 2147483647);
}

TEST_F(Catalog, CarIsBoughtUnderItsCarIdAndUsedOnlyWhenOwned) {
  lw::SceneObject& object = world.createObject("Car");
  object.setActive(false);
  object.addComponent<CarProperties>().carId = "car-z";
  Car car;
  car.price = 2500;
  car.car = &object;
  EXPECT_EQ(car.getId(), "car-z");

  saved::setActiveCarId("car-first");
  car.Use();
  EXPECT_EQ(prefs.getString("ActiveCarID"), "car-first") << "not owned: unchanged";

  setMoney(2499);
  EXPECT_EQ(car.Buy(), PurchaseResult::DeficientMoney);
  setMoney(3000);
  EXPECT_EQ(car.Buy(), PurchaseResult::PurchaseSuccessful);
  EXPECT_EQ(money(), 500);
  EXPECT_EQ(unscrambled("car-z"), "Purchased");
  EXPECT_EQ(car.Buy(), PurchaseResult::AlreadyPurchased);
  car.Use();
  EXPECT_EQ(prefs.getString("ActiveCarID"), "car-z");
}

TEST_F(Catalog, CarWithoutPropertiesIsNeverBought) {
  Car car;
  car.price = 10;
  setMoney(100);
  // No object is set, so there is no id to keep a record under; Buy() answers before it touches
  // the money.
  EXPECT_FALSE(car.purchased());
  EXPECT_EQ(car.Buy(), PurchaseResult::ProductNotFound);
  EXPECT_EQ(money(), 100);
  EXPECT_FALSE(prefs.hasKey(""));
}

// Air heights are stored under the part id, then the car id, then "0" for front or "1" for rear,
// as in "suspcar-q0". The setters store them even while air is off, but the getters answer the
// fixed heights until it is on, so 0.07 comes back only after the switch.
TEST_F(Catalog, AirSuspensionHeights) {
  Suspension s;
  s.id = "susp";
  s.carId = "car-q";
  s.frontSuspensionHeight = 0.11f;
  s.rearSuspensionHeight = 0.13f;
  s.setAirFrontHeight(0.07f);
  s.setAirRearHeight(0.09f);
  EXPECT_FLOAT_EQ(s.airFrontHeight(), 0.11f) << "fixed heights while air is off";
  EXPECT_FLOAT_EQ(s.airRearHeight(), 0.13f);
  EXPECT_EQ(unscrambled("suspcar-q0"), "0.07");
  EXPECT_EQ(unscrambled("suspcar-q1"), "0.09");
  s.air = true;
  EXPECT_FLOAT_EQ(s.airFrontHeight(), 0.07f);
  EXPECT_FLOAT_EQ(s.airRearHeight(), 0.09f);

  Suspension fresh;
  fresh.id = "other";
  fresh.air = true;
  EXPECT_FLOAT_EQ(fresh.airFrontHeight(), Constants::SUSPENSION_HEIGHT::MAX);
  fresh.setAirRearHeight(0.1f);
  EXPECT_TRUE(prefs.hasKey("other1")) << "an empty carId keys the height by id + \"1\"";
  prefs.setString("other0", saved::scramble("0,06"));
  EXPECT_FLOAT_EQ(fresh.airFrontHeight(), 0.06f) << "a comma decimal separator is read";
  prefs.setString("other0", saved::scramble("abc"));
  EXPECT_FLOAT_EQ(fresh.airFrontHeight(), Constants::SUSPENSION_HEIGHT::MAX) << "no number: the default";
}

TEST(CatalogData, AuthoredGarageIsSoundAndDrivesLikeCars) {
  Catalogue catalogue = loadCatalogue();
  ASSERT_TRUE(catalogue.ok()) << catalogue.problems.summary();
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(catalogue.problems.warnings.empty()) << catalogue.problems.warnings.front();
  ASSERT_GE(catalogue.cars.size(), 4u);
  ASSERT_LE(catalogue.cars.size(), 6u);
  EXPECT_EQ(catalogue.cars.front().price, 0) << "the first car is free: a new player owns a car";
  for (const CarData& car : catalogue.cars) {
    SCOPED_TRACE(car.carId);
    EXPECT_GE(car.mass, 1200.f);
    EXPECT_LE(car.mass, 1500.f);
    EXPECT_GT(car.carConfig.MaxEngineRPM, car.carConfig.IdleRPM);
    const CarPartLists& p = car.parts;
    // Starts at 0 and follows the list, so the engines have to be ordered from slowest to fastest.
    float previousTop = 0;
    for (const Engine& e : p.engineList) {
      const float top = topSpeed(*e.gear, static_cast<float>(e.torque));
      EXPECT_GT(top, previousTop) << e.id << ": every engine upgrade is faster";
      EXPECT_GE(top, 150.f);
      EXPECT_LE(top, static_cast<float>(Constants::MAX_SPEED));
      EXPECT_LE(e.torque, Constants::MAX_ENGINE_TORQUE);
      previousTop = top;
    }
    for (const Brake& b : p.brakeList) EXPECT_LE(b.brakeForce, Constants::BRAKE_FORCE::MAX);
    for (const Handling& h : p.handlingList) EXPECT_LE(h.roadGrip, Constants::HANDLING::MAX);
    // Same formula as the garage's acceleration figure, torque * (1 + grip), with the last record
    // of both lists.
    const float bestAcceleration = static_cast<float>(p.engineList.back().torque) * (1 + p.handlingList.back().roadGrip);
    EXPECT_LE(bestAcceleration, Constants::MAX_ACCELERATION);
    // After the loop previousTop is the last engine's speed, the highest one if the checks above
    // held.
    EXPECT_GE(static_cast<float>(car.interiorSpeedMeter.maxValue), previousTop) << "the speedometer reaches the top speed";
  }
}

TEST(CatalogData, BrokenFilesAreReportedNotCrashed) {
  const std::string cars = R"({"cars": [{"carId": "c1", "price": 0, "carConfig": {"IdleRPM": 800, "MaxEngineRPM": 6000}}]})";
  // Wraps an engine list in otherwise sound parts for car c1, so that a case can break the engines
  // alone.
  auto partsWith = [](const std::string& engines) {
    return R"({"cars": {"c1": {"paintList": [{"id": "p1", "price": 0}], "spoilerList": [{"id": "s1", "price": 0}],
      "roofList": [{"id": "r1", "price": 0}], "rimList": [{"id": "w1", "price": 0, "radius": 0.3}],
      "engineList": )" + engines + R"(, "brakeList": [{"id": "b1", "price": 0, "brakeForce": 1000}],
      "handlingList": [{"id": "h1", "price": 0, "roadGrip": 1}],
      "suspensionList": [{"id": "u1", "price": 0, "frontSuspensionHeight": 0.2, "rearSuspensionHeight": 0.2}]}}})";
  };
  const std::string goodEngine = R"([{"id": "e1", "price": 0, "torque": 500, "gear": {"GearboxGearRatio": [3, 2], "ReverseGearRatio": 3, "LastGearRatio": 4}}])";
  // Checks the unbroken text first; otherwise a mistake in it could make the cases below pass for
  // the wrong reason.
  ASSERT_TRUE(readCatalogue(cars, "cars.json", partsWith(goodEngine), "parts.json").ok());

  struct Case {
    std::string cars, parts, expected;
  };
  // Each case pairs a broken input with the piece of the report that must name it. The engine
  // called "p1" collides with the paint of that id, which cannot stand because purchase records
  // are keyed by id alone.
  const Case cases[] = {
      {"{\"cars\": [", partsWith(goodEngine), "cars.json: document: [json.exception.parse_error"},
      {cars, "{", "parts.json: document: [json.exception.parse_error"},
      {cars, partsWith("[]"), "parts.json: cars.c1.engineList: needs at least one record"},
      {cars, partsWith(R"([{"id": "e1", "price": "free", "torque": 500, "gear": {}}])"), "parts.json: cars.c1.engineList[0].price: expected an integer"},
      {cars, partsWith(R"([{"id": "e1", "price": 0, "torque": 500, "gear": {"GearboxGearRatio": [3, 0], "ReverseGearRatio": 3, "LastGearRatio": 4}}])"), "engineList[0].gear.GearboxGearRatio: 0 is outside the sane range"},
      {cars, partsWith(R"([{"price": 0, "torque": 500, "gear": {"GearboxGearRatio": [3], "ReverseGearRatio": 3, "LastGearRatio": 4}}])"), "cars.c1.engineList[0]: no id"},
      {cars, partsWith(R"([{"id": "p1", "price": 0, "torque": 500, "gear": {"GearboxGearRatio": [3], "ReverseGearRatio": 3, "LastGearRatio": 4}}])"), "id \"p1\" names more than one saved record"},
      {R"({"cars": [{"carId": "c1", "price": -5, "carConfig": {"IdleRPM": 800, "MaxEngineRPM": 6000}}]})", partsWith(goodEngine), "cars.json: cars[0].price: -5 is outside the sane range 0 to 1e+09"},
      {R"({"cars": [{"carId": "c1", "carConfig": {"IdleRPM": 800, "MaxEngineRPM": 6000, "gearType": "Auto"}}]})", partsWith(goodEngine), "cars[0].carConfig.gearType: expected one of Manuel"},
      {R"({"cars": [{"carId": "c2", "carConfig": {"IdleRPM": 800, "MaxEngineRPM": 6000}}]})", partsWith(goodEngine), "parts.json: cars.c2: no part lists"},
  };
  for (const Case& c : cases) {
    Catalogue catalogue = readCatalogue(c.cars, "cars.json", c.parts, "parts.json");
    EXPECT_FALSE(catalogue.ok()) << c.expected;
    EXPECT_NE(catalogue.problems.summary().find(c.expected), std::string::npos) << catalogue.problems.summary();
    // The only car is unusable: the garage is never empty, the built-in car stands in.
    EXPECT_TRUE(catalogue.builtInStandIn) << c.expected;
    ASSERT_EQ(catalogue.cars.size(), 1u);
    EXPECT_EQ(catalogue.cars[0].carId, builtInStockCar().carId);
  }
}

// Two cars, each with one record in every part list; `patch` replaces a piece of the text.
struct TwoCars {
  // Car c1 spells out the optional fields so that a case has something to break; c2 gives only the
  // least and stays whole.
  std::string cars = R"({"cars": [
      {"carId": "c1", "price": 0, "mass": 1300, "bodySize": [1.8, 1.4, 4.3], "wheelBase": 2.6,
       "carConfig": {"IdleRPM": 800, "MaxEngineRPM": 6000},
       "wheel": {"radius": 0.33, "suspensionSpring": {"spring": 35000}, "sidewaysFriction": {"stiffness": 1}}},
      {"carId": "c2", "price": 500, "carConfig": {"IdleRPM": 800, "MaxEngineRPM": 6000}}]})";
  std::string parts = partsFor("c1") + ", " + partsFor("c2");

  // Puts the car id in front of each part id, as in "c1-p" and "c2-p", because ids must be unique
  // over both cars.
  static std::string partsFor(const std::string& car) {
    return "\"" + car + R"(": {"paintList": [{"id": ")" + car + R"(-p", "price": 0, "color": [1, 0, 0, 1]}],
      "spoilerList": [{"id": ")" + car + R"(-s", "price": 0}], "roofList": [{"id": ")" + car + R"(-r", "price": 0}],
      "rimList": [{"id": ")" + car + R"(-w", "price": 0, "radius": 0.3}],
      "engineList": [{"id": ")" + car + R"(-e", "price": 0, "torque": 500, "gear": {"GearboxGearRatio": [3, 2], "ReverseGearRatio": 3, "LastGearRatio": 4}}],
      "brakeList": [{"id": ")" + car + R"(-b", "price": 0, "brakeForce": 1000}],
      "handlingList": [{"id": ")" + car + R"(-h", "price": 0, "roadGrip": 1}],
      "suspensionList": [{"id": ")" + car + R"(-u", "price": 0, "frontSuspensionHeight": 0.2, "rearSuspensionHeight": 0.2}]})";
  }
  // Replaces the first occurrence of the pattern in each text. Since c1 is written first, a
  // pattern both cars share, such as "roadGrip": 1, changes c1 alone. A pattern found in neither
  // text is passed over; the case then fails on its expected report, because the data reads as
  // sound.
  Catalogue read(const std::string& from = "", const std::string& to = "") const {
    std::string c = cars, p = "{\"cars\": {" + parts + "}}";
    for (std::string* text : {&c, &p})
      if (!from.empty() && text->find(from) != std::string::npos) text->replace(text->find(from), from.size(), to);
    return readCatalogue(c, "cars.json", p, "parts.json");
  }
};

TEST(CatalogData, EveryAuthoredNumberHasASaneRangeAndABadCarIsLeftOut) {
  const TwoCars data;
  // The unpatched data must read without problems, so that each report below comes from its patch.
  const Catalogue sound = data.read();
  ASSERT_TRUE(sound.ok()) << sound.problems.summary();
  ASSERT_EQ(sound.cars.size(), 2u);
  struct Case {
    std::string from, to, expected;
  };
  // Each breaks the first car only: numbers that turned the test drive's car into NaN, drove
  // it off by itself, threw it across the map or turned it inside out.
  const Case cases[] = {
      {R"("roadGrip": 1)", R"("roadGrip": 1e300)", "cars.c1.handlingList[0].roadGrip: a number beyond what the game can hold"},
      {R"("roadGrip": 1)", R"("roadGrip": -5)", "cars.c1.handlingList[0].roadGrip: -5 is outside the sane range"},
      {R"("spring": 35000)", R"("spring": 1e300)", "cars[0].wheel.suspensionSpring.spring: a number beyond"},
      {R"("spring": 35000)", R"("spring": 1e30)", "cars[0].wheel.suspensionSpring.spring: 1e+30 is outside"},
      {R"("mass": 1300)", R"("mass": 1e-30)", "cars[0].mass: 1e-30 is outside the sane range 100 to 20000"},
      {R"("radius": 0.33)", R"("radius": -0.33)", "cars[0].wheel.radius: -0.33 is outside"},
      {R"([1.8, 1.4, 4.3])", R"([1.8, -1.4, 4.3])", "cars[0].bodySize: -1.4 is outside"},
      {R"("wheelBase": 2.6)", R"("wheelBase": -2.6)", "cars[0].wheelBase: -2.6 is outside"},
      {R"("stiffness": 1)", R"("stiffness": 0)", "cars[0].wheel.sidewaysFriction.stiffness: 0 is outside"},
      {R"("c1-u", "price": 0, "frontSuspensionHeight": 0.2)", R"("c1-u", "price": 0, "frontSuspensionHeight": -0.2)",
       "cars.c1.suspensionList[0].frontSuspensionHeight: -0.2 is outside"},
      {R"("c1-u", "price": 0, "frontSuspensionHeight": 0.2,)", R"("c1-u", "price": 0,)", "cars.c1.suspensionList[0].frontSuspensionHeight: missing"},
      {R"("c1-w", "price": 0, "radius": 0.3)", R"("c1-w", "price": 0, "radius": 50)", "cars.c1.rimList[0].radius: 50 is outside"},
      {R"("c1-e", "price": 0, "torque": 500)", R"("c1-e", "price": 0, "torque": -500)", "cars.c1.engineList[0].torque: -500 is outside"},
      {R"("c1-b", "price": 0, "brakeForce": 1000)", R"("c1-b", "price": 0, "brakeForce": 0)", "cars.c1.brakeList[0].brakeForce: 0 is outside"},
      {R"("color": [1, 0, 0, 1])", R"("color": [1, 0, 7, 1])", "cars.c1.paintList[0].color: 7 is outside"},
      {R"("c1-p", "price": 0)", R"("c1-p", "price": -1)", "cars.c1.paintList[0].price: -1 is outside"},
  };
  // The two spring cases show different refusals: 1e300 does not fit in a float and is reported as
  // beyond what the game can hold, while 1e30 fits but lies outside the allowed range.
  for (const Case& c : cases) {
    const Catalogue catalogue = data.read(c.from, c.to);
    EXPECT_NE(catalogue.problems.summary().find(c.expected), std::string::npos) << c.to << "\n" << catalogue.problems.summary();
    ASSERT_EQ(catalogue.cars.size(), 1u) << c.to << ": the broken car is left out, the other stays";
    EXPECT_EQ(catalogue.cars[0].carId, "c2");
    EXPECT_FALSE(catalogue.builtInStandIn);
    ASSERT_EQ(catalogue.leftOut.size(), 1u);
    EXPECT_NE(catalogue.leftOut[0].find("car \"c1\""), std::string::npos) << catalogue.leftOut[0];
    EXPECT_NE(catalogue.leftOut[0].find(c.expected), std::string::npos) << catalogue.leftOut[0];
  }
}

// This car stands in when no file gives a usable one, so it must be complete without any data
// file: free, driven by at least one axle and with one record of each kind.
TEST(CatalogData, TheBuiltInStockCarIsASoundCarOfItsOwn) {
  const CarData car = builtInStockCar();
  EXPECT_EQ(car.price, 0) << "owned without a purchase";
  EXPECT_GT(car.carConfig.MaxEngineRPM, car.carConfig.IdleRPM);
  EXPECT_TRUE(car.frontUseMotor || car.rearUseMotor);
  const CarPartLists& p = car.parts;
  for (std::size_t n : {p.paintList.size(), p.spoilerList.size(), p.roofList.size(), p.rimList.size(), p.engineList.size(),
                        p.brakeList.size(), p.handlingList.size(), p.suspensionList.size()})
    EXPECT_EQ(n, 1u);
  EXPECT_GT(p.rimList[0].radius, 0);
  EXPECT_GT(p.engineList[0].torque, 0);
  EXPECT_FALSE(p.engineList[0].gear->GearboxGearRatio.empty());
  EXPECT_GT(p.brakeList[0].brakeForce, 0);
  EXPECT_GT(p.suspensionList[0].frontSuspensionHeight, 0);
  // Its car id and part ids become keys in the store, so no two may be equal.
  EXPECT_TRUE(duplicateSavedIds({car}, {}).empty());
}

TEST(CatalogData, MissingFilesNameThePathTheyLookedFor) {
  lw::LogCapture log;
  Catalogue catalogue = loadCatalogue("data/no-such-cars", "data/parts");
  EXPECT_FALSE(catalogue.ok());
  EXPECT_TRUE(log.contains("no-such-cars")) << catalogue.problems.summary();
  EXPECT_TRUE(catalogue.builtInStandIn);
  EXPECT_TRUE(log.contains("the built-in stock car stands in")) << "the stand-in is said, not silent";
}

}  // namespace
}  // namespace laneway
