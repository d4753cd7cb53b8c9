#include "engine/render/scene_gather.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/components.h"

namespace lw {
namespace {
void notify(MeshRenderer& r, bool visible) {
  std::vector<Ref<Component>> targets;
  for (auto& c : r.sceneObject().components()) targets.emplace_back(c.get());
  for (auto& t : targets) {
    Component* c = t.get();
    if (!c) continue;  // destroyed by an earlier handler
    if (visible)
      c->onBecameVisible();
    else
      c->onBecameInvisible();
  }
}

struct CameraFrustum {
  Frustum frustum;
  uint32_t cullingMask;
};

// Into a kept list: the visibility update runs every frame.
void listCameraFrusta(std::vector<CameraFrustum>& out) {
  out.clear();
  for (Camera* c : enabledCameras()) {
    if (!c->isActiveAndEnabled()) continue;
    CameraView v = c->view();
    out.push_back({Frustum(v.projectionMatrix(c->aspect()) * v.viewMatrix()), v.cullingMask});
  }
}

bool seenByAny(const std::vector<CameraFrustum>& frusta, uint32_t layer, const Bounds& worldBounds) {
  return std::any_of(frusta.begin(), frusta.end(), [&](const CameraFrustum& f) {
    return (f.cullingMask & (1u << (layer & 31u))) && f.frustum.intersects(worldBounds);
  });
}

}  // namespace

/// One visibility update: the cameras' frusta, the renderers tested against them, and the
/// events for those whose state changed since the last update.
class VisibilityPass {
 public:
  VisibilityPass() {
    State& s = state();
    ++s.stamp;
    listCameraFrusta(s.frusta);
    s.now.clear();
  }
  void test(MeshRenderer& r, const Bounds& worldBounds) {
    State& s = state();
    r.testedStamp_ = s.stamp;
    if (!seenByAny(s.frusta, r.layer, worldBounds)) return;
    s.now.emplace_back(&r);
    r.seenStamp_ = s.stamp;
    if (!r.visible_) appeared_.push_back(&r);
  }
  bool tested(const MeshRenderer& r) const { return r.testedStamp_ == state().stamp; }
  /// Settles every state first, then sends the events, so a handler sees all the new states.
  void finish() {
    State& s = state();
    // Gone: seen last time, not now (out of every frustum, disabled, or deactivated).
    std::vector<Ref<MeshRenderer>> gone;
    for (Ref<MeshRenderer>& ref : s.lastVisible)
      if (MeshRenderer* r = ref.get(); r && r->visible_ && r->seenStamp_ != s.stamp) gone.emplace_back(r);
    s.lastVisible.swap(s.now);  // both lists keep their room for the next update
    for (MeshRenderer* r : appeared_) r->visible_ = true;
    for (Ref<MeshRenderer>& g : gone)
      if (g) g->visible_ = false;
    std::vector<Ref<MeshRenderer>> appeared(appeared_.begin(), appeared_.end());
    for (Ref<MeshRenderer>& r : appeared)
      if (r) notify(*r, true);
    for (Ref<MeshRenderer>& g : gone)
      if (g) notify(*g, false);
  }
  /// Asked of a renderer the last update did not test: tested now against that update's cameras.
  static bool seenLastTime(const MeshRenderer& r) {
    if (r.testedStamp_ == state().stamp) return r.visible_;
    return r.isActiveAndEnabled() && r.mesh && seenByAny(state().frusta, r.layer, r.worldBounds());
  }

