/*
 * Keeps a list of the enabled components of each drawing type and works out the views, screen
 * points and shadow patches the renderer takes from them. onEnable and onDisable enter and leave
 * the list, and each component stores its own index there, so leaving needs no search. The
 * destructors leave it too, so no list keeps a pointer to a destroyed component. Cameras and
 * contact shadows are read through view() and draw(), which build a fresh record from the current
 * pose at each call.
 */
#include "engine/render/components.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/screen.h"
#include "engine/core/scene_object.h"
#include "engine/render/scene_gather.h"

namespace lw {
namespace {
// Registries of enabled components: the renderer walks these instead of every object of the
// scene. Order is enabling order; removal swaps the last entry in (still deterministic).
template <class T>
struct Registry {
  std::vector<T*> items;
  uint64_t version = 0;  // counts the changes of `items`
  // `index` is the component's own field, and -1 means it is not listed. Enabling twice therefore
  // adds one entry and leaves the version alone.
  void add(T* c, int& index) {
    if (index >= 0) return;
    index = int(items.size());
    items.push_back(c);
    ++version;
  }
  template <class Fix>
  void remove(int& index, Fix fixIndex) {
    if (index < 0) return;
    // Taking B from A B C D moves D into slot 1 and tells D its new index, leaving A D C. When the
    // component is itself the last, fixIndex writes its old index back, so the -1 has to be set
    // after that call.
    T* last = items.back();
    items[std::size_t(index)] = last;
    fixIndex(last, index);
    items.pop_back();
    index = -1;
    ++version;
  }
};
// Built at the first call, so a component enabled during program start finds its list ready
// whatever the order in which source files are initialised.
Registry<MeshRenderer>& meshRegistry() {
  static Registry<MeshRenderer> r;
  return r;
}
Registry<Camera>& cameraRegistry() {
  static Registry<Camera> r;
  return r;
}
Registry<LineRenderer>& lineRegistry() {
  static Registry<LineRenderer> r;
  return r;
}
Registry<ContactShadow>& contactRegistry() {
  static Registry<ContactShadow> r;
  return r;
}
}  // namespace

// These are the live lists, not copies: enabling or disabling a component while looping over one
// can move its entries or its storage.
const std::vector<MeshRenderer*>& enabledMeshRenderers() { return meshRegistry().items; }
uint64_t enabledMeshRenderersVersion() { return meshRegistry().version; }
const std::vector<Camera*>& enabledCameras() { return cameraRegistry().items; }
const std::vector<LineRenderer*>& enabledLineRenderers() { return lineRegistry().items; }
const std::vector<ContactShadow*>& enabledContactShadows() { return contactRegistry().items; }

// --- MeshRenderer --------------------------------------------------------------------------

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Behaviour<MeshRenderer>(other),
      mesh(other.mesh),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows),
      occluder(other.occluder),
      isStatic(other.isStatic),
      layer(other.layer),
      material_(other.ownsMaterial_ && other.material_ ? std::make_shared<Material>(*other.material_)
                                                       : other.material_),
      ownsMaterial_(other.ownsMaterial_) {}

// Copies the shared material, or makes a default one when there is none, and marks it as owned so
// that later calls return the same copy. setSharedMaterial clears the mark, and the next call
// copies again.
Material& MeshRenderer::material() {
  if (!ownsMaterial_) {
    material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
    material_->name += " (Instance)";
    ownsMaterial_ = true;
  }
  return *material_;
}

// The call is qualified because a destructor does not reach overrides in derived classes. It does
// nothing when the renderer has already left the list.
MeshRenderer::~MeshRenderer() { MeshRenderer::onDisable(); }
void MeshRenderer::onEnable() { meshRegistry().add(this, registryIndex_.index); }
void MeshRenderer::onDisable() {
  // The index is private to the class, so the registry gets this function to update the component
  // it moved.
  meshRegistry().remove(registryIndex_.index, [](MeshRenderer* moved, int i) { moved->registryIndex_.index = i; });
}

// --- Camera --------------------------------------------------------------------------------

Camera::~Camera() { Camera::onDisable(); }
void Camera::onEnable() { cameraRegistry().add(this, registryIndex_.index); }
void Camera::onDisable() {
  cameraRegistry().remove(registryIndex_.index, [](Camera* moved, int i) { moved->registryIndex_.index = i; });
}

// The first tagged camera wins even if it draws into a texture; the fallback must draw to the
// screen. Null when neither exists. First means list order, which a removal can change.
Camera* Camera::main() {
  Camera* firstScreen = nullptr;
  for (Camera* c : enabledCameras()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->tag() == "MainCamera") return c;
    if (!firstScreen && !c->targetTexture) firstScreen = c;
  }
  return firstScreen;
}

