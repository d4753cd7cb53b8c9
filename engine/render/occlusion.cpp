#include "engine/render/occlusion.h"

#include <algorithm>
#include <array>

namespace lw {
namespace {
// m: a box must lie at least this far behind a face to count as hidden by it, so that the
// occluder's own box, and what touches its face, never hide behind it.
constexpr float kBehind = 0.05f;

/// The plane through three points, turned so that `inside` lies on its positive side.
vec4 planeThrough(vec3 a, vec3 b, vec3 c, vec3 inside) {
  vec3 n = glm::cross(b - a, c - a);
  const float length = glm::length(n);
  if (length < 1e-9f) return vec4(0, 0, 0, -1);  // degenerate: nothing passes it
  n /= length;
  vec4 p{n, -glm::dot(n, a)};
  if (glm::dot(vec3(p), inside) + p.w < 0) p = -p;
  return p;
}

/// The distance of the box's corner nearest the plane's negative side.
float leastDistance(const vec4& p, const Bounds& b) {
  const vec3 nv{p.x >= 0 ? b.min.x : b.max.x, p.y >= 0 ? b.min.y : b.max.y, p.z >= 0 ? b.min.z : b.max.z};
  return p.x * nv.x + p.y * nv.y + p.z * nv.z + p.w;
}
}  // namespace

void Occluders::choose(const RenderFrame& frame, const Frustum& frustum, vec3 eye) {
  faces_.clear();
  for (const DrawItem& it : frame.items) {
    if (!it.occluder || !it.mesh || it.colour.a < 1 || !frustum.intersects(it.worldBounds)) continue;
    const Bounds& local = it.mesh->bounds();
    std::array<vec3, 8> corner;
    for (int i = 0; i < 8; ++i)
      corner[std::size_t(i)] = vec3(it.world * vec4(i & 1 ? local.max.x : local.min.x, i & 2 ? local.max.y : local.min.y,
                                                   i & 4 ? local.max.z : local.min.z, 1));
    const vec3 centre = vec3(it.world * vec4(local.centre(), 1));
    // The six faces, corners given round each edge (bit 1: x, 2: y, 4: z).
    static constexpr int kFaces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    for (const auto& f : kFaces) {
      const vec3 a = corner[std::size_t(f[0])], b = corner[std::size_t(f[1])], c = corner[std::size_t(f[2])],
                 d = corner[std::size_t(f[3])];
      const vec3 faceCentre = (a + b + c + d) * 0.25f;
      // The face plane, positive away from the box: the eye must be on that side to see it.
      const vec4 front = planeThrough(a, b, c, 2.f * faceCentre - centre);
      const float eyeDistance = glm::dot(vec3(front), eye) + front.w;
      if (eyeDistance <= 0) continue;
      Face face;
      face.planes[0] = planeThrough(eye, a, b, faceCentre);
      face.planes[1] = planeThrough(eye, b, c, faceCentre);
      face.planes[2] = planeThrough(eye, c, d, faceCentre);
      face.planes[3] = planeThrough(eye, d, a, faceCentre);
      face.planes[4] = -front - vec4(0, 0, 0, kBehind);  // behind the face by at least kBehind
      const float area = glm::length(glm::cross(b - a, d - a));
      const float distance = std::max(glm::distance(eye, faceCentre), 1e-3f);
      face.weight = area * eyeDistance / (distance * distance * distance);
      faces_.push_back(face);
    }
  }
  const std::size_t kept = std::min<std::size_t>(faces_.size(), kMaxFaces);
  std::partial_sort(faces_.begin(), faces_.begin() + std::ptrdiff_t(kept), faces_.end(),
                    [](const Face& x, const Face& y) { return x.weight > y.weight; });
  faces_.resize(kept);
}

bool Occluders::hides(const Bounds& box) const {
  return std::any_of(faces_.begin(), faces_.end(), [&](const Face& f) {
    return std::all_of(std::begin(f.planes), std::end(f.planes), [&](const vec4& p) { return leastDistance(p, box) >= 0; });
  });
}

}  // namespace lw
