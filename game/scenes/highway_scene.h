#pragma once
// The endless highway's road parts: a short straight stretch of identical parts along +z
// under one section root, which the highway runs make endless by moving the part the player
// has left behind to the front. Every part carries the same meshes (drawn instanced), its
// own colliders, and scenery that meets the next part's without a seam.
//
// One-way: four lanes in the player's direction, centred on the road's centre line. Two-way:
// two lanes each way either side of a painted median. Each part's right axis runs along the
// road (the traffic places cars along it).
#include "engine/core/world.h"
#include "game/traffic/highway_layout.h"

namespace laneway {

enum class HighwayKind { OneWay, TwoWay };

struct HighwayLook {
  float stripWidth = 3.5f;   // m, one lane
  float partLength = 80;     // m: longer than half a second at the fastest car's top speed
  int partCount = 10;        // parts in the section (the traffic spreads over all but the last)
  float shoulder = 2.5f;     // m of asphalt beyond the outer lanes
  float barrierOffset = 0.4f;  // m from the shoulder's edge to the guard rail
  float verge = 140;         // m of grass either side of the road
  float dashLength = 4, dashGap = 8;  // m; the part's length is a whole number of both
  float lineWidth = 0.18f;   // m
  float medianGap = 0.35f;   // m between the two-way road's two centre lines
  float postSpacing = 4;     // m between guard-rail posts
  float lampSpacing = 40;    // m between lamps, both sides
  float treeSpacing = 20;    // m between trees in a row
  lw::vec4 asphalt{0.2f, 0.21f, 0.23f, 1};
  lw::vec4 paint{0.93f, 0.93f, 0.9f, 1};
  lw::vec4 medianPaint{0.95f, 0.74f, 0.22f, 1};
  lw::vec4 rail{0.72f, 0.74f, 0.77f, 1};
  lw::vec4 grass{0.38f, 0.58f, 0.3f, 1};
  lw::vec4 nearHills{0.33f, 0.52f, 0.32f, 1};
  lw::vec4 farHills{0.45f, 0.58f, 0.52f, 1};
};

/// Builds the section (a root object named "Highway") with its parts and returns the layout
/// the highway runs and the traffic read.
HighwayLayout buildHighway(lw::Scene& scene, HighwayKind kind, const HighwayLook& look = {});

/// Register the scenes under these names: the highway with the player's car where a run puts
/// it (three parts ahead of the section's start, facing forward).
inline constexpr const char* kHighwayDriveScene = "HighwayDrive";
inline constexpr const char* kHighwayTwoWayDriveScene = "HighwayDriveTwoWay";
void defineHighwayDrive(lw::SceneBuilder& builder);
void defineHighwayTwoWayDrive(lw::SceneBuilder& builder);

}  // namespace laneway
