#pragma once
// Static geometry of the city and the highway gathered into few meshes: triangles are added
// per surface (asphalt, paint, sidewalk...) and per ground cell, and each (cell, surface) pair
// becomes one mesh with one shared material, so the drawn world is a few dozen draw calls
// that the renderer can still cull cell by cell. Repeated props (trees, lamps, building
// boxes) do not go here: they share one mesh each and the renderer draws them instanced.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/scenes/city_graph.h"

namespace laneway {

/// Triangle helpers on plain lists (three positions a triangle, faces listed outwards).
namespace shapes {
/// A flat rectangle facing up at height y.
void groundRect(std::vector<lw::vec3>& out, lw::vec2 min, lw::vec2 max, float y);
/// The frame between an outer rect and an inner one inside it, facing up at height y.
void ring(std::vector<lw::vec3>& out, const GroundRect& outer, const GroundRect& inner, float y);
/// An axis-aligned box without its bottom face.
void box(std::vector<lw::vec3>& out, lw::vec3 min, lw::vec3 max);
/// A flat quad facing up through four corners given round the edge (any orientation).
void groundQuad(std::vector<lw::vec3>& out, lw::vec3 a, lw::vec3 b, lw::vec3 c, lw::vec3 d);
/// Moves triangles by a transform.
std::vector<lw::vec3> transformed(const std::vector<lw::vec3>& tris, const lw::mat4& m);
}  // namespace shapes

class StaticBatch {
 public:
  /// `cellSize`: m a side of the ground cells meshes are grouped by (culling granularity).
  explicit StaticBatch(float cellSize) : cellSize_(cellSize) {}
  /// The triangle list of a surface in the cell that holds `where` (x, z).
  std::vector<lw::vec3>& at(const std::shared_ptr<lw::Material>& surface, lw::vec2 where);
  /// One child of `parent` per cell, with one renderer per surface; returns the meshes made.
  /// Flat surfaces on the ground cast no shadow whatever `castShadows` says.
  int emit(lw::SceneObject& parent, const std::string& name, bool castShadows = true);
  /// Every surface's triangles of every cell as one mesh each, for copies that share them.
  std::vector<std::pair<std::shared_ptr<lw::Material>, std::shared_ptr<lw::Mesh>>> takeMeshes();

 private:
  using Key = std::pair<std::pair<int, int>, int>;  // cell, surface in order of first use
  float cellSize_;
  std::map<Key, std::vector<lw::vec3>> triangles_;
  std::vector<std::shared_ptr<lw::Material>> surfaces_;
};

}  // namespace laneway
