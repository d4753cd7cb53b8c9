/*
 * Builds one garage car with two records of every part kind and checks how they are chosen,
 * applied, saved, sold and rated. A typical test seeds the in-memory store if needed, calls
 * build(), then runs one frame so that start puts the stored selection on the car. Selections are
 * stored under the car id followed by the kind, such as "car-tpaint"; what the car wears is read
 * back from the body material, the child models and the driving model's settings.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "game/garage/car_properties.h"
#include "game/garage/catalogue_data.h"
#include "game/vehicle/car_movement.h"
#include "tests/game/catalogue_fixture.h"

namespace laneway {
namespace {

std::shared_ptr<Gear> gearOf(std::vector<float> ratios, float last) {
  auto g = std::make_shared<Gear>();
  g->GearboxGearRatio = std::move(ratios);
  g->ReverseGearRatio = 3;
  g->LastGearRatio = last;
  return g;
}

// A garage car: body, spoiler and roof models, four wheels (the rim models on the front
// left), the driving model in garage mode, and two records of every kind.
struct CarPropertiesTest : testing::StoreWorld {
  lw::SceneObject* car = nullptr;
  lw::SceneObject* wheelObjects[4] = {};
  lw::MeshRenderer* body = nullptr;

  // Assembles the car while it is inactive, since the id and the lists are filled in only after
  // the component has been added. Activating it at the end writes the stock selections for kinds
  // with no stored one, so a test that wants another selection has to set the key before calling
  // build().
  CarProperties& build(const std::string& carId = "car-t") {
    car = &world.createObject("Car");
    car->setActive(false);
    body = &car->createChild("Body").addComponent<lw::MeshRenderer>(nullptr, lw::Material::make(lw::vec4(0.5f)));
    const char* names[] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) wheelObjects[i] = &car->createChild(names[i]);
    auto& movement = car->addComponent<CarMovement>();
    movement.gameMode = GameMode::Menu;
    auto& p = car->addComponent<CarProperties>();
    p.carId = carId;
    p.bodyMesh = body;
    for (int i = 0; i < 2; ++i) {
      // Counts from 1, so list index 0 holds "paint1", "rim1" and so on, the stock ids.
      const std::string n = std::to_string(i + 1);
      Paint paint;
      paint.id = "paint" + n;
      paint.color = i == 0 ? lw::vec4(1, 0, 0, 1) : lw::vec4(0, 0, 1, 1);
      p.paintList.push_back(paint);
      Spoiler spoiler;
      spoiler.id = "spoiler" + n;
      spoiler.spoiler = &car->createChild("Spoiler" + n);
      p.spoilerList.push_back(spoiler);
      Roof roof;
      roof.id = "roof" + n;
      roof.roof = &car->createChild("Roof" + n);
      p.roofList.push_back(roof);
      Rim rim;
      rim.id = "rim" + n;
      rim.radius = 0.3f + 0.02f * i;
      rim.rim = &wheelObjects[0]->createChild("Rim" + n);
      p.rimList.push_back(rim);
      Engine engine;
      engine.id = "engine" + n;
      engine.torque = i == 0 ? 300 : 600;
      engine.gear = i == 0 ? gearOf({3.0f, 2.0f, 1.5f, 1.0f}, 3.0f) : gearOf({2.0f, 1.0f}, 2.0f);
      p.engineList.push_back(engine);
      Brake brake;
      brake.id = "brake" + n;
      brake.brakeForce = 1000 * (i + 1);
      p.brakeList.push_back(brake);
      Handling handling;
      handling.id = "handling" + n;
      handling.roadGrip = i == 0 ? 1.2f : 2.0f;
      p.handlingList.push_back(handling);
      Suspension suspension;
      suspension.id = "suspension" + n;
      suspension.frontSuspensionHeight = 0.2f - 0.05f * i;
      suspension.rearSuspensionHeight = 0.18f - 0.05f * i;
      p.suspensionList.push_back(suspension);
    }
    car->setActive(true);
    // The wheel models, as the physics wheels would bind them.
    Wheels& w = movement.wheels;
    w.frontWheels.FrontLeft.wheelTransform = wheelObjects[0];
    w.frontWheels.FrontRight.wheelTransform = wheelObjects[1];
    w.rearWheels.RearLeft.wheelTransform = wheelObjects[2];
    w.rearWheels.RearRight.wheelTransform = wheelObjects[3];
    return p;
  }
  CarMovement& movement() { return *car->getComponent<CarMovement>(); }
  // Skips children already marked for destruction, which stay in the list until the frame ends.
  std::size_t liveChildren(int wheel) const {
    std::size_t n = 0;
    for (const auto& c : wheelObjects[wheel]->children()) n += c->destroying() ? 0 : 1;
    return n;
  }
};

TEST_F(CarPropertiesTest, EmptyStoreWritesStockSelectionsAndTheCarWearsThem) {
  CarProperties& p = build();
  for (const char* kind : {"paint", "spoiler", "roof", "rim", "engine", "brake", "handling", "suspension"})
    EXPECT_EQ(prefs.getString(std::string("car-t") + kind), std::string(kind) + "1") << kind;
  frame();  // start applies the stored selection
  EXPECT_EQ(p.active<Paint>(), &p.paintList[0]);
  EXPECT_EQ(p.active<Engine>(), &p.engineList[0]);
  EXPECT_EQ(p.active<Suspension>(), &p.suspensionList[0]);
  EXPECT_EQ(body->material().colour, lw::vec4(1, 0, 0, 1));
  EXPECT_TRUE(p.spoilerList[0].spoiler->activeSelf());
  EXPECT_FALSE(p.spoilerList[1].spoiler->activeSelf());
  EXPECT_FLOAT_EQ(movement().carConfig.EngineTorque, 300.f);
  EXPECT_EQ(movement().carConfig.GearSettings, p.engineList[0].gear) << "shared, not copied";
  EXPECT_FLOAT_EQ(movement().carConfig.BreakePower, 1000.f);
  EXPECT_TRUE(p.paintList[0].used("car-t"));
}

TEST_F(CarPropertiesTest, StoredSelectionsAreKeptAndUnknownOnesFallBackToStock) {
  prefs.setString("car-tengine", "engine2");
  prefs.setString("car-tpaint", "paint-that-was-removed");
  CarProperties& p = build();
  EXPECT_EQ(prefs.getString("car-tengine"), "engine2") << "an existing selection is not overwritten";
  frame();
  EXPECT_EQ(p.active<Engine>(), &p.engineList[1]);
  EXPECT_FLOAT_EQ(movement().carConfig.EngineTorque, 600.f);
  // Without an id, get() looks up the stored one and falls back to the first record; with an
  // explicit id it answers null when nothing matches.
  EXPECT_EQ(p.get<Paint>(), &p.paintList[0]);
  EXPECT_EQ(p.get<Paint>(std::string("paint-that-was-removed")), nullptr);
  EXPECT_EQ(p.get<Paint>(std::string("paint2")), &p.paintList[1]);
}

TEST_F(CarPropertiesTest, SelectPreviewsUseSavesAndDefaultUndoesThePreview) {
  CarProperties& p = build();
  frame();
  p.select(p.paintList[1]);
  p.select(p.brakeList[1]);
  EXPECT_EQ(body->material().colour, lw::vec4(0, 0, 1, 1));
  EXPECT_FLOAT_EQ(movement().carConfig.BreakePower, 2000.f);
  EXPECT_EQ(prefs.getString("car-tpaint"), "paint1") << "select does not save";
  // Goes back to the saved ids, which select() left alone, so the brake force returns from 2000 to
  // 1000.
  p.SelectDefaultProperty();
  EXPECT_EQ(p.active<Paint>(), &p.paintList[0]);
  EXPECT_FLOAT_EQ(movement().carConfig.BreakePower, 1000.f);

  p.use(p.spoilerList[1]);
  EXPECT_EQ(prefs.getString("car-tspoiler"), "spoiler2");
  EXPECT_TRUE(p.spoilerList[1].spoiler->activeSelf());
  EXPECT_FALSE(p.spoilerList[0].spoiler->activeSelf());

  // Using the active record does not apply it again, but saves it.
  body->material().colour = lw::vec4(0, 1, 0, 1);
  // Green belongs to neither paint, so it lasts only if use() skips applying the active record
  // again. Deleting the key first means the id read back below can only have been written by
  // use().
  prefs.deleteKey("car-tpaint");
  p.use(*p.active<Paint>());
  EXPECT_EQ(body->material().colour, lw::vec4(0, 1, 0, 1));
  EXPECT_EQ(prefs.getString("car-tpaint"), "paint1");
}

// The second select() has to clear the copies made by the first, or each of the other wheels would
// end up with two.
TEST_F(CarPropertiesTest, RimSelectedTwiceLeavesOneCopyOnEachOtherWheel) {
  CarProperties& p = build();
  frame();
  p.select(p.rimList[1]);
  p.select(p.rimList[1]);
  frame();  // destruction takes effect at the end of the frame
  EXPECT_EQ(liveChildren(0), 2u) << "the front-left wheel keeps the rim models";
  EXPECT_FALSE(p.rimList[0].rim->activeSelf());
  EXPECT_TRUE(p.rimList[1].rim->activeSelf());
  for (int w = 1; w < 4; ++w) {
    ASSERT_EQ(liveChildren(w), 1u) << "wheel " << w;
    lw::SceneObject& copy = *wheelObjects[w]->child(0);
    EXPECT_EQ(copy.name.rfind("Rim2", 0), 0u) << copy.name;
    // Only the rear left wheel, index 2, is on the same side as the source model and keeps its
    // heading; both right-hand wheels get it turned half round.
    EXPECT_NEAR(copy.transform().localEulerAngles().y, w == 2 ? 0.f : 180.f, 1e-3f);
    EXPECT_EQ(copy.transform().localPosition(), lw::vec3(0));
  }
  EXPECT_EQ(p.active<Rim>(), &p.rimList[1]);
}

TEST_F(CarPropertiesTest, PerformanceFigures) {
  CarProperties& p = build();
  frame();
  // 300 / 3 / 3 + 300 / 2 / 3 + 300 / 1.5 / 3 + 300 / 1 / 3
  EXPECT_NEAR(p.maxSpeed(), 250.f, 1e-3f);
  // Torque plus torque times road grip: 300 + 300 * 1.2.
  EXPECT_NEAR(p.acceleration(), 660.f, 1e-3f);
  EXPECT_FLOAT_EQ(p.handling(), 1.2f);
  EXPECT_FLOAT_EQ(p.brakeForce(), 1000.f);
  // The best records, whatever the car wears: 600 / 2 / 2 + 600 / 1 / 2.
  EXPECT_NEAR(p.maxSpeedLast(), 450.f, 1e-3f);
  EXPECT_FLOAT_EQ(p.handlingLast(), 2.f);
  EXPECT_FLOAT_EQ(p.brakeForceLast(), 2000.f);
  // The second engine with the second handling: 600 + 600 * 2.
  EXPECT_NEAR(p.accelerationLast(), 1800.f, 1e-3f);

  struct Case {
    std::vector<float> ratios;
    float last, torque, grip, speed, acceleration;
  };
  // Speed sums torque / ratio / last ratio over the gears. The third case gives 1000 / 3 / 4 +
  // 1000 / 1.5 / 4, about 83.3 + 166.7, and accelerates at 1000 + 1000 * 0.5. With no ratios the
  // sum is empty, but acceleration ignores the gears and stays 500 + 500 * 1.
  const Case cases[] = {
      {{}, 3, 500, 1, 0, 1000},    // no ratios: no top speed
      {{1}, 1, 500, 0, 500, 500},  // a single 1:1 gear gives the torque; grip 0 gives the torque
      {{3, 1.5f}, 4, 1000, 0.5f, 250, 1500},
  };
  for (const Case& c : cases) {
    // The active pointers lead to these first records, so editing them in place changes the
    // figures without another select().
    p.engineList[0].torque = static_cast<int>(c.torque);
    p.engineList[0].gear = gearOf(c.ratios, c.last);
    p.handlingList[0].roadGrip = c.grip;
    EXPECT_NEAR(p.maxSpeed(), c.speed, 1e-3f);
    EXPECT_NEAR(p.acceleration(), c.acceleration, 1e-3f);
  }
}

TEST_F(CarPropertiesTest, MissingRecordsWarnAndAnswerZero) {
  lw::LogCapture log;
  CarProperties bare;
  EXPECT_EQ(bare.maxSpeed(), 0.f);
  EXPECT_EQ(bare.accelerationLast(), 0.f);
  EXPECT_TRUE(log.contains("Add Default Engine Property"));
  EXPECT_EQ(bare.brakeForce(), 0.f);
  EXPECT_TRUE(log.contains("Add Default Brake Property"));
  EXPECT_EQ(bare.handlingLast(), 0.f);
  EXPECT_TRUE(log.contains("Add Default Brake And Handling Property"));

  CarProperties& p = build();
  frame();
  // active() returns the pointer itself by reference, so a test can clear one kind and leave the
  // engine in place.
  p.active<Handling>() = nullptr;
  // The same warning was logged above and would satisfy the check below.
  log.clear();
  EXPECT_FLOAT_EQ(p.acceleration(), 300.f) << "no handling: the torque alone";
  EXPECT_TRUE(log.contains("Add Default Brake And Handling Property"));
}

TEST_F(CarPropertiesTest, BuyingByIdAsksEveryKindInOrder) {
  CarProperties& p = build();
  p.rimList[1].price = 800;
  setMoney(1000);
  EXPECT_TRUE(p.containsID("rim2"));
  EXPECT_FALSE(p.containsID("car-t"));
  EXPECT_EQ(p.buyCarProperty("rim2"), PurchaseResult::PurchaseSuccessful);
  EXPECT_EQ(money(), 200);
  EXPECT_TRUE(p.rimList[1].purchased());
  EXPECT_EQ(p.buyCarProperty("rim2"), PurchaseResult::AlreadyPurchased);
  EXPECT_EQ(p.buyCarProperty("rim1"), PurchaseResult::AlreadyPurchased) << "free stock part";
  EXPECT_EQ(p.buyCarProperty("nothing"), PurchaseResult::ProductNotFound);
  // Still 1000 - 800: none of the three refused purchases charged anything.
  EXPECT_EQ(money(), 200);
}

TEST_F(CarPropertiesTest, ACopiedCarWearsItsOwnRecords) {
  CarProperties& p = build();
  frame();
  lw::SceneObject& copy = world.instantiate(*car);
  auto* q = copy.getComponent<CarProperties>();
  ASSERT_NE(q, nullptr);
  // Active records are pointers into the lists, so a plain member copy would leave the new car
  // pointing at the original's records.
  EXPECT_EQ(q->active<Engine>(), &q->engineList[0]) << "not into the original's lists";
  EXPECT_NE(q->active<Engine>(), p.active<Engine>());
}

TEST_F(CarPropertiesTest, AuthoredCatalogueFillsACar) {
  Catalogue catalogue = loadCatalogue();
  ASSERT_TRUE(catalogue.ok()) << catalogue.problems.summary();
  CarProperties p;
  fillCarProperties(p, catalogue.cars.back());
  EXPECT_EQ(p.carId, catalogue.cars.back().carId);
  // No object and no start here, so nothing has chosen records; the first ones are set by hand as
  // the baseline for the upgraded figures.
  p.active<Engine>() = &p.engineList.front();
  p.active<Handling>() = &p.handlingList.front();
  EXPECT_GT(p.maxSpeedLast(), p.maxSpeed());
  EXPECT_GT(p.accelerationLast(), p.acceleration());
}

}  // namespace
}  // namespace laneway