CameraView Camera::view() const {
  CameraView v;
  v.position = transform().position();
  v.rotation = transform().rotation();
  v.fieldOfView = fieldOfView;
  v.nearClip = nearClipPlane;
  v.farClip = farClipPlane;
  v.orthographic = orthographic;
  v.orthographicSize = orthographicSize;
  v.clearColour = clearFlags == CameraClear::SolidColor;
  v.shadows = drawShadows;
  v.background = backgroundColor;
  v.cullingMask = cullingMask;
  v.depth = depth;
  v.target = targetTexture;
  v.drawEveryFrames = drawEveryFrames;
  v.viewport = rect;
  // The shadow map follows the screen's camera: a kept picture would keep a stray patch of it.
  v.keepsBackdrop = keepStaticBackdrop && targetTexture && orthographic && !drawShadows;
  return v;
}

float Camera::aspect() const {
  float w = targetTexture ? float(targetTexture->width()) : float(Screen::width());
  float h = targetTexture ? float(targetTexture->height()) : float(Screen::height());
  // On a 1920 x 1080 screen a viewport half as wide gives 960 / 1080 = 0.889. The floors keep a
  // target or viewport of no height from dividing by zero, and the result above zero.
  return std::max(1e-3f, (w * rect.z) / std::max(1e-3f, h * rect.w));
}

vec3 Camera::worldToScreenPoint(vec3 world) const {
  CameraView v = view();
  vec4 clip = v.projectionMatrix(aspect()) * v.viewMatrix() * vec4(world, 1);
  // A point with w of 0 has no projection and is put at the middle of the viewport.
  vec3 ndc = clip.w != 0 ? vec3(clip) / clip.w : vec3(0);
  float w = targetTexture ? float(targetTexture->width()) : float(Screen::width());
  float h = targetTexture ? float(targetTexture->height()) : float(Screen::height());
  // From -1..1 to 0..1, then into the viewport, then to pixels: ndc.x 0.5 in the right half of a
  // 1920 wide screen gives (0.5 + 0.75 * 0.5) * 1920 = 1680.
  float x = (rect.x + (ndc.x * 0.5f + 0.5f) * rect.z) * w;
  float y = (rect.y + (ndc.y * 0.5f + 0.5f) * rect.w) * h;
  // Measured along the view direction, so it is negative behind the camera. x and y are computed
  // there all the same, and a caller should look at z before using them.
  float z = glm::dot(world - v.position, v.rotation * kForward);
  return {x, y, z};
}

// --- ContactShadow -------------------------------------------------------------------------

ContactShadow::~ContactShadow() { ContactShadow::onDisable(); }
void ContactShadow::onEnable() { contactRegistry().add(this, registryIndex_.index); }
void ContactShadow::onDisable() {
  contactRegistry().remove(registryIndex_.index, [](ContactShadow* moved, int i) { moved->registryIndex_.index = i; });
}

// Only the heading is taken from the rotation, so the patch stays level when a car pitches or
// rolls. The object's scale is not used: the sizes are metres in the world.
ContactShadowDraw ContactShadow::draw() const {
  const Transform& t = transform();
  vec3 forward = t.rotation() * kForward;
  float yaw = std::atan2(forward.x, forward.z);  // heading: 0 along +Z, 90 deg along +X
  quat heading = glm::angleAxis(yaw, kUp);
  vec3 middle = t.position() + heading * vec3(centre.x, 0, centre.y) + vec3(0, lift, 0);
  // The spread is added on both sides: 1.8 x 4.2 with 0.5 gives a patch of 2.8 x 5.2, and `inner`,
  // the share under the footprint, is about 0.64 x 0.81.
  vec2 full = size + 2 * spread;
  ContactShadowDraw d;
  // Applied from right to left: the patch is sized, then turned, then moved. Another order would
  // skew it or swing it round the world's origin.
  d.placement = glm::translate(mat4(1), middle) * glm::mat4_cast(heading) * glm::scale(mat4(1), vec3(full.x, 1, full.y));
  d.inner = size / glm::max(full, vec2(1e-3f));
  d.strength = strength;
  d.layer = layer;
  d.isStatic = isStatic;
  return d;
}

// --- LineRenderer --------------------------------------------------------------------------

void LineRenderer::setPositionCount(int count) { positions_.resize(std::size_t(std::max(0, count)), vec3(0)); }
// An index outside the current count is ignored and does not grow the line, so setPositionCount
// comes first.
void LineRenderer::setPosition(int index, vec3 p) {
  if (index >= 0 && index < positionCount()) positions_[std::size_t(index)] = p;
}
// An index out of range reads as the origin, which looks the same as a point really placed there.
vec3 LineRenderer::getPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[std::size_t(index)] : vec3(0);
}
LineRenderer::~LineRenderer() { LineRenderer::onDisable(); }
void LineRenderer::onEnable() { lineRegistry().add(this, registryIndex_.index); }
void LineRenderer::onDisable() {
  lineRegistry().remove(registryIndex_.index, [](LineRenderer* moved, int i) { moved->registryIndex_.index = i; });
}

}  // namespace lw
