// Driving in the city built from its road graph: the car stands on the road at the first
// level's start, drives up the street between the kerbs, and the parking lot offers the park
// mode one "park" place and a parked car's point on every other bay.
#include <gtest/gtest.h>

#include "engine/app/play.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scenes.h"
#include "game/vehicle/car_movement.h"

namespace laneway {
namespace {

struct CityDrive : ::testing::Test {
  lw::Play play;
  CityGraph city = loadCityGraph();
  CityDrive() {
    registerScenes(play.world());
    play.boot(kCityDriveScene);
    play.seconds(1.5);  // settles on its springs
  }
  CarMovement& car() { return *CarMovement::playerCar; }
  lw::vec2 carGround() {
    const lw::vec3 p = car().transform().position();
    return {p.x, p.z};
  }
};

TEST_F(CityDrive, TheCarStandsOnTheRoadAndDrivesUpTheStreet) {
  ASSERT_TRUE(CarMovement::playerCar);
  ASSERT_NE(play.find("Map"), nullptr) << "the highway runs hide the city by this name";
  int grounded = 0;
  for (auto* w : car().sceneObject().getComponentsInChildren<lw::WheelCollider>()) grounded += w->isGrounded();
  EXPECT_EQ(grounded, 4);
  EXPECT_TRUE(city.onDrivableGround(carGround()));

  const lw::vec3 start = car().transform().position();
  ASSERT_GE(play.touch("GasPedal", 3), 0);
  play.seconds(4);
  play.pointerUp(3);
  const lw::vec3 moved = car().transform().position() - start;
  EXPECT_GT(glm::dot(moved, car().transform().forward()), 15.f) << "nothing on the street holds the car back";
  EXPECT_TRUE(city.onDrivableGround(carGround()));
  EXPECT_NEAR(car().transform().position().y, start.y, 0.5f);
}

TEST_F(CityDrive, KerbsAndBuildingsAreSolidAndOnlyTheTargetBayIsParkGround) {
  const int target = city.lot.targetBayForLevel(0);
  ASSERT_GE(target, 0);
  lw::SceneObject& place = buildParkPlace(play.world().activeScene(), city, target);
  lw::SceneObject& instance = play.world().instantiate(place);
  instance.setActive(true);
  lw::SceneObject& pointsRoot = play.world().createObject("AIParkPoints");
  const std::vector<lw::SceneObject*> points = buildParkPoints(pointsRoot, city, target);
  play.frames(2);

  const auto groundAt = [](lw::vec2 p) {
    lw::RaycastHit hit;
    const bool found = lw::Physics::raycast({p.x, 30, p.y}, {0, -1, 0}, hit);
    return found ? hit : lw::RaycastHit{};
  };
  const ParkingBay& bay = city.lot.bays[target];
  EXPECT_EQ(groundAt(bay.centre).tag, "park");
  EXPECT_NE(instance.find("PARK_AREA"), nullptr);
  for (std::size_t i = 0; i < city.lot.bays.size(); ++i) {
    if (int(i) == target) continue;
    EXPECT_NE(groundAt(city.lot.bays[i].centre).tag, "park") << "bay " << i;
  }

  // One point per other bay, none on the target bay (a parked car there would block the run).
  EXPECT_EQ(points.size(), city.lot.bays.size() - 1);
  EXPECT_LE(points.size(), 59u);
  for (lw::SceneObject* p : points) {
    const lw::vec3 at = p->transform().position();
    EXPECT_GT(glm::distance(lw::vec2(at.x, at.z), bay.centre), city.lot.bayWidth * 0.5f);
  }

  // A block's sidewalk is raised by the kerb; a building stands on it.
  const GroundRect block = city.blockRect(city.blocks.front());
  EXPECT_NEAR(groundAt({block.minX + 1, block.minZ + 1}).point.y, city.kerbHeight, 0.01f);
  EXPECT_GT(groundAt(block.centre()).point.y, 4.f);
}

TEST_F(CityDrive, EveryBuildingDrawsTheWallsTheSunDoesNotReachApart) {
  // The renderer spares the shadow map's lookups only for a mesh that turns every face from
  // the scene's light: the walls must be split by the sun the scene was given.
  const lw::Light* sun = play.world().findComponent<lw::Light>();
  ASSERT_TRUE(sun);
  const lw::vec3 light = sun->transform().forward();
  int buildings = 0;
  for (lw::MeshRenderer* r : play.world().findComponents<lw::MeshRenderer>()) {
    const lw::SceneObject& o = r->sceneObject();
    if ((o.name != "Building" && o.name != "Tower") || r != o.getComponent<lw::MeshRenderer>()) continue;
    ++buildings;
    const std::vector<lw::MeshRenderer*> walls = o.getComponents<lw::MeshRenderer>();
    ASSERT_EQ(walls.size(), 2u) << o.name;
    const lw::mat4 world = o.transform().localToWorld();
    EXPECT_FALSE(lw::turnedFromLight(*walls[0]->mesh, world, light));
    EXPECT_TRUE(walls[0]->occluder && walls[0]->castShadows);
    EXPECT_TRUE(lw::turnedFromLight(*walls[1]->mesh, world, light));
    EXPECT_EQ(walls[0]->mesh->triangleCount() + walls[1]->mesh->triangleCount(), 10u) << "a box's faces but its foot, each once";
  }
  EXPECT_GT(buildings, 100);
}

}  // namespace
}  // namespace laneway
