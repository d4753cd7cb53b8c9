#pragma once
// What traffic reads of the endless highway: its road parts in driving order along world +z
// (each part's right axis runs along the road), the section root they sit under, the lane
// width and the part length. The highway map of the game manager hands it to the drivers.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace laneway {

struct HighwayLayout {
  static constexpr float resetDistance = 500;  // m: a highway car aims this far ahead

  std::vector<lw::Ref<lw::SceneObject>> parts;  // road parts, first (rearmost) first
  lw::Ref<lw::SceneObject> partGroup;           // the section root
  float stripWidth = 3.5f;                      // m, one lane
  float partLength = 50;                        // m along z

  bool usable() const { return !parts.empty() && parts.front() && parts.back() && partGroup; }
  lw::SceneObject& firstRoadPart() const { return *parts.front(); }
  lw::SceneObject& lastRoadPart() const { return *parts.back(); }
  int partCount() const { return static_cast<int>(parts.size()); }
};

}  // namespace laneway
