#include "engine/render/scene_gather.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/components.h"

namespace lw {
namespace {
// Renderers seen at the last visibility update; Refs, since any may be destroyed meanwhile.
std::vector<Ref<MeshRenderer>>& lastVisible() {
  static std::vector<Ref<MeshRenderer>> v;
  return v;
}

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

SceneFrame gatherScene() {
  SceneFrame f;
  f.settings = sceneSettings();
  for (MeshRenderer* r : enabledMeshRenderers()) {
    if (!r->isActiveAndEnabled() || !r->mesh) continue;
    const std::shared_ptr<Material>& m = r->sharedMaterial();
    DrawItem it;
    it.mesh = r->mesh.get();
    it.world = r->transform().localToWorld();
    it.colour = m ? m->colour : vec4(1);
    it.unlit = m && m->unlit;
    it.receiveShadows = r->receiveShadows && (!m || m->receiveShadows);
    it.castShadows = r->castShadows;
    it.layer = r->layer;
    f.items.push_back(it);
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
  f.finish();
  return f;
}

void updateVisibility(SceneFrame& f) {
  static uint64_t stamp = 0;
  ++stamp;
  std::vector<std::pair<Frustum, uint32_t>> frusta;
  for (Camera* c : enabledCameras()) {
    if (!c->isActiveAndEnabled()) continue;
    CameraView v = c->view();
    frusta.emplace_back(Frustum(v.projectionMatrix(c->aspect()) * v.viewMatrix()), v.cullingMask);
  }
  std::vector<Ref<MeshRenderer>> now;
  std::vector<MeshRenderer*> appeared;
  for (std::size_t i = 0; i < f.items.size(); ++i) {
    const DrawItem& it = f.items[i];
    bool seen = std::any_of(frusta.begin(), frusta.end(), [&](const auto& fr) {
      return (fr.second & (1u << (it.layer & 31u))) && fr.first.intersects(it.worldBounds);
    });
    MeshRenderer* r = f.sources[i];
    if (!seen) continue;
    now.emplace_back(r);
    r->seenStamp_ = stamp;
    if (!r->visible_) appeared.push_back(r);
  }
  // Gone: seen last time, not now (out of every frustum, disabled, or deactivated).
  std::vector<Ref<MeshRenderer>> gone;
  for (Ref<MeshRenderer>& ref : lastVisible()) {
    MeshRenderer* r = ref.get();
    if (r && r->visible_ && r->seenStamp_ != stamp) gone.emplace_back(r);
  }
  lastVisible() = now;
  for (MeshRenderer* r : appeared) r->visible_ = true;
  for (Ref<MeshRenderer>& g : gone)
    if (g) g->visible_ = false;
  // Events go out after the state is settled, so a handler sees every renderer's new state.
  std::vector<Ref<MeshRenderer>> appearedRefs(appeared.begin(), appeared.end());
  for (Ref<MeshRenderer>& r : appearedRefs)
    if (r) notify(*r, true);
  for (Ref<MeshRenderer>& g : gone)
    if (g) notify(*g, false);
}

void updateSceneVisibility() {
  SceneFrame f = gatherScene();
  updateVisibility(f);
}

}  // namespace lw
