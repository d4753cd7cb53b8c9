#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace lw {
namespace {
uint64_t nextMeshId() {
  static std::atomic<uint64_t> counter{1};
  return counter++;
}

void addQuad(std::vector<vec3>& out, vec3 a, vec3 b, vec3 c, vec3 d) {
  out.insert(out.end(), {a, b, c, a, c, d});
}
}  // namespace

Bounds Bounds::transformed(const mat4& m) const {
  Bounds out{vec3(INFINITY), vec3(-INFINITY)};
  for (int i = 0; i < 8; ++i) {
    vec3 corner{(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
    vec3 p = vec3(m * vec4(corner, 1));
    out.min = glm::min(out.min, p);
    out.max = glm::max(out.max, p);
  }
  return out;
}

Mesh::Mesh() : id_(nextMeshId()) {}

Mesh::Mesh(std::vector<vec3> trianglePositions) : Mesh() { setTriangles(std::move(trianglePositions)); }

void Mesh::setTriangles(std::vector<vec3> tri) {
  id_ = nextMeshId();
  setCoarse(nullptr, 0);  // a stand-in for the old shape would draw the wrong thing
  tri.resize(tri.size() / 3 * 3);
  vertices_.clear();
  vertices_.reserve(tri.size());
  facings_.clear();
  bool fewFacings = true;
  bounds_ = tri.empty() ? Bounds{} : Bounds{vec3(INFINITY), vec3(-INFINITY)};
  for (std::size_t i = 0; i < tri.size(); i += 3) {
    vec3 n = glm::cross(tri[i + 1] - tri[i], tri[i + 2] - tri[i]);
    float len = glm::length(n);
    n = len > 0 ? n / len : kUp;
    // Normals kept only when exactly equal: a face whose two triangles differ in the last bit
    // counts twice, which can only leave a mesh without facings (and with its lookups).
    if (fewFacings && std::find(facings_.begin(), facings_.end(), n) == facings_.end()) {
      fewFacings = facings_.size() < kKeptFacings;
      if (fewFacings) facings_.push_back(n);
    }
    for (int k = 0; k < 3; ++k) {
      vertices_.push_back({tri[i + k], n});
      bounds_.min = glm::min(bounds_.min, tri[i + k]);
      bounds_.max = glm::max(bounds_.max, tri[i + k]);
    }
  }
  if (!fewFacings) facings_.clear();
}

FacingHalves splitByFacing(const Mesh& mesh, vec3 lightDirection) {
  std::vector<vec3> sunward, shaded;
  const std::vector<MeshVertex>& v = mesh.vertices();
  for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
    // The same test as turnedFromLight's, so that the shaded half is known for turned.
    std::vector<vec3>& to = glm::dot(v[i].normal, -lightDirection) < 0 ? shaded : sunward;
    to.insert(to.end(), {v[i].position, v[i + 1].position, v[i + 2].position});
  }
  FacingHalves halves{std::make_shared<Mesh>(std::move(sunward)), std::make_shared<Mesh>(std::move(shaded))};
  halves.sunward->surface = halves.shaded->surface = mesh.surface;
  return halves;
}

bool turnedFromLight(const Mesh& mesh, const mat4& world, vec3 lightDirection) {
  const std::vector<vec3>& facings = mesh.facings();
  if (facings.empty()) return false;
  // The lit shader's normal is mat3(world) * (n / s2), s2 the squared lengths of the matrix's
  // columns; its light is the dot of that with -lightDirection, which is n's dot with the
  // light carried back through the transposed matrix and divided by s2.
  const glm::mat3 m(world);
  const vec3 s2{glm::dot(m[0], m[0]), glm::dot(m[1], m[1]), glm::dot(m[2], m[2])};
  const vec3 back = (-lightDirection * m) / glm::max(s2, vec3(1e-8f));
  return std::all_of(facings.begin(), facings.end(), [&](const vec3& n) { return glm::dot(n, back) < 0; });
}

// Winding: every face below is listed so that cross(b - a, c - a) points out of the solid.

std::shared_ptr<Mesh> Mesh::box(vec3 size) {
  vec3 h = size * 0.5f;
  std::vector<vec3> t;
  auto P = [&](float x, float y, float z) { return vec3(x * h.x, y * h.y, z * h.z); };
  addQuad(t, P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1));      // +X
  addQuad(t, P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1));  // -X
  addQuad(t, P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1));      // +Y
  addQuad(t, P(-1, -1, 1), P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1));  // -Y
  addQuad(t, P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), P(-1, -1, 1));      // +Z
  addQuad(t, P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1));  // -Z
  return std::make_shared<Mesh>(std::move(t));
}

