// The endless highway's road parts: in order along +z, long enough that the fastest car
// cannot outrun one moved part every half second, lanes on asphalt between the guard rails,
// flat and level across the seams, and the player's car driving up the road where a run
// puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/app/play.h"
#include "engine/physics/physics_world.h"
#include "game/garage/catalogue_data.h"
#include "game/scenes/highway_scene.h"
#include "game/scenes/scenes.h"
#include "game/vehicle/car_config.h"
#include "game/vehicle/car_movement.h"

namespace laneway {
namespace {

constexpr float kMoveCoolDown = 0.5f;  // s between two part moves of the highway run

float fastestTopSpeed() {
  float fastest = 0;
  for (const CarData& car : loadCatalogue().cars)
    for (const auto& engine : car.parts.engineList)
      if (engine.gear) fastest = std::max(fastest, topSpeed(*engine.gear, float(engine.torque)));
  return fastest;  // km/h
}

float groundHeight(float x, float z) {
  lw::RaycastHit hit;
  return lw::Physics::raycast({x, 20, z}, {0, -1, 0}, hit) ? hit.point.y : -100.f;
}

/// A wheel's ray (from its mount, about 0.6 m up) meets the road flat and level in every lane
/// right up to each seam between two parts and past it. A road of boxes read up to 3 cm high
/// here and there, and a ray a few millimetres short of a seam met the next box's edge with
/// its normal tipped 50 degrees: the kick threw a car at speed.
void expectFlatAcrossTheSeams(const HighwayLayout& layout) {
  constexpr float kReach = 0.05f, kStep = 0.001f;  // m either side of a seam, between two rays
  constexpr float kMountHeight = 0.6f, kRay = 1;   // m
  int uneven = 0;
  for (int seam = 1; seam < layout.partCount(); ++seam)
    for (float d = -kReach; d <= kReach; d += kStep)
      for (float lane : {-1.5f, -0.5f, 0.5f, 1.5f}) {
        const lw::vec3 from{lane * layout.stripWidth, kMountHeight, layout.partLength * float(seam) + d};
        lw::RaycastHit hit;
        const bool flat = lw::Physics::raycast(from, {0, -1, 0}, hit, kRay) && std::abs(hit.point.y) < 1e-4f &&
                          hit.normal.y > 0.9999f;
        if (!flat && ++uneven <= 3)
          ADD_FAILURE() << "at x " << from.x << ", z " << from.z << ": " << hit.point.y << " m up, normal y " << hit.normal.y;
      }
  EXPECT_EQ(uneven, 0) << "rays that met the road other than flat and level";
}

TEST(Highway, PartsRunAlongZLongerThanTheFastestCarGoesInHalfASecond) {
  for (HighwayKind kind : {HighwayKind::OneWay, HighwayKind::TwoWay}) {
    lw::Play play;
    HighwayLayout layout;
    play.boot("Parts", [&](lw::SceneBuilder& b) { b.step([&](lw::Scene& s) { layout = buildHighway(s, kind); }); });
    play.frames(1);
    ASSERT_TRUE(layout.usable());
    ASSERT_GT(fastestTopSpeed(), 0.f);
    EXPECT_GT(layout.partLength, fastestTopSpeed() / 3.6f * kMoveCoolDown);
    for (int i = 0; i < layout.partCount(); ++i) {
      const lw::Transform& t = layout.parts[i]->transform();
      EXPECT_NEAR(t.position().z, layout.partLength * float(i), 1e-3f);
      EXPECT_NEAR(glm::dot(t.right(), lw::kForward), 1.f, 1e-4f) << "a part's right axis runs along the road";
    }
    // Every lane the traffic places cars in, at a seam and mid-part, is road at road level;
    // the guard rails stand beyond the shoulders.
    const float w = layout.stripWidth;
    for (float lane : {-1.5f, -0.5f, 0.5f, 1.5f})
      for (float z : {layout.partLength * 2, layout.partLength * 2.5f}) EXPECT_NEAR(groundHeight(lane * w, z), 0.f, 1e-3f);
    EXPECT_GT(groundHeight(2 * w + 3, layout.partLength), 0.5f);
    EXPECT_GT(groundHeight(-2 * w - 3, layout.partLength), 0.5f);
    expectFlatAcrossTheSeams(layout);
  }
}

TEST(Highway, TheCarDrivesUpTheRoadWhereARunPutsIt) {
  lw::Play play;
  registerScenes(play.world());
  play.boot(kHighwayDriveScene);
  play.seconds(1.5);
  ASSERT_TRUE(CarMovement::playerCar);
  CarMovement& car = *CarMovement::playerCar;
  const lw::vec3 start = car.transform().position();
  ASSERT_GE(play.touch("GasPedal", 3), 0);
  play.seconds(4);
  play.pointerUp(3);
  const lw::vec3 at = car.transform().position();
  EXPECT_GT(at.z - start.z, 15.f);
  EXPECT_LT(std::abs(at.x), 3.f);
  EXPECT_NEAR(at.y, start.y, 0.6f);
}

}  // namespace
}  // namespace laneway
