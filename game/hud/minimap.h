#pragma once
// The minimap in the run's HUD: a second camera looks straight down on the world around the
// player's marker and draws into a texture that the HUD shows in its top-left corner, beside
// the pause button (the top bars go to its right). The map turns with the car, so ahead is
// always up. The marker is a flat arrow that only the map's camera draws; the minimap-marker
// system (GPSSystem) moves it over the player car, and the map follows wherever it goes.
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/render/components.h"
#include "engine/render/raw_image.h"

namespace laneway {

/// The layer of street furniture (lamps, signs, tree trunks): from the map's height it is less
/// than a pixel wide, so the map's camera leaves it out. So are the building walls turned from
/// the sun (upright or facing down: the map, looking straight down, sees none of them).
inline constexpr uint32_t kMapHiddenDetailLayer = 29;

struct MinimapLook {
  int texturePixels = 256;               // px a side of the map's picture
  float side = 300;                      // reference px a side on the screen
  lw::vec2 offset{210, -40};             // reference px of its top-left corner from the screen's
  float frameWidth = 6;                  // reference px of the frame around the picture
  float viewRadius = 75;                 // m from the map's centre to its edges
  float cameraHeight = 58;               // m above the ground: under the fog's start, over the roofs
  float markerHeight = 20;               // m above the ground: over cars, lamps and trees
  float markerLength = 16;               // m, the arrow from its tail to its tip
  float markerWidth = 12;                // m across its barbs
  uint32_t markerLayer = 30;             // drawn by the map's camera alone
  lw::vec4 ground{0.2f, 0.23f, 0.2f, 1}; // linear RGB where the world has nothing
  int drawEveryFrames = 2;               // the map moves little in a frame: every other one keeps the last picture
  lw::vec4 markerColour{1.0f, 0.55f, 0.05f, 1};
  lw::Color frame{0.08f, 0.09f, 0.12f, 0.9f};
};

class Minimap : public lw::Behaviour<Minimap> {
 public:
  lw::UpdateGroup updateGroup() const override { return lw::UpdateGroup::UI; }  // after the marker moved
  /// The marker (GPSSystem's `gpsLocation`): lying flat over the car, its local +Y ahead.
  lw::Ref<lw::SceneObject> marker;
  lw::Ref<lw::Camera> camera;
  lw::Ref<lw::RawImage> picture;
  float cameraHeight = 58;   // m above the marker
  uint32_t markerLayer = 30;

  void onCloned(const lw::CloneMap& map) override;
  void lateUpdate() override;
  /// Puts the camera over the marker, ahead up, and keeps the marker off the screen cameras.
  void follow();
  /// The heading (deg about the vertical, 0 along +Z) the marker points to on the ground.
  float markerHeading() const;
};

/// The flat arrow of the marker, in its local XY plane pointing along +Y, seen from +Z.
std::shared_ptr<lw::Mesh> minimapArrowMesh(float length, float width);

/// Builds the map's camera, its marker (at the origin until something moves it) and its
/// picture under `hudPanel` (the HUD's driving bar, so it hides with it while paused).
Minimap& buildMinimap(lw::Scene& scene, lw::SceneObject& hudPanel, const MinimapLook& look = {});

}  // namespace laneway
