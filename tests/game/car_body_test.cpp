/*
 * Builds the meshes of the five body styles and measures them against the dimensions and profile
 * they came from: extents, glass and lamps, roof lines, arch room and the coarse versions for
 * distant cars. Both the side-view comparison and the fitting of spoilers and roof parts measure
 * the shell through one helper, which slices a mesh across the car. The last two tests build whole
 * bodies in a world, first from the traffic pool and then from the catalogue. Throughout, z runs
 * along the car with the head lamps at the positive end, and y is height.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/components.h"
#include "game/garage/car_properties.h"
#include "game/garage/catalogue_data.h"
#include "game/scenes/car_builder.h"
#include "game/vehicle/car_body.h"
#include "tests/game/catalogue_fixture.h"

namespace laneway {
namespace {

using lw::vec3;

constexpr BodyStyle kStyles[] = {BodyStyle::Hatchback, BodyStyle::Saloon, BodyStyle::Coupe, BodyStyle::Suv,
                                 BodyStyle::Sports};

/// The highest point of a mesh's surface across the plane at `z` (-1 where it does not reach).
float topAt(const lw::Mesh& mesh, float z) {
  // The search starts at the marker value, so -1 means "no surface here" only for meshes that stay
  // above y = -1.
  float top = -1;
  const auto& v = mesh.vertices();
  // The vertices are read as a plain triangle list, three in a row to a triangle, with no index
  // buffer.
  for (std::size_t t = 0; t + 2 < v.size(); t += 3)
    for (int e = 0; e < 3; ++e) {
      vec3 a = v[t + std::size_t(e)].position, b = v[t + std::size_t((e + 1) % 3)].position;
      // The product is positive only when both ends lie strictly on one side of the plane; an end
      // exactly on it gives 0 and counts.
      if ((a.z - z) * (b.z - z) > 0) continue;
      // An edge lying in the plane would divide by zero, so its start is taken; its other end is
      // picked up as the start of the next edge. Otherwise k is the share of the way along: from z
      // 1, y 0.5 to z 3, y 0.9, a plane at z 1.5 gives k = 0.25 and y = 0.6.
      float k = std::abs(b.z - a.z) < 1e-6f ? 0.f : (z - a.z) / (b.z - a.z);
      top = std::max(top, a.y + (b.y - a.y) * k);
    }
  return top;
}

TEST(CarBody, EveryStyleFitsItsCarWithGlassAboveTheSillsAndLampsAtTheEnds) {
  for (BodyStyle style : kStyles) {
    SCOPED_TRACE(int(style));
    BodyDimensions d = trafficDimensions(style);
    BodyProfile p = bodyProfile(style);
    BodyMeshes m = buildBodyMeshes(p, d);
    constexpr float kSlack = 0.02f;  // m lamps and glass stand off the shell
    for (const auto* mesh : {m.paint.get(), m.trim.get(), m.glass.get()}) {
      ASSERT_GT(mesh->triangleCount(), 0u);
      EXPECT_LE(mesh->bounds().max.x, d.size.x * 0.5f + kSlack);
      EXPECT_GE(mesh->bounds().min.x, -d.size.x * 0.5f - kSlack);
      EXPECT_LE(mesh->bounds().max.y, d.size.y + kSlack);
      EXPECT_GE(mesh->bounds().min.y, p.clearance - kSlack);
      // Along the car a mesh need not be centred: its middle may lie anywhere within the half
      // length, as long as it is no longer than the car.
      EXPECT_LE(std::abs(mesh->bounds().centre().z), d.size.z * 0.5f);
      EXPECT_LE(mesh->bounds().size().z, d.size.z + kSlack);
    }
    // The belt line is a share of the height, and the glass may dip a tenth below it: at 1.4 m
    // high with a belt of 0.6, it must start above 0.756 m rather than 0.84 m.
    EXPECT_GT(m.glass->bounds().min.y, d.size.y * p.beltHeight * 0.9f);
    // The rearmost point of the head lamps is tested, so the whole mesh has to sit at the nose;
    // the tail lamps are held to the mirrored rule.
    EXPECT_GT(m.headLamps->bounds().min.z, d.size.z * 0.5f - kSlack);
    EXPECT_LT(m.tailLamps->bounds().max.z, -d.size.z * 0.5f + kSlack);
    // Lit, the brake lamps cover the tail lamps from behind.
    EXPECT_LT(m.brakeLamps->bounds().max.z, m.tailLamps->bounds().min.z);
    EXPECT_NEAR(m.brakeLamps->bounds().size().x, m.tailLamps->bounds().size().x, 1e-4f);
    EXPECT_GT(m.reverseLamps->triangleCount(), 0u);
  }
}

TEST(CarBody, TheFiveStylesHaveFiveDifferentSideViews) {
  // The roof line, as shares of the height, at stations along the car: every two styles
  // differ clearly somewhere.
  constexpr int kStations = 12;
  std::vector<std::vector<float>> lines;
  for (BodyStyle style : kStyles) {
    BodyDimensions d = trafficDimensions(style);
    BodyMeshes m = buildBodyMeshes(bodyProfile(style), d);
    std::vector<float> line;
    for (int i = 0; i < kStations; ++i) {
      // Stations run from 45% of the length ahead of the middle to 45% behind it, leaving out the
      // outermost 5% at each end. A 4.4 m car is sampled from z = 1.98 to -1.98 in steps of 0.36
      // m.
      float z = d.size.z * (0.45f - 0.9f * float(i) / (kStations - 1));
      // Dividing by the height compares shapes, so a style cannot pass as different merely by
      // being taller.
      line.push_back(topAt(*m.paint, z) / d.size.y);
    }
    lines.push_back(line);
  }
  for (std::size_t a = 0; a < lines.size(); ++a)
    for (std::size_t b = a + 1; b < lines.size(); ++b) {
      float most = 0;
      for (int i = 0; i < kStations; ++i) most = std::max(most, std::abs(lines[a][i] - lines[b][i]));
      EXPECT_GT(most, 0.08f) << "styles " << a << " and " << b;
    }
}

TEST(CarBody, WheelArchesLeaveRoomForTheTyres) {
  for (BodyStyle style : kStyles) {
    SCOPED_TRACE(int(style));
    BodyDimensions d = trafficDimensions(style);
    BodyMeshes m = buildBodyMeshes(bodyProfile(style), d);
    for (const auto* mesh : {m.paint.get(), m.trim.get()})
      for (const lw::MeshVertex& v : mesh->vertices())
        for (float axle : {d.wheelBase * 0.5f, -d.wheelBase * 0.5f}) {
          // Distance in side view from the wheel's centre, which is one radius above the ground at
          // y = 0. With a radius of 0.3, a vertex at y 0.7 and 0.3 along from the axle is 0.5 away
          // and clears the tyre.
          float fromAxle = std::hypot(v.position.y - d.wheelRadius, v.position.z - axle);
          EXPECT_GT(fromAxle, d.wheelRadius) << "at y " << v.position.y << " z " << v.position.z;
        }
  }
}

TEST(CarBody, AFarCarDrawsACoarseShellAndDropsItsSmallPartsAllAtOneDistance) {
  BodyDimensions d = trafficDimensions(BodyStyle::Saloon);
  BodyMeshes m = buildBodyMeshes(bodyProfile(BodyStyle::Saloon), d);
  ASSERT_TRUE(m.paint->coarse() && m.glass->coarse());
  EXPECT_LT(float(m.paint->coarse()->triangleCount()), 0.65f * float(m.paint->triangleCount()));
  for (const auto* part : {m.trim.get(), m.headLamps.get(), m.tailLamps.get(), m.brakeLamps.get()}) {
    ASSERT_TRUE(part->coarse());
    EXPECT_EQ(part->coarse()->triangleCount(), 0u) << "far away the small parts are not drawn";
  }
  // The renderer switches a mesh when the middle side of its bounds covers fewer pixels than its
  // threshold: the distance where that happens is the same for every part of the car.
  auto switchDistance = [](const lw::Mesh& mesh) {
    lw::vec3 s = mesh.bounds().size();
    // The median of the three sides: for 1.8, 1.4 and 4.4 it is max(1.4, min(1.8, 4.4)) = 1.8.
    float middle = std::max(std::min(s.x, s.y), std::min(std::max(s.x, s.y), s.z));
    // Size on screen shrinks in proportion to distance, so this quotient is the switch distance up
    // to a constant that cancels in the ratio below. A part a ninth as large as the shell needs a
    // ninth of its threshold.
    return middle / mesh.coarseBelowPixels();
  };
  float shell = switchDistance(*m.paint);
  for (const auto* part : {m.glass.get(), m.trim.get(), m.headLamps.get(), m.tailLamps.get()})
    EXPECT_NEAR(switchDistance(*part) / shell, 1.f, 1e-3f);
}

// Two names lead to the saloon, and an unknown name gives an empty optional instead of a fallback
// style.
TEST(CarBody, NamesOfTheAuthoredStyles) {
  EXPECT_EQ(bodyStyleNamed("hatchback"), BodyStyle::Hatchback);
  EXPECT_EQ(bodyStyleNamed("sedan"), BodyStyle::Saloon);
  EXPECT_EQ(bodyStyleNamed("saloon"), BodyStyle::Saloon);
  EXPECT_EQ(bodyStyleNamed("coupe"), BodyStyle::Coupe);
  EXPECT_EQ(bodyStyleNamed("suv"), BodyStyle::Suv);
  EXPECT_EQ(bodyStyleNamed("sports"), BodyStyle::Sports);
  EXPECT_EQ(bodyStyleNamed("tractor"), std::nullopt);
}

TEST(CarBody, RimPartsLookDifferent) {
  auto steel = rimMesh(RimStyle::Steel, 0.32f, 0.24f), spoke = rimMesh(RimStyle::Spoke, 0.32f, 0.24f),
       sport = rimMesh(RimStyle::Sport, 0.32f, 0.24f);
  EXPECT_NE(steel->triangleCount(), spoke->triangleCount());
  EXPECT_NE(spoke->triangleCount(), sport->triangleCount());
  EXPECT_NE(steel->triangleCount(), sport->triangleCount());
  WheelLook look;
  // Both colours are taken from the same look, so only the style can make them differ.
  EXPECT_NE(rimColour(RimStyle::Sport, look), rimColour(RimStyle::Spoke, look));
  EXPECT_EQ(rimStyleNamed("sport"), RimStyle::Sport);
  EXPECT_EQ(rimStyleNamed("spoke"), RimStyle::Spoke);
  EXPECT_EQ(rimStyleNamed("steel"), RimStyle::Steel);
  for (const auto& rim : {steel, spoke, sport}) EXPECT_LE(rim->bounds().max.x, 0.32f);  // inside the tyre
}

TEST(CarBody, TrafficPoolOffersSixLooksSharingMeshesPerStyle) {
  const auto& pool = trafficBodies();
  ASSERT_GE(pool.size(), 6u);
  // Entries may share a style or a paint, but not both.
  for (std::size_t a = 0; a < pool.size(); ++a)
    for (std::size_t b = a + 1; b < pool.size(); ++b)
      EXPECT_FALSE(pool[a].style == pool[b].style && pool[a].paint == pool[b].paint) << a << " and " << b;

  lw::World world;
  lw::SceneObject& first = world.createObject("A");
  lw::SceneObject& second = world.createObject("B");
  // The two numbers are one full pool apart, 1 and 7 for six entries, so both cars must come out
  // in the same style.
  CarBodyParts a = buildTrafficCarBody(first, 1), b = buildTrafficCarBody(second, 1 + pool.size());
  ASSERT_TRUE(a.paint && b.paint);
  // Pointers are compared: an equal but separate mesh would fail.
  EXPECT_EQ(a.paint->mesh, b.paint->mesh);  // drawn instanced
  EXPECT_EQ(a.paint->sharedMaterial()->colour, pool[1].paint);
  EXPECT_FALSE(a.brakeLights->activeSelf());
  EXPECT_FALSE(a.reverseLights->activeSelf());
  EXPECT_TRUE(a.headLights->activeSelf());
  int wheels = 0;
  for (const auto& child : first.children()) wheels += child->find("Model") != nullptr;
  EXPECT_EQ(wheels, 4);
}

// The garage cars as the game builds them: spoilers and roof parts on the body they are fitted to.
struct GarageCarBody : testing::StoreWorld {};

TEST_F(GarageCarBody, SpoilersAndRoofPartsSitOnTheirBody) {
  Catalogue catalogue = loadCatalogue();
  ASSERT_GE(catalogue.cars.size(), 5u);
  for (const CarData& data : catalogue.cars) {
    SCOPED_TRACE(data.carId);
    CarMovement& car = buildCar(world.activeScene(), data, {GameMode::Menu, false, ""});
    CarProperties& p = *car.sceneObject().getComponent<CarProperties>();
    const lw::Mesh& shell = *p.bodyMesh->mesh;
    for (Spoiler& s : p.spoilerList) {
      lw::SceneObject* model = s.spoiler.get();
      if (!model) continue;
      lw::SceneObject* blade = model->find("Blade");
      ASSERT_TRUE(blade);
      vec3 at = blade->transform().localPosition();
      // The blade's local position is set directly against the shell's vertex coordinates, which
      // takes both to share one origin.
      float below = topAt(shell, at.z);
      // Checked before the heights, because the -1 of a missed shell would let almost any blade
      // pass as above it.
      ASSERT_GT(below, 0) << s.model << " hangs behind the body";
      EXPECT_GT(at.y, below) << s.model;
      EXPECT_LT(at.y, below + 0.35f) << s.model << " floats above the body";
    }
    for (Roof& r : p.roofList) {
      lw::SceneObject* model = r.roof.get();
      if (!model) continue;
      for (const auto& piece : model->children()) {
        vec3 at = piece->transform().localPosition();
        float roof = topAt(shell, at.z);
        // A piece may sink 1 cm into the roof or stand up to 15 cm over it: above a roof at 1.40
        // m, between 1.39 and 1.55 m.
        EXPECT_GT(at.y, roof - 0.01f) << r.model;
        EXPECT_LT(at.y, roof + 0.15f) << r.model;
      }
    }
    EXPECT_EQ(car.lights.breakeLight.lightOn->name, "BrakeLights");
    EXPECT_EQ(car.lights.reverseLight.lightOn->name, "ReverseLights");
    // Removed at once so the next car is built without this one beside it; the references to the
    // car and its parts are dead after this, so it has to come last.
    world.destroyImmediate(car.sceneObject());
  }
}

}  // namespace
}  // namespace laneway
