#pragma once
// From the scene's components to a frame's plain draw data, and the visibility events.
// No GL here: headless runs call updateSceneVisibility() in their drawing phase.
#include <vector>

#include "engine/render/frame.h"

namespace lw {

class MeshRenderer;
class Camera;
class LineRenderer;

/// The static renderers' items (MeshRenderer::isStatic), kept between frames: made again only
/// when a renderer is enabled or disabled, since a static one never moves or changes meanwhile.
struct KeptStatics {
  uint64_t registryVersion = ~0ull;  // of the renderers' registry they were made from
  std::vector<DrawItem> items;
  std::vector<MeshRenderer*> sources;
  std::vector<MeshRenderer*> others;  // the enabled renderers that are not static
};

/// A frame plus the renderer each item came from (same index): the static ones first.
struct SceneFrame : RenderFrame {
  std::vector<MeshRenderer*> sources;
  KeptStatics statics;
};

/// The enabled components in the order they were enabled (a registry the components keep).
const std::vector<MeshRenderer*>& enabledMeshRenderers();
/// Changes whenever a mesh renderer is enabled or disabled (and so when one is destroyed).
uint64_t enabledMeshRenderersVersion();
const std::vector<Camera*>& enabledCameras();
const std::vector<LineRenderer*>& enabledLineRenderers();

/// Everything active and enabled in the loaded scenes: renderers, cameras, lines, the light,
/// with each item's world bounds filled.
SceneFrame gatherScene();
/// The same into a frame kept from the last one, whose lists keep their room.
void gatherScene(SceneFrame& into);
/// The visibility update, drawn or not: a renderer now seen by some camera gets
/// onBecameVisible on its scene object's components, one no longer seen by any (or disabled
/// since) gets onBecameInvisible. It tests only the renderers of objects with a visibility listener
/// (Component::hearsVisibility) against every camera's frustum, so the cost follows the
/// listeners, not the size of the scene; the other renderers answer isVisible() when asked.
void updateSceneVisibility();

}  // namespace lw
