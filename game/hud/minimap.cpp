#include "game/hud/minimap.h"

#include <cmath>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/scene_gather.h"
#include "engine/ui/theme.h"
#include "engine/ui/widgets.h"

namespace laneway {
namespace {
constexpr float kLookDown = 90;         // deg of pitch: the camera's forward straight down
constexpr float kOutlineGrowth = 1.35f; // the light outline's size against the arrow's
constexpr float kOutlineBelow = 0.5f;   // m under the arrow, so the arrow draws over it
constexpr float kNearClip = 0.5f;       // m
}  // namespace

void Minimap::onCloned(const lw::CloneMap& map) {
  marker = map.remap(marker);
  camera = map.remap(camera);
  picture = map.remap(picture);
}

void Minimap::lateUpdate() { follow(); }

float Minimap::markerHeading() const {
  const lw::vec3 ahead = marker->transform().transformDirection({0, 1, 0});
  return glm::degrees(std::atan2(ahead.x, ahead.z));
}

void Minimap::follow() {
  if (!marker || !camera) return;
  // Nothing is drawn for a picture nobody sees (the HUD's bar hides while paused).
  const bool shown = picture && picture->sceneObject().activeInHierarchy();
  if (camera->enabled() != shown) camera->setEnabled(shown);
  if (!shown) return;
  const lw::vec3 p = marker->transform().position();
  lw::Transform& eye = camera->transform();
  eye.setPosition({p.x, p.y + cameraHeight, p.z});
  eye.setEulerAngles({kLookDown, markerHeading(), 0});  // the camera's up is the car's ahead
  // Screen cameras come and go with the car's camera set: none of them draws the marker.
  const uint32_t markerBit = 1u << markerLayer;
  for (lw::Camera* c : lw::enabledCameras())
    if (c != camera.get() && !c->targetTexture) c->cullingMask &= ~markerBit;
}

std::shared_ptr<lw::Mesh> minimapArrowMesh(float length, float width) {
  const float half = length * 0.5f;
  const lw::vec3 tip{0, half, 0}, leftBarb{-width * 0.5f, -half, 0}, notch{0, -half * 0.5f, 0},
      rightBarb{width * 0.5f, -half, 0};
  return std::make_shared<lw::Mesh>(std::vector<lw::vec3>{tip, leftBarb, notch, tip, notch, rightBarb});
}

namespace {

void addArrow(lw::SceneObject& marker, const char* name, const MinimapLook& look, float scale, float height,
              lw::vec4 colour) {
  lw::SceneObject& arrow = marker.createChild(name);
  arrow.transform().setLocalPosition({0, 0, height});  // the marker's local +Z is up
  auto& r = arrow.addComponent<lw::MeshRenderer>(minimapArrowMesh(look.markerLength * scale, look.markerWidth * scale),
                                                  lw::Material::make(colour, "MinimapMarker"));
  r.sharedMaterial()->unlit = true;
  r.castShadows = false;
  r.receiveShadows = false;
  r.layer = look.markerLayer;
}

lw::Camera& buildMapCamera(lw::Scene& scene, const MinimapLook& look) {
  lw::SceneObject& eye = scene.createObject("MinimapCamera");
  auto& camera = eye.addComponent<lw::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = look.viewRadius;
  camera.nearClipPlane = kNearClip;
  camera.farClipPlane = look.cameraHeight + look.markerHeight;  // a little below the ground
  camera.backgroundColor = look.ground;
  camera.cullingMask = ~(1u << kMapHiddenDetailLayer);
  camera.drawShadows = false;  // the shadow map fits the chase camera's view: on the map it is a stray patch
  camera.depth = -1;
  camera.drawEveryFrames = look.drawEveryFrames;
  // The city's streets and buildings are drawn once, and each picture only what moves.
  camera.keepStaticBackdrop = true;
  camera.targetTexture = std::make_shared<lw::RenderTexture>(look.texturePixels, look.texturePixels);
  return camera;
}

lw::RawImage& buildPicture(lw::SceneObject& hudPanel, const MinimapLook& look,
                           std::shared_ptr<lw::RenderTexture> texture) {
  lw::SceneObject& frame = lw::ui::placed(hudPanel, "Minimap", {0, 1}, lw::vec2(look.side), look.offset);
  auto& outline = lw::ui::box(frame, look.frame);
  outline.raycastTarget = false;
  outline.fillCenter = false;  // the map's picture covers the middle: its pixels would be drawn twice
  lw::SceneObject& inside = lw::ui::fill(frame, "Picture", lw::Padding::all(look.frameWidth));
  auto& picture = inside.addComponent<lw::RawImage>();
  picture.texture = std::move(texture);
  picture.raycastTarget = false;
  return picture;
}

}  // namespace

Minimap& buildMinimap(lw::Scene& scene, lw::SceneObject& hudPanel, const MinimapLook& look) {
  lw::SceneObject& root = scene.createObject("Minimap");
  root.setActive(false);  // wakes once whole
  lw::SceneObject& marker = root.createChild("MinimapMarker");
  marker.transform().setEulerAngles({-90, 180, 0});  // lying flat, as the marker system keeps it
  addArrow(marker, "Outline", look, kOutlineGrowth, look.markerHeight - kOutlineBelow, {1, 1, 1, 1});
  addArrow(marker, "Arrow", look, 1, look.markerHeight, look.markerColour);
  lw::Camera& camera = buildMapCamera(scene, look);
  camera.sceneObject().setParent(&root);

  auto& map = root.addComponent<Minimap>();
  map.marker = &marker;
  map.camera = &camera;
  map.picture = &buildPicture(hudPanel, look, camera.targetTexture);
  map.cameraHeight = look.cameraHeight;
  map.markerLayer = look.markerLayer;
  root.setActive(true);
  return map;
}

}  // namespace laneway
