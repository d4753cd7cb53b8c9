#pragma once
// The city drawn from its road graph: asphalt with lane markings, stop lines and zebra
// crossings, raised sidewalks with kerbs, medians on the wide roads, blocks of buildings,
// parks, street lamps, trees and signs, and the parking lot with its marked bays; colliders
// for the ground, the kerbs, the medians, the buildings and the street furniture.
//
// The park mode's parking place is a template per level (buildParkPlace): its child
// "PARK_AREA" holds the only collider tagged "park", over the level's target bay. The lot's
// other bays are the parked cars' points (buildParkPoints), never the target bay itself.
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/components.h"
#include "game/scenes/city_graph.h"

namespace laneway {

/// Colours (linear RGBA) and sizes of the city's look.
struct CityLook {
  lw::vec4 asphalt{0.17f, 0.18f, 0.2f, 1};
  lw::vec4 paint{0.92f, 0.92f, 0.88f, 1};
  lw::vec4 centrePaint{0.95f, 0.74f, 0.22f, 1};
  lw::vec4 sidewalk{0.66f, 0.66f, 0.64f, 1};
  lw::vec4 kerb{0.82f, 0.82f, 0.8f, 1};
  lw::vec4 grass{0.36f, 0.56f, 0.3f, 1};
  lw::vec4 lawn{0.42f, 0.64f, 0.34f, 1};
  lw::vec4 roof{0.32f, 0.33f, 0.36f, 1};
  std::vector<lw::vec4> facades{{0.88f, 0.84f, 0.75f, 1}, {0.93f, 0.93f, 0.91f, 1}, {0.82f, 0.7f, 0.55f, 1},
                                {0.74f, 0.45f, 0.35f, 1}, {0.5f, 0.6f, 0.7f, 1},    {0.62f, 0.64f, 0.68f, 1},
                                {0.4f, 0.55f, 0.58f, 1}};
  lw::vec4 trunk{0.38f, 0.27f, 0.18f, 1};
  std::vector<lw::vec4> foliage{{0.24f, 0.5f, 0.24f, 1}, {0.34f, 0.58f, 0.22f, 1}};
  lw::vec4 pole{0.24f, 0.26f, 0.3f, 1};
  lw::vec4 lampHead{1.0f, 0.95f, 0.78f, 1};
  lw::vec4 signBlue{0.12f, 0.35f, 0.75f, 1};
  lw::vec4 signGreen{0.1f, 0.5f, 0.3f, 1};
  lw::vec4 parkPlace{0.15f, 0.75f, 0.35f, 0.55f};
  float markingLift = 0.02f;     // m above the asphalt, against z-fighting
  float lineWidth = 0.15f;       // m, painted lines
  float dashLength = 3, dashGap = 6;  // m
  float crossingDepth = 3;       // m along the road
  float stripeWidth = 0.5f, stripeGap = 0.6f;  // m, zebra stripes across the road
  float stopLineWidth = 0.4f;    // m
  float kerbBand = 0.3f;         // m of kerb stone at a sidewalk's edge
  float groundSize = 4000;       // m a side of the grass around the city (past the haze)
  float groundDrop = 0.03f;      // m the grass lies below the roads
  float batchCell = 120;         // m a side of the cells static meshes are grouped by
  float colliderCell = 60;       // m a side of the cells static boxes are gathered into one collider by
  float lampSpacing = 28;        // m between street lamps along a block side
  float lampHeight = 7;          // m
  float treeSpacing = 14;        // m between trees along a sidewalk
  float medianTreeSpacing = 16;  // m between trees on a planted median
  float windowCell = lw::WindowPattern{}.cellWidth;  // m between window centres, as the renderer draws them
  // The way the sunlight travels (addSun): the buildings' walls are split by it into the
  // faces it falls on and those turned from it.
  lw::vec3 sunDirection = glm::normalize(lw::vec3(-0.45f, -1.0f, 0.55f));
  float buildingShadowSpread = 2.5f;   // m the dark patch at a building's foot fades over
  float buildingShadowStrength = 0.35f;
};

/// What the gameplay scene needs from the built city.
struct CityLayout {
  lw::SceneObject* root = nullptr;
  lw::SceneObject* parkPoints = nullptr;  // holds one child per bay: the parked cars' points
  int meshes = 0;                         // static meshes made (draw calls before props)
};

/// Builds the whole city under one root object of the scene.
CityLayout buildCity(lw::Scene& scene, const CityGraph& city, const CityLook& look = {});

/// An inactive template of the parking place over bay `bay` (at the bay, facing along it):
/// its child "PARK_AREA" carries the "park"-tagged ground, an animator with the boolean
/// "Active" and a distance clamp for the map marker.
lw::SceneObject& buildParkPlace(lw::Scene& scene, const CityGraph& city, int bay, const CityLook& look = {});

/// One point per bay except `targetBay`, under `parent`: at the bay's centre, turned a quarter
/// from the bay's heading (a parked car is turned by +-90 degrees onto it).
std::vector<lw::SceneObject*> buildParkPoints(lw::SceneObject& parent, const CityGraph& city, int targetBay);

/// The sunlight of the outdoor scenes (a directional light along the look's sun direction,
/// with the default sky and fog).
lw::Light& addSun(lw::Scene& scene, const CityLook& look = {});

/// Registers the scene under this name: the city with the player's car at the first level's
/// start, driven with the desktop keys or the on-screen controls.
inline constexpr const char* kCityDriveScene = "CityDrive";
void defineCityDrive(lw::SceneBuilder& builder);
/// Views without a car: the city from above, the parking lot with the first level's place.
inline constexpr const char* kCityOverviewScene = "CityOverview";
void defineCityOverview(lw::SceneBuilder& builder);
inline constexpr const char* kParkingLotViewScene = "ParkingLotView";
void defineParkingLotView(lw::SceneBuilder& builder);

}  // namespace laneway
