#pragma once
// Meshes built in code: low-poly and flat-shaded, so every triangle carries its own face
// normal (three vertices a triangle, no sharing). A mesh is CPU data only; the renderer keeps
// the GPU copy, keyed by the mesh's id, so meshes can be made and dropped without a context.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace lw {

struct Bounds {
  vec3 min{0};
  vec3 max{0};
  vec3 centre() const { return (min + max) * 0.5f; }
  vec3 size() const { return max - min; }
  /// The box that holds this one after a transform (its eight corners moved).
  Bounds transformed(const mat4& m) const;
};

struct MeshVertex {
  vec3 position;
  vec3 normal;
};

/// How the renderer paints a mesh's faces beyond its material's colour.
enum class MeshSurface {
  Plain,
  Windows,  // walls get the scene's window pattern (RenderSettings::windows)
};

class Mesh {
 public:
  static constexpr int kCoarseMinSegments = 3;     // a coarse cylinder keeps at least this many sides
  static constexpr float kCoarseWidthPixels = 4.f;  // cylinders drawn narrower than this go coarse
  static constexpr std::size_t kKeptFacings = 8;   // a box's six face normals, and a little more
  Mesh();
  /// Takes triangles (three vertices each); normals are recomputed per face.
  explicit Mesh(std::vector<vec3> trianglePositions);

  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  std::size_t triangleCount() const { return vertices_.size() / 3; }
  const Bounds& bounds() const { return bounds_; }
  /// The face normals, each once, while there are at most kKeptFacings of them; empty for a
  /// mesh with more (a sphere, a car's body), of which turnedFromLight knows nothing.
  const std::vector<vec3>& facings() const { return facings_; }
  /// Unique per mesh and changes on every edit: the renderer's key for its GPU copy.
  uint64_t id() const { return id_; }
  void setTriangles(std::vector<vec3> trianglePositions);

  /// A coarser stand-in the renderer draws instead while the mesh's drawn width (the middle
  /// side of its world bounds, a cylinder's diameter) covers fewer than `widthPixels` pixels:
  /// far away the extra facets fall inside a pixel or two and only cost vertices.
  void setCoarse(std::shared_ptr<Mesh> coarse, float widthPixels);
  const Mesh* coarse() const { return coarse_.get(); }
  /// The surface pattern; a coarse stand-in keeps its own.
  MeshSurface surface = MeshSurface::Plain;
  float coarseBelowPixels() const { return coarsePixels_; }

  // Builders. Each returns a new mesh; sizes in metres, centred on the origin unless said.
  /// A box of the given size.
  static std::shared_ptr<Mesh> box(vec3 size = vec3(1));
  /// A cylinder along the Y axis with `segments` sides, capped at both ends. With more than
  /// kCoarseMinSegments sides it carries a coarse stand-in with half as many (setCoarse).
  static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 1, int segments = 12);
  /// A flat plane on y = 0 facing up, `size` along X and Z, split in `cells` quads a side.
  static std::shared_ptr<Mesh> plane(vec2 size = vec2(10), int cells = 1);
  /// A flat strip on the ground following `centreLine` (x, z in world metres, y kept),
  /// `width` metres across; corners are mitred so the strip has no gaps.
  static std::shared_ptr<Mesh> roadStrip(const std::vector<vec3>& centreLine, float width, bool closed = false);

 private:
  std::vector<MeshVertex> vertices_;
  std::vector<vec3> facings_;
  Bounds bounds_;
  uint64_t id_;
  std::shared_ptr<Mesh> coarse_;
  float coarsePixels_ = 0;
};

/// A mesh's faces in two meshes: those a light travelling along `lightDirection` (in the
/// mesh's own frame) falls on, and those turned from it, each with the mesh's surface; either
/// may be empty. Drawn together they give the whole mesh's picture, and the renderer draws the
/// turned half without the shadow map's lookups (turnedFromLight).
struct FacingHalves {
  std::shared_ptr<Mesh> sunward, shaded;
};
FacingHalves splitByFacing(const Mesh& mesh, vec3 lightDirection);

/// True when every face of `mesh`, placed by `world`, is turned from a light travelling along
/// `lightDirection` (world), so that the light adds nothing to any of its pixels: its normals
/// are carried as the lit shader carries them. False for a mesh without kept facings.
bool turnedFromLight(const Mesh& mesh, const mat4& world, vec3 lightDirection);

}  // namespace lw
