/*
 * Builds triangle lists and merges them into meshes by ground cell and material. The shape helpers
 * append to a list the caller passes, such as one from at(), or return a moved copy. The batch
 * keeps its lists in a map until emit() turns them into scene objects or takeMeshes() joins them
 * across cells. Either call empties the lists but keeps the surface numbers, so the batch can be
 * filled again.
 */
#include "game/scenes/city_batch.h"

#include <algorithm>
#include <cmath>

#include "engine/render/components.h"

namespace laneway {

namespace shapes {

using lw::vec2;
using lw::vec3;

void groundQuad(std::vector<vec3>& out, vec3 a, vec3 b, vec3 c, vec3 d) {
  out.insert(out.end(), {a, b, c, a, c, d});
  // Keep the face up whichever way round the corners came.
  const std::size_t n = out.size();
  if (glm::cross(b - a, c - a).y < 0) {
    // The last six entries are a, b, c, a, c, d; the two swaps make them a, c, b, a, d, c, which
    // turns both triangles over.
    std::swap(out[n - 5], out[n - 4]);
    std::swap(out[n - 2], out[n - 1]);
  }
}

void groundRect(std::vector<vec3>& out, vec2 min, vec2 max, float y) {
  out.insert(out.end(), {vec3(min.x, y, min.y), vec3(min.x, y, max.y), vec3(max.x, y, max.y), vec3(min.x, y, min.y),
                         vec3(max.x, y, max.y), vec3(max.x, y, min.y)});
}

// Two strips take the full width and two fill the sides between them, so no corner is covered
// twice: outer 0 to 10 and inner 2 to 8 give 20 + 20 + 12 + 12 = 64 = 100 - 36.
void ring(std::vector<vec3>& out, const GroundRect& o, const GroundRect& i, float y) {
  groundRect(out, {o.minX, o.minZ}, {o.maxX, i.minZ}, y);
  groundRect(out, {o.minX, i.maxZ}, {o.maxX, o.maxZ}, y);
  groundRect(out, {o.minX, i.minZ}, {i.minX, i.maxZ}, y);
  groundRect(out, {i.maxX, i.minZ}, {o.maxX, i.maxZ}, y);
}

void box(std::vector<vec3>& out, vec3 lo, vec3 hi) {
  auto P = [&](int x, int y, int z) { return vec3(x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z); };
  auto quad = [&](vec3 a, vec3 b, vec3 c, vec3 d) { out.insert(out.end(), {a, b, c, a, c, d}); };
  quad(P(1, 0, 0), P(1, 1, 0), P(1, 1, 1), P(1, 0, 1));  // +X
  quad(P(0, 0, 1), P(0, 1, 1), P(0, 1, 0), P(0, 0, 0));  // -X
  quad(P(0, 1, 0), P(0, 1, 1), P(1, 1, 1), P(1, 1, 0));  // +Y
  quad(P(1, 0, 1), P(1, 1, 1), P(0, 1, 1), P(0, 0, 1));  // +Z
  quad(P(0, 0, 0), P(0, 1, 0), P(1, 1, 0), P(1, 0, 0));  // -Z
}

std::vector<vec3> transformed(const std::vector<vec3>& tris, const lw::mat4& m) {
  std::vector<vec3> out;
  out.reserve(tris.size());
  for (const vec3& p : tris) out.push_back(vec3(m * lw::vec4(p, 1)));
  return out;
}

}  // namespace shapes

namespace {
// A flat surface lying this low (m) shadows only the ground under itself: the light's slant
// moves its shadow past its edge by less than a shadow-map texel, and the kerb sides below a
// raised one cast that edge. It is left out of the shadow map, which it would fill.
constexpr float kFlatCasterHeight = 0.5f;
constexpr float kFacingUp = 0.999f;  // cosine: a face this close to straight up counts as flat

// One steep or high triangle makes the whole list a caster. A face pointing straight down also
// counts as flat, and a triangle without area skips only the slope test.
bool flatOnTheGround(const std::vector<lw::vec3>& tris) {
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    const lw::vec3 n = glm::cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i]);
    const float length = glm::length(n);
    if (length > 0 && std::abs(n.y) < kFacingUp * length) return false;
    for (int k = 0; k < 3; ++k)
      if (tris[i + std::size_t(k)].y > kFlatCasterHeight) return false;
  }
  return true;
}
}  // namespace

std::vector<lw::vec3>& StaticBatch::at(const std::shared_ptr<lw::Material>& surface, lw::vec2 where) {
  auto found = std::find(surfaces_.begin(), surfaces_.end(), surface);
  const int index = int(found - surfaces_.begin());
  if (found == surfaces_.end()) surfaces_.push_back(surface);
  // Rounding down keeps cells equal in size across zero: with 50 m cells, x = -10 falls in cell
  // -1, where a plain cast would give 0.
  const std::pair<int, int> cell{int(std::floor(where.x / cellSize_)), int(std::floor(where.y / cellSize_))};
  return triangles_[{cell, index}];
}

int StaticBatch::emit(lw::SceneObject& parent, const std::string& name, bool castShadows) {
  int meshes = 0;
  lw::SceneObject* cellObject = nullptr;
  std::pair<int, int> current{INT32_MIN, INT32_MIN};
  for (auto& [key, tris] : triangles_) {
    if (tris.empty()) continue;
    // The map sorts by cell before surface, so a cell's entries follow each other and share one
    // object.
    if (!cellObject || key.first != current) {
      current = key.first;
      cellObject = &parent.createChild(name + " " + std::to_string(current.first) + "," + std::to_string(current.second));
    }
    const std::shared_ptr<lw::Material>& surface = surfaces_[key.second];
    lw::SceneObject& part = cellObject->createChild(surface->name);
    // Must be worked out before the triangles are moved into the mesh below.
    const bool casts = castShadows && !flatOnTheGround(tris);
    auto& renderer = part.addComponent<lw::MeshRenderer>(std::make_shared<lw::Mesh>(std::move(tris)), surface);
    renderer.castShadows = casts;
    ++meshes;
  }
  triangles_.clear();
  return meshes;
}

// Meshes come out in the order their surfaces were first used; surfaces without triangles are left
// out.
std::vector<std::pair<std::shared_ptr<lw::Material>, std::shared_ptr<lw::Mesh>>> StaticBatch::takeMeshes() {
  std::vector<std::vector<lw::vec3>> bySurface(surfaces_.size());
  for (auto& [key, tris] : triangles_) bySurface[key.second].insert(bySurface[key.second].end(), tris.begin(), tris.end());
  triangles_.clear();
  std::vector<std::pair<std::shared_ptr<lw::Material>, std::shared_ptr<lw::Mesh>>> out;
  for (std::size_t i = 0; i < surfaces_.size(); ++i)
    if (!bySurface[i].empty()) out.push_back({surfaces_[i], std::make_shared<lw::Mesh>(std::move(bySurface[i]))});
  return out;
}

}  // namespace laneway