void Mesh::setCoarse(std::shared_ptr<Mesh> coarse, float widthPixels) {
  coarse_ = std::move(coarse);
  coarsePixels_ = coarse_ ? widthPixels : 0;
}

namespace {
std::vector<vec3> cylinderTriangles(float radius, float height, int segments) {
  float hy = height * 0.5f;
  std::vector<vec3> t;
  auto rim = [&](int i, float y) {
    float a = 2 * kPi * float(i % segments) / float(segments);
    return vec3(std::sin(a) * radius, y, std::cos(a) * radius);
  };
  for (int i = 0; i < segments; ++i) {
    vec3 b0 = rim(i, -hy), b1 = rim(i + 1, -hy), t0 = rim(i, hy), t1 = rim(i + 1, hy);
    addQuad(t, b1, t1, t0, b0);
    t.insert(t.end(), {vec3(0, hy, 0), t0, t1});
    t.insert(t.end(), {vec3(0, -hy, 0), b1, b0});
  }
  return t;
}
}  // namespace

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
  segments = std::max(3, segments);
  auto mesh = std::make_shared<Mesh>(cylinderTriangles(radius, height, segments));
  int coarse = std::max(kCoarseMinSegments, segments / 2);
  if (coarse < segments)
    mesh->setCoarse(std::make_shared<Mesh>(cylinderTriangles(radius, height, coarse)), kCoarseWidthPixels);
  return mesh;
}

std::shared_ptr<Mesh> Mesh::plane(vec2 size, int cells) {
  cells = std::max(1, cells);
  std::vector<vec3> t;
  vec2 cell = size / float(cells);
  vec2 origin = -size * 0.5f;
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      float x0 = origin.x + cell.x * x, z0 = origin.y + cell.y * z;
      addQuad(t, vec3(x0, 0, z0), vec3(x0, 0, z0 + cell.y), vec3(x0 + cell.x, 0, z0 + cell.y),
              vec3(x0 + cell.x, 0, z0));
    }
  return std::make_shared<Mesh>(std::move(t));
}

std::shared_ptr<Mesh> Mesh::roadStrip(const std::vector<vec3>& line, float width, bool closed) {
  std::vector<vec3> t;
  std::size_t n = line.size();
  if (n < 2) return std::make_shared<Mesh>(std::move(t));
  auto dirAt = [&](std::size_t i) {
    vec3 d = line[(i + 1) % n] - line[i];
    d.y = 0;
    float len = glm::length(d);
    return len > 0 ? d / len : kForward;
  };
  // Side offset at each point: the mitre of the neighbouring segments' sides (right = up x dir
  // in a left-handed frame is cross(up, dir)).
  std::vector<vec3> side(n);
  for (std::size_t i = 0; i < n; ++i) {
    bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
    vec3 dPrev = hasPrev ? dirAt((i + n - 1) % n) : dirAt(i);
    vec3 dNext = hasNext ? dirAt(i) : dPrev;
    vec3 rPrev = glm::cross(kUp, dPrev), rNext = glm::cross(kUp, dNext);
    vec3 mitre = rPrev + rNext;
    float len = glm::length(mitre);
    mitre = len > 1e-4f ? mitre / len : rNext;
    float cosHalf = std::max(0.25f, glm::dot(mitre, rNext));  // limits spikes at sharp turns
    side[i] = mitre * (width * 0.5f / cosHalf);
  }
  std::size_t segs = closed ? n : n - 1;
  for (std::size_t i = 0; i < segs; ++i) {
    std::size_t j = (i + 1) % n;
    addQuad(t, line[i] - side[i], line[j] - side[j], line[j] + side[j], line[i] + side[i]);
  }
  return std::make_shared<Mesh>(std::move(t));
}

}  // namespace lw
