#pragma once
// Car bodies built in code: a low-poly shell lofted from a few profile numbers (the heights of
// nose, bonnet, boot and roof, where the windscreen and rear window start and end, the
// roof's width, wheel arches cut around the axles), with glass panels, a dark trim band,
// head and tail lamps, and the brake and reverse lamps that the driving model switches.
//
// The body lies in the car's own space: x right, y up from the ground the car stands on at
// rest, z forward, centred between the axles' midpoint.
//
//   BodyStyle style = bodyStyleNamed("coupe").value_or(BodyStyle::Hatchback);
//   CarBodyParts parts = buildCarBody(carRoot, bodyProfile(style), dimensions, look);
//   parts.paint->material().colour = ...;   // the paint part recolours this renderer
//
// Traffic cars come from a fixed pool of body-and-colour pairs (buildTrafficCarBody), whose
// meshes are built once and shared, so the renderer draws each shape instanced.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/render/components.h"
#include "engine/render/mesh.h"

namespace laneway {

enum class BodyStyle { Hatchback, Saloon, Coupe, Suv, Sports };

/// The style an authored car names ("hatchback", "sedan" or "saloon", "coupe", "suv",
/// "sports"); none for another name.
std::optional<BodyStyle> bodyStyleNamed(std::string_view name);

/// Side view and cross-section of a body. Heights are shares of the car's height, stations
/// shares of its length measured from the front; lengths in metres.
struct BodyProfile {
  float noseHeight = 0.46f;      // top of the front face
  float beltHeight = 0.6f;       // the bonnet's rear edge and the window sills
  float bootHeight = 0.64f;      // the boot lid, or the tail's top edge on a hatch; the sills rise to it
  float windscreenBase = 0.3f;   // the bonnet meets the windscreen
  float roofFront = 0.45f;       // the windscreen meets the roof
  float roofRear = 0.82f;        // the roof meets the rear window
  float rearWindowBase = 1.0f;   // the rear window meets the boot lid (1: runs to the tail)
  float pillarShare = 0.45f;     // the middle pillar, between roof front (0) and rear (1)
  float rearGlassShare = 0.3f;   // how far the rear side window reaches down the rear slope
  float roofWidth = 0.8f;        // share of the body's width at the roof
  float clearance = 0.16f;       // m, the body's underside above the ground
  float cornerRadius = 0.22f;    // m, rounding of the nose's and tail's corners seen from above
  float shoulder = 0.06f;        // m, the chamfer along the belt
  float sill = 0.09f;            // m, the dark chamfer along the bottom
  float archGap = 0.05f;         // m between tyre and arch
  float fenderThickness = 0.07f; // m of body kept above an arch
};

/// The profile numbers of each style.
BodyProfile bodyProfile(BodyStyle style);

/// The car's size and running gear the body wraps.
struct BodyDimensions {
  lw::vec3 size{1.8f, 1.45f, 4.3f};  // m: width, height, length
  float wheelBase = 2.6f;            // m
  float wheelRadius = 0.32f;         // m, wheel centre height at rest
};

/// Where add-on parts sit on a body, in the car's space.
struct BodyAnchors {
  lw::vec3 roofCentre{0};  // middle of the roof's top
  float roofLength = 1;    // m
  float roofWidth = 1;     // m
  lw::vec3 spoilerMount{0};  // the top of the boot lid's rear edge, or the roof's rear edge on a hatch
  float spoilerWidth = 1;  // m
  bool spoilerOnRoof = false;
  lw::vec3 frontCentre{0};  // middle of the front face at lamp height
  lw::vec3 rearCentre{0};   // middle of the tail at lamp height
};

/// The meshes of one body; each is drawn in its own colour.
struct BodyMeshes {
  std::shared_ptr<lw::Mesh> paint, trim, glass, headLamps, tailLamps, brakeLamps, reverseLamps;
  BodyAnchors anchors;
};

BodyMeshes buildBodyMeshes(const BodyProfile& profile, const BodyDimensions& dimensions);

/// Colours of a body's parts (linear RGBA).
struct BodyLook {
  lw::vec4 paint{0.85f, 0.16f, 0.12f, 1};
  lw::vec4 trim{0.07f, 0.07f, 0.08f, 1};
  lw::vec4 glass{0.07f, 0.1f, 0.15f, 1};
  lw::vec4 headLamp{1.0f, 0.96f, 0.82f, 1};
  lw::vec4 tailLamp{0.5f, 0.05f, 0.05f, 1};  // unlit: red plastic glows a little by day
  lw::vec4 brakeLamp{1.0f, 0.08f, 0.06f, 1};
  lw::vec4 reverseLamp{0.95f, 0.95f, 1.0f, 1};
};

/// The scene objects of a built body.
struct CarBodyParts {
  lw::MeshRenderer* paint = nullptr;   // the body's first material: recolour this
  lw::SceneObject* body = nullptr;     // parent of the shell's parts
  lw::SceneObject* headLights = nullptr;
  lw::SceneObject* brakeLights = nullptr;    // shown while braking
  lw::SceneObject* reverseLights = nullptr;  // shown in reverse
  BodyAnchors anchors;
};

/// Makes "Body" under `parent` from ready meshes; every lamp starts shown.
CarBodyParts buildCarBody(lw::SceneObject& parent, const BodyMeshes& meshes, const BodyLook& look);
/// The same from a profile (the meshes are built for this car alone).
CarBodyParts buildCarBody(lw::SceneObject& parent, const BodyProfile& profile, const BodyDimensions& dimensions,
                          const BodyLook& look);

/// Rim designs, told apart by the rim part's model name.
enum class RimStyle { Steel, Spoke, Sport };
RimStyle rimStyleNamed(std::string_view model);

/// Tunables of the wheel models.
struct WheelLook {
  lw::vec4 tyre{0.06f, 0.06f, 0.07f, 1};
  lw::vec4 steel{0.62f, 0.63f, 0.66f, 1};
  lw::vec4 alloy{0.8f, 0.81f, 0.84f, 1};
  lw::vec4 sport{0.12f, 0.12f, 0.14f, 1};
  float tyreWidth = 0.24f;  // m
  int tyreSides = 14;
};

/// A rim's face, a disc across the Y axis facing +Y, `radius` the tyre's.
std::shared_ptr<lw::Mesh> rimMesh(RimStyle style, float radius, float tyreWidth);
lw::vec4 rimColour(RimStyle style, const WheelLook& look);

/// A tyre with its rim under `parent`, the axle along X and the rim facing -X (outward on a
/// left-hand wheel; a right-hand wheel turns its copy half a turn).
lw::SceneObject& buildWheelModel(lw::SceneObject& parent, const std::string& name, RimStyle style, float radius,
                                 const WheelLook& look = {});

/// The traffic pool's looks: a body style and a paint colour each.
struct TrafficBody {
  BodyStyle style;
  lw::vec4 paint;
};
const std::vector<TrafficBody>& trafficBodies();
/// The shared meshes and size of a traffic body style.
const BodyMeshes& trafficBodyMeshes(BodyStyle style);
BodyDimensions trafficDimensions(BodyStyle style);

/// A traffic car's looks under `parent`: body `variant` of the pool (wrapped around its
/// size) with its brake and reverse lamps hidden and, when asked, four wheel models at the
/// wheels' places ("WheelFL", "WheelFR", "WheelRL", "WheelRR", each with a "Model").
CarBodyParts buildTrafficCarBody(lw::SceneObject& parent, std::size_t variant, bool withWheels = true);

}  // namespace laneway