 private:
  struct State {
    uint64_t stamp = 0;
    std::vector<CameraFrustum> frusta;
    std::vector<Ref<MeshRenderer>> lastVisible;  // Refs: any may be destroyed meanwhile
    std::vector<Ref<MeshRenderer>> now;          // seen by this update
  };
  static State& state() {
    static State s;
    return s;
  }
  std::vector<MeshRenderer*> appeared_;  // allocates only when something appears
};

bool MeshRenderer::isVisible() const { return VisibilityPass::seenLastTime(*this); }

namespace {
RenderSettings sceneSettings() {
  if (!World::exists()) return {};
  Light* light = World::current().findComponent<Light>();
  if (!light || !light->isActiveAndEnabled()) return {};
  RenderSettings s = light->settings;
  s.lightDirection = glm::normalize(light->transform().forward());
  s.lightColour = light->color * light->intensity;
  return s;
}
}  // namespace

const Bounds& MeshRenderer::worldBounds() const {
  const uint64_t version = transform().worldVersion();
  if (!boundsValid_ || version != boundsVersion_ || mesh->id() != boundsMesh_) {
    worldBounds_ = mesh->bounds().transformed(transform().localToWorld());
    boundsVersion_ = version;
    boundsMesh_ = mesh->id();
    boundsValid_ = true;
  }
  return worldBounds_;
}

namespace {
DrawItem itemOf(MeshRenderer& r) {
  const std::shared_ptr<Material>& m = r.sharedMaterial();
  DrawItem it;
  it.mesh = r.mesh.get();
  it.world = r.transform().localToWorld();
  it.colour = m ? m->colour : vec4(1);
  it.unlit = m && m->unlit;
  it.receiveShadows = r.receiveShadows && (!m || m->receiveShadows);
  it.castShadows = r.castShadows;
  it.occluder = r.occluder;
  it.isStatic = r.isStatic;
  it.layer = r.layer;
  // Kept by the renderer while its object stands still: most of a city never moves.
  it.worldBounds = r.worldBounds();
  return it;
}

bool drawable(const MeshRenderer& r) { return r.isActiveAndEnabled() && r.mesh; }

// Most of a city is static: its renderers are not visited again until one is enabled or disabled.
void keepStatics(KeptStatics& k) {
  if (k.registryVersion == enabledMeshRenderersVersion()) return;
  k.registryVersion = enabledMeshRenderersVersion();
  k.items.clear();
  k.sources.clear();
  k.others.clear();
  for (MeshRenderer* r : enabledMeshRenderers()) {
    if (!r->isStatic) {
      k.others.push_back(r);
    } else if (drawable(*r)) {
      k.items.push_back(itemOf(*r));
      k.sources.push_back(r);
    }
  }
}
}  // namespace

void gatherScene(SceneFrame& f) {
  keepStatics(f.statics);
  f.items.assign(f.statics.items.begin(), f.statics.items.end());
  f.sources.assign(f.statics.sources.begin(), f.statics.sources.end());
  f.staticVersion = f.statics.registryVersion + 1;  // never 0
  f.cameras.clear();
  f.lines.clear();
  f.contactShadows.clear();
  f.settings = sceneSettings();
  f.items.reserve(f.items.size() + f.statics.others.size());
  f.sources.reserve(f.items.capacity());
  for (MeshRenderer* r : f.statics.others) {
    if (!drawable(*r)) continue;
    f.items.push_back(itemOf(*r));
    f.sources.push_back(r);
  }
  for (Camera* c : enabledCameras())
    if (c->isActiveAndEnabled()) f.cameras.push_back(c->view());
  for (LineRenderer* l : enabledLineRenderers()) {
    if (!l->isActiveAndEnabled() || l->positionCount() < 2) continue;
    LineDraw d;
    d.points = l->positions();
    if (!l->useWorldSpace) {
      mat4 m = l->transform().localToWorld();
      for (vec3& p : d.points) p = vec3(m * vec4(p, 1));
    }
    d.width = l->widthMultiplier;
    d.colour = l->color;
    d.alignment = l->alignment;
    d.normal = l->transform().forward();
    d.layer = l->layer;
    f.lines.push_back(std::move(d));
  }
}

SceneFrame gatherScene() {
  SceneFrame f;
  gatherScene(f);
  return f;
}

void updateSceneVisibility() {
  // Nothing is drawn: only renderers whose objects listen for visibility need a test now, so
  // the cost follows the listeners, not the size of the scene; isVisible() tests the others
  // when it is asked.
  VisibilityPass pass;
  if (World::exists()) {
    const std::vector<Component*>& listeners = World::current().visibilityListeners();
    for (std::size_t i = 0; i < listeners.size(); ++i) {
      Component* c = listeners[i];
      if (!c || !c->sceneObject().activeInHierarchy()) continue;
      c->sceneObject().forEachComponent<MeshRenderer>([&](MeshRenderer& r) {
        if (r.isActiveAndEnabled() && r.mesh && !pass.tested(r)) pass.test(r, r.worldBounds());
      });
    }
  }
  pass.finish();
}

}  // namespace lw
