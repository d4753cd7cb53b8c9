#pragma once
// The drawing components: mesh renderers, cameras, the light and line renderers. Plain data
// that works headless; the renderer reads them each frame (scene_gather.h).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/frame.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace lw {

/// A component's place in the renderer's list of enabled components; a copied component
/// starts outside the list.
struct RegistrySlot {
  int index = -1;
  RegistrySlot() = default;
  RegistrySlot(const RegistrySlot&) {}
  RegistrySlot& operator=(const RegistrySlot&) { return *this; }
};

struct SceneFrame;

/// Draws a mesh with a material at its scene object's transform. Until material() is asked
/// for, renderers share their material; material() gives this renderer its own copy
/// (made once), so changing its colour leaves the others alone.
class MeshRenderer : public Behaviour<MeshRenderer> {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
      : mesh(std::move(mesh)), material_(std::move(material)) {}
  /// A copy shares the original's shared material, or copies the original's own copy.
  MeshRenderer(const MeshRenderer& other);
  ~MeshRenderer() override;  // leaves the registry even without onDisable

  std::shared_ptr<Mesh> mesh;
  bool castShadows = true;
  bool receiveShadows = true;
  /// The mesh is a solid box that fills its bounds (a building's walls): a camera does not
  /// draw what stands wholly behind it.
  bool occluder = false;
  /// Never moves or changes while enabled (a city's streets and buildings): the frame's gather
  /// reads it again only when some renderer is enabled or disabled, and a map's camera draws it
  /// once into its kept backdrop (Camera::keepStaticBackdrop). To move or recolour one, disable
  /// it first.
  bool isStatic = false;
  uint32_t layer = 0;  // 0..31, against each camera's culling mask

  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void setSharedMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    ownsMaterial_ = false;
  }
  /// This renderer's own material (copied from the shared one on first use).
  Material& material();
  bool hasOwnMaterial() const { return ownsMaterial_; }
  /// Seen by at least one active camera at the last visibility update. A renderer that update
  /// did not test (in a frame that draws nothing, only renderers with a visibility listener are
  /// tested) is tested when asked, against that update's cameras.
  bool isVisible() const;
  /// The mesh's bounds in the world, kept until the object moves or the mesh changes.
  const Bounds& worldBounds() const;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class VisibilityPass;
  std::shared_ptr<Material> material_;
  bool ownsMaterial_ = false;
  bool visible_ = false;
  uint64_t seenStamp_ = 0;    // the visibility update that last saw it
  uint64_t testedStamp_ = 0;  // the visibility update that last tested it
  RegistrySlot registryIndex_;
  mutable Bounds worldBounds_;
  mutable uint64_t boundsVersion_ = 0;  // the transform's world version they were made at
  mutable uint64_t boundsMesh_ = 0;     // and the mesh's id
  mutable bool boundsValid_ = false;
};

enum class CameraClear { SolidColor, DepthOnly };

/// A camera draws while it is active and enabled, in order of depth (lower first); one with a
/// target texture draws into it (the minimap) before the screen cameras.
class Camera : public Behaviour<Camera> {
 public:
  ~Camera() override;
  float fieldOfView = 60;       // degrees, vertical
  float nearClipPlane = 0.3f;   // m
  float farClipPlane = 1000;    // m
  bool orthographic = false;
  float orthographicSize = 5;   // m, half the view's height
  CameraClear clearFlags = CameraClear::SolidColor;
  bool drawShadows = true;  // false: no shadow-map shadows in this camera's picture
  vec4 backgroundColor{0.62f, 0.66f, 0.72f, 1};
  uint32_t cullingMask = 0xffffffffu;
  int depth = 0;
  vec4 rect{0, 0, 1, 1};  // normalised viewport on its target
  std::shared_ptr<RenderTexture> targetTexture;
  /// A camera with a target texture redraws it on every this many frames; the texture keeps
  /// its last picture in between (a view that changes little, such as a map).
  int drawEveryFrames = 1;
  /// An orthographic camera without shadows looking straight down into a texture (a map): the static renderers
  /// (MeshRenderer::isStatic) around it are drawn once into a kept picture, and each frame
  /// draws that picture and only what moves over it. Redrawn where it scrolls into view and
  /// whenever a static renderer changes.
  bool keepStaticBackdrop = false;

  /// The enabled camera tagged "MainCamera", else the first enabled screen camera.
  static Camera* main();
  /// The camera's view as the renderer takes it.
  CameraView view() const;
  /// Aspect of its viewport on the screen or its texture.
  float aspect() const;
  /// World point to screen pixels (origin bottom left); z is the distance in front.
  vec3 worldToScreenPoint(vec3 world) const;

  void onEnable() override;
  void onDisable() override;

 private:
  RegistrySlot registryIndex_;
};

/// The directional light (its scene object's forward is the way the light travels), with the
/// scene's ambient light and fog.
class Light : public Behaviour<Light> {
 public:
  vec3 color{1.0f, 0.96f, 0.9f};
  float intensity = 1;
  RenderSettings settings;  // ambient and fog; its light fields are filled from this light
};

/// A soft shadow on the ground under its object, drawn at every quality level, so a car or a
/// building stands on the ground instead of floating over it. The patch lies on the level
/// plane through the object's origin (a car's wheels' ground at rest), turned to its heading.
class ContactShadow : public Behaviour<ContactShadow> {
 public:
  ~ContactShadow() override;
  vec2 size{1.8f, 4.2f};   // m, the footprint across (x) and along (z) the object
  vec2 centre{0};          // m, the footprint's middle in the object's x and z
  float spread = 0.5f;     // m the shadow fades over beyond the footprint
  float strength = 0.5f;   // alpha over the footprint
  float lift = 0.02f;      // m above the origin, against z-fighting
  uint32_t layer = 0;      // 0..31, against each camera's culling mask
  bool isStatic = false;   // its object never moves (MeshRenderer::isStatic)

  /// The patch as the renderer draws it, from the object's current pose.
  ContactShadowDraw draw() const;
  void onEnable() override;
  void onDisable() override;

 private:
  RegistrySlot registryIndex_;
};

/// The enabled contact shadows, in the order they were enabled.
const std::vector<ContactShadow*>& enabledContactShadows();

/// A strip through points (world space by default) drawn `widthMultiplier` metres wide,
/// facing the camera or, with TransformZ alignment, lying across its transform's Z axis
/// (skid lines on the road).
class LineRenderer : public Behaviour<LineRenderer> {
 public:
  ~LineRenderer() override;
  bool useWorldSpace = true;
  float widthMultiplier = 1;
  vec4 color{0.08f, 0.08f, 0.08f, 1};
  LineAlignment alignment = LineAlignment::View;
  uint32_t layer = 0;

  int positionCount() const { return int(positions_.size()); }
  void setPositionCount(int count);
  void setPosition(int index, vec3 p);
  vec3 getPosition(int index) const;
  void setPositions(std::vector<vec3> points) { positions_ = std::move(points); }
  const std::vector<vec3>& positions() const { return positions_; }

  void onEnable() override;
  void onDisable() override;

 private:
  std::vector<vec3> positions_;
  RegistrySlot registryIndex_;
};

}  // namespace lw
