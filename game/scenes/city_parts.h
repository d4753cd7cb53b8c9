#pragma once
// Inside the city builder: what the road, block and lot builders share while one city is
// built (the graph, the look, the surfaces, the static batch, the props' shared meshes).
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/scenes/city_batch.h"
#include "game/scenes/city_graph.h"
#include "game/scenes/city_scene.h"

namespace laneway::city {

struct Surfaces {
  std::shared_ptr<lw::Material> asphalt, paint, centrePaint, sidewalk, kerb, grass, lawn, roof;
  std::vector<std::shared_ptr<lw::Material>> facades, foliage;
  std::shared_ptr<lw::Material> trunk, pole, lampHead, signBlue, signGreen;
  explicit Surfaces(const CityLook& look);
};

/// Meshes shared by every copy of a prop, so the renderer draws each kind instanced.
struct PropMeshes {
  // A unit box round its origin without its bottom face, which nothing standing on the ground
  // or on walls ever shows (the roofs).
  std::shared_ptr<lw::Mesh> standingBox;
  std::shared_ptr<lw::Mesh> trunk, crown, lampPost, lampHead, signPost, signPlate;
  lw::FacingHalves walls;  // the standing box with windows, split by the faces the sun falls on
  explicit PropMeshes(const CityLook& look);
};

struct Build {
  const CityGraph& graph;
  const CityLook& look;
  Surfaces surfaces;
  PropMeshes meshes;
  StaticBatch batch;
  lw::SceneObject& root;
  lw::SceneObject& colliders;
  lw::SceneObject& props;
  std::map<std::pair<int, int>, std::vector<lw::BoxSetCollider::Box>> solids;  // world boxes by cell
  Build(const CityGraph& g, const CityLook& l, lw::SceneObject& r);

  /// A static box from `min` to `max` (world), gathered with the others of its ground cell
  /// into one collider under the colliders object (see emitColliders).
  void solid(lw::vec3 min, lw::vec3 max);
  /// One box-set collider per ground cell for every solid given so far: the physics then
  /// visits a few dozen static objects instead of every kerb, wall, tree and lamp post.
  void emitColliders();
  /// A kerbed slab over a ground rect: kerb stone round the edge and kerb sides; inside, `top`
  /// (with `topInset` > 0: paving up to that far in, `top` beyond it).
  void slab(const GroundRect& rect, float height, const std::shared_ptr<lw::Material>& top, bool collide = true,
            float topInset = 0);
};

/// A renderer of a shared prop mesh on a new child.
lw::SceneObject& prop(lw::SceneObject& parent, const char* name, const std::shared_ptr<lw::Mesh>& mesh,
                      const std::shared_ptr<lw::Material>& surface, lw::vec3 localPosition, lw::vec3 localScale = lw::vec3(1));
void tree(Build& b, lw::vec2 at, std::minstd_rand& random);
void lamp(Build& b, lw::vec2 at, float facing);

void buildRoads(Build& b);
void buildBlocks(Build& b);
void buildLot(Build& b);

}  // namespace laneway::city
