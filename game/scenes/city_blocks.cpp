// The city's blocks: kerbed sidewalks, buildings, parks and gardens, and the street furniture
// along the kerbs (lamps, trees, signs).
#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "game/hud/minimap.h"
#include "game/scenes/city_parts.h"

namespace laneway::city {
namespace {

using lw::vec2;
using lw::vec3;

// Building heights by block kind, m, and how each block is cut into plots.
struct BlockStyle {
  int plotsX, plotsZ;
  float minHeight, maxHeight;
  float plotGap;       // m between neighbouring buildings
  float setbackShare;  // chance that a building has a narrower upper part
  bool lawn;           // the ground between the buildings is grass
};

BlockStyle styleOf(BlockKind kind) {
  switch (kind) {
    case BlockKind::Downtown: return {2, 2, 34, 72, 3, 0.6f, false};
    case BlockKind::Midrise: return {2, 2, 12, 26, 2, 0.25f, false};
    default: return {3, 3, 6, 10, 5, 0, true};
  }
}

std::shared_ptr<lw::Mesh> icosphere(float radius) {
  const float t = (1 + std::sqrt(5.f)) / 2;
  const vec3 v[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                      {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  const int faces[20][3] = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                            {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
                            {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
  std::vector<vec3> tris;
  for (const auto& f : faces) {
    vec3 a = glm::normalize(v[f[0]]) * radius, b = glm::normalize(v[f[1]]) * radius, c = glm::normalize(v[f[2]]) * radius;
    if (glm::dot(glm::cross(b - a, c - a), a + b + c) < 0) std::swap(b, c);  // outwards
    tris.insert(tris.end(), {a, b, c});
  }
  return std::make_shared<lw::Mesh>(std::move(tris));
}

// A footprint side cut down to a whole, even number of window cells, so the walls (centred on
// the building's origin) show whole panes.
float paneAligned(float side, float cell) { return std::max(2.f, 2 * std::floor(side / (2 * cell))) * cell; }

// A building's walls, as two renderers on one object: the faces the sun falls on, and those
// turned from it, which the renderer draws without shadow-map lookups (a face the sun does
// not reach has no light for a shadow to take away). Buildings stand square to the world, so
// one split serves them all.
void walls(Build& b, const char* name, const std::shared_ptr<lw::Material>& facade, vec3 centre, vec3 size) {
  lw::SceneObject& o = prop(b.props, name, b.meshes.walls.sunward, facade, centre, size);
  // The sunward half's bounds lie within the solid box whatever the sun's way (they are the
  // whole box unless the sun stands straight overhead), so it hides no more than the walls do.
  o.getComponent<lw::MeshRenderer>()->occluder = true;
  auto& shaded = o.addComponent<lw::MeshRenderer>(b.meshes.walls.shaded, facade);
  shaded.castShadows = false;  // the shadow map takes only faces turned to the light
  shaded.layer = kMapHiddenDetailLayer;  // upright or facing down: nothing of it shows from above
}

void building(Build& b, const GroundRect& plot, float height, bool setback, const std::shared_ptr<lw::Material>& facade) {
  const float base = b.graph.kerbHeight, cell = b.look.windowCell;
  const vec2 c = plot.centre();
  const vec2 size{paneAligned(plot.size().x, cell), paneAligned(plot.size().y, cell)};
  const float lower = setback ? height * 0.65f : height;
  // The walls are solid boxes: a street between them hides most of the city from the driver.
  walls(b, "Building", facade, {c.x, base + lower * 0.5f, c.y}, {size.x, lower, size.y});
  const float roofInset = 0.5f, roofHeight = 0.8f;
  vec2 top = size;
  if (setback) {
    top = {paneAligned(size.x * 0.7f, cell), paneAligned(size.y * 0.7f, cell)};
    walls(b, "Tower", facade, {c.x, base + (lower + height) * 0.5f, c.y}, {top.x, height - lower, top.y});
  }
  prop(b.props, "Roof", b.meshes.standingBox, b.surfaces.roof, {c.x, base + height + roofHeight * 0.5f, c.y},
       {top.x - 2 * roofInset, roofHeight, top.y - 2 * roofInset});
  // The soft dark patch where the walls meet the pavement.
  lw::SceneObject& foot = b.props.createChild("BuildingShadow");
  foot.transform().setPosition({c.x, base, c.y});
  auto& shadow = foot.addComponent<lw::ContactShadow>();
  shadow.size = size;
  shadow.spread = b.look.buildingShadowSpread;
  shadow.strength = b.look.buildingShadowStrength;
  b.solid({c.x - size.x * 0.5f, base, c.y - size.y * 0.5f}, {c.x + size.x * 0.5f, base + height, c.y + size.y * 0.5f});
}

void buildings(Build& b, const GroundRect& area, const BlockStyle& style, std::minstd_rand& random) {
  std::uniform_real_distribution<float> unit(0, 1);
  const vec2 size = area.size();
  const vec2 plot{(size.x - style.plotGap * float(style.plotsX - 1)) / float(style.plotsX),
                  (size.y - style.plotGap * float(style.plotsZ - 1)) / float(style.plotsZ)};
  for (int i = 0; i < style.plotsX; ++i)
    for (int k = 0; k < style.plotsZ; ++k) {
      const float x0 = area.minX + float(i) * (plot.x + style.plotGap), z0 = area.minZ + float(k) * (plot.y + style.plotGap);
      GroundRect p{x0, z0, x0 + plot.x, z0 + plot.y};
      if (style.lawn) p = p.inset(1.2f);  // houses stand in gardens
      const float height = style.minHeight + (style.maxHeight - style.minHeight) * unit(random);
      const auto& facade = b.surfaces.facades[random() % b.surfaces.facades.size()];
      building(b, p, height, unit(random) < style.setbackShare, facade);
      if (style.lawn) tree(b, {p.maxX + 1.8f, p.maxZ + 1.8f}, random);
    }
}

void park(Build& b, const GroundRect& area, std::minstd_rand& random) {
  // Two paths across, and trees on a loose grid in the four lawns.
  const vec2 c = area.centre();
  const float path = 2.4f, y = b.graph.kerbHeight + 0.01f;
  shapes::groundRect(b.batch.at(b.surfaces.sidewalk, c), {area.minX, c.y - path / 2}, {area.maxX, c.y + path / 2}, y);
  shapes::groundRect(b.batch.at(b.surfaces.sidewalk, c), {c.x - path / 2, area.minZ}, {c.x + path / 2, c.y - path / 2}, y);
  shapes::groundRect(b.batch.at(b.surfaces.sidewalk, c), {c.x - path / 2, c.y + path / 2}, {c.x + path / 2, area.maxZ}, y);
  std::uniform_real_distribution<float> jitter(-1.5f, 1.5f);
  const float spacing = 7;
  for (float x = area.minX + 3; x < area.maxX - 2; x += spacing)
    for (float z = area.minZ + 3; z < area.maxZ - 2; z += spacing) {
      const vec2 at{x + jitter(random), z + jitter(random)};
      if (std::abs(at.x - c.x) > path && std::abs(at.y - c.y) > path) tree(b, at, random);
    }
}

// Lamps and trees along each side of a block, on the sidewalk near the kerb.
void furniture(Build& b, const GroundRect& block, bool trees, std::minstd_rand& random) {
  const float in = b.look.kerbBand + 0.5f;
  const GroundRect line = block.inset(in);
  struct Side {
    vec2 from, to;
    float facing;  // deg, towards the road
  };
  const Side sides[] = {{{line.minX, line.minZ}, {line.maxX, line.minZ}, 180},
                        {{line.minX, line.maxZ}, {line.maxX, line.maxZ}, 0},
                        {{line.minX, line.minZ}, {line.minX, line.maxZ}, 270},
                        {{line.maxX, line.minZ}, {line.maxX, line.maxZ}, 90}};
  for (const Side& s : sides) {
    const float length = glm::distance(s.from, s.to);
    const int lamps = std::max(1, int(std::round(length / b.look.lampSpacing)));
    for (int i = 0; i < lamps; ++i) lamp(b, glm::mix(s.from, s.to, (float(i) + 0.5f) / float(lamps)), s.facing);
    if (!trees) continue;
    const int count = int(length / b.look.treeSpacing);
    for (int i = 1; i < count; ++i) {
      const float t = float(i) / float(count);
      // Keep clear of the lamps.
      const float nearestLamp = std::abs(std::fmod(t * float(lamps), 1.f) - 0.5f) * length / float(lamps);
      if (nearestLamp > 3) tree(b, glm::mix(s.from, s.to, t), random);
    }
  }
}

/// Street furniture: too thin to show on the minimap, which leaves it out.
lw::SceneObject& furniturePart(lw::SceneObject& parent, const char* name, const std::shared_ptr<lw::Mesh>& mesh,
                               const std::shared_ptr<lw::Material>& surface) {
  lw::SceneObject& o = prop(parent, name, mesh, surface, {0, 0, 0});
  o.getComponent<lw::MeshRenderer>()->layer = kMapHiddenDetailLayer;
  return o;
}

void sign(Build& b, vec2 at, float facing, const std::shared_ptr<lw::Material>& plate) {
  lw::SceneObject& s = b.props.createChild("Sign");
  s.transform().setPosition({at.x, b.graph.kerbHeight, at.y});
  s.transform().setEulerAngles({0, facing, 0});
  furniturePart(s, "Post", b.meshes.signPost, b.surfaces.pole);
  furniturePart(s, "Plate", b.meshes.signPlate, plate);
}

// A sign at the corner of each block, blue where a one-way street leaves the corner.
void cornerSigns(Build& b, const Block& block, const GroundRect& rect) {
  const float in = b.look.kerbBand + 0.4f;
  const vec2 corner{rect.minX + in, rect.minZ + in};
  bool oneWay = false;
  for (const Road& r : b.graph.roads)
    if (r.from == block.from && b.graph.kindOf(r).oneWay) oneWay = true;
  sign(b, corner, 225, oneWay ? b.surfaces.signBlue : b.surfaces.signGreen);
}

}  // namespace

Surfaces::Surfaces(const CityLook& look)
    : asphalt(lw::Material::make(look.asphalt, "Asphalt")),
      paint(lw::Material::make(look.paint, "Paint")),
      centrePaint(lw::Material::make(look.centrePaint, "CentrePaint")),
      sidewalk(lw::Material::make(look.sidewalk, "Sidewalk")),
      kerb(lw::Material::make(look.kerb, "Kerb")),
      grass(lw::Material::make(look.grass, "Grass")),
      lawn(lw::Material::make(look.lawn, "Lawn")),
      roof(lw::Material::make(look.roof, "Roof")),
      trunk(lw::Material::make(look.trunk, "Trunk")),
      pole(lw::Material::make(look.pole, "Pole")),
      lampHead(lw::Material::make(look.lampHead, "LampHead")),
      signBlue(lw::Material::make(look.signBlue, "SignBlue")),
      signGreen(lw::Material::make(look.signGreen, "SignGreen")) {
  for (const lw::vec4& c : look.facades) facades.push_back(lw::Material::make(c, "Facade"));
  for (const lw::vec4& c : look.foliage) foliage.push_back(lw::Material::make(c, "Foliage"));
  paint->receiveShadows = centrePaint->receiveShadows = true;
  lampHead->unlit = true;
}

PropMeshes::PropMeshes(const CityLook& look) : crown(icosphere(1.6f)) {
  std::vector<vec3> t;
  shapes::box(t, vec3(-0.5f), vec3(0.5f));
  standingBox = std::make_shared<lw::Mesh>(t);
  walls = lw::splitByFacing(*standingBox, look.sunDirection);
  walls.sunward->surface = walls.shaded->surface = lw::MeshSurface::Windows;
  t.clear();
  shapes::box(t, {-0.07f, 0, -0.07f}, {0.07f, 2.6f, 0.07f});
  trunk = std::make_shared<lw::Mesh>(t);
  t.clear();
  // A post with an arm reaching over the road (local +z), the lamp under the arm's end.
  shapes::box(t, {-0.09f, 0, -0.09f}, {0.09f, look.lampHeight, 0.09f});
  shapes::box(t, {-0.06f, look.lampHeight - 0.14f, 0}, {0.06f, look.lampHeight, 1.8f});
  lampPost = std::make_shared<lw::Mesh>(t);
  t.clear();
  shapes::box(t, {-0.18f, look.lampHeight - 0.3f, 1.4f}, {0.18f, look.lampHeight - 0.12f, 2.0f});
  lampHead = std::make_shared<lw::Mesh>(t);
  t.clear();
  shapes::box(t, {-0.04f, 0, -0.04f}, {0.04f, 2.6f, 0.04f});
  signPost = std::make_shared<lw::Mesh>(t);
  t.clear();
  shapes::box(t, {-0.35f, 2.0f, -0.06f}, {0.35f, 2.6f, -0.04f});
  signPlate = std::make_shared<lw::Mesh>(t);
}

Build::Build(const CityGraph& g, const CityLook& l, lw::SceneObject& r)
    : graph(g),
      look(l),
      surfaces(l),
      meshes(l),
      batch(l.batchCell),
      root(r),
      colliders(r.createChild("Colliders")),
      props(r.createChild("Props")) {}

void Build::solid(vec3 min, vec3 max) {
  const vec3 centre = (min + max) * 0.5f;
  const std::pair<int, int> cell{int(std::floor(centre.x / look.colliderCell)), int(std::floor(centre.z / look.colliderCell))};
  solids[cell].push_back({centre, max - min});
}

void Build::emitColliders() {
  const lw::Transform& space = colliders.transform();
  const lw::quat toLocal = glm::inverse(space.rotation());
  for (auto& [cell, boxes] : solids) {
    for (lw::BoxSetCollider::Box& box : boxes) {
      box.centre = space.inverseTransformPoint(box.centre);
      box.rotation = toLocal;
    }
    lw::SceneObject& o = colliders.createChild("Cell " + std::to_string(cell.first) + "," + std::to_string(cell.second));
    o.addComponent<lw::BoxSetCollider>().setBoxes(std::move(boxes));
  }
  solids.clear();
}

void Build::slab(const GroundRect& r, float height, const std::shared_ptr<lw::Material>& top, bool collide,
                 float topInset) {
  const vec2 c = r.centre();
  const GroundRect band = r.inset(std::min(look.kerbBand, std::min(r.size().x, r.size().y) * 0.25f));
  std::vector<vec3>& kerbs = batch.at(surfaces.kerb, c);
  std::vector<vec3> sides;
  shapes::box(sides, {r.minX, 0, r.minZ}, {r.maxX, height, r.maxZ});
  sides.erase(sides.begin() + 12, sides.begin() + 18);  // the top face: kerb stone and paving instead
  kerbs.insert(kerbs.end(), sides.begin(), sides.end());
  shapes::ring(kerbs, r, band, height);
  const GroundRect inner = topInset > 0 ? r.inset(topInset) : band;
  if (topInset > 0) shapes::ring(batch.at(surfaces.sidewalk, c), band, inner, height);
  shapes::groundRect(batch.at(top, c), {inner.minX, inner.minZ}, {inner.maxX, inner.maxZ}, height);
  if (collide) solid({r.minX, 0, r.minZ}, {r.maxX, height, r.maxZ});
}

lw::SceneObject& prop(lw::SceneObject& parent, const char* name, const std::shared_ptr<lw::Mesh>& mesh,
                      const std::shared_ptr<lw::Material>& surface, vec3 localPosition, vec3 localScale) {
  lw::SceneObject& o = parent.createChild(name);
  o.transform().setLocalPosition(localPosition);
  o.transform().setLocalScale(localScale);
  o.addComponent<lw::MeshRenderer>(mesh, surface);
  return o;
}

void tree(Build& b, vec2 at, std::minstd_rand& random) {
  std::uniform_real_distribution<float> size(0.8f, 1.25f);
  const float s = size(random);
  lw::SceneObject& t = b.props.createChild("Tree");
  t.transform().setPosition({at.x, b.graph.kerbHeight, at.y});
  t.transform().setLocalScale(vec3(s));
  furniturePart(t, "Trunk", b.meshes.trunk, b.surfaces.trunk);
  prop(t, "Crown", b.meshes.crown, b.surfaces.foliage[random() % b.surfaces.foliage.size()], {0, 3.4f, 0}, {1, 1.15f, 1});
  b.solid({at.x - 0.15f, 0, at.y - 0.15f}, {at.x + 0.15f, 2.5f, at.y + 0.15f});
}

void lamp(Build& b, vec2 at, float facing) {
  lw::SceneObject& l = b.props.createChild("Lamp");
  l.transform().setPosition({at.x, b.graph.kerbHeight, at.y});
  l.transform().setEulerAngles({0, facing, 0});
  furniturePart(l, "Post", b.meshes.lampPost, b.surfaces.pole);
  furniturePart(l, "Light", b.meshes.lampHead, b.surfaces.lampHead).getComponent<lw::MeshRenderer>()->castShadows = false;
  b.solid({at.x - 0.12f, 0, at.y - 0.12f}, {at.x + 0.12f, b.look.lampHeight, at.y + 0.12f});
}

void buildBlocks(Build& b) {
  for (std::size_t i = 0; i < b.graph.blocks.size(); ++i) {
    const Block& block = b.graph.blocks[i];
    if (block.kind == BlockKind::Lot) continue;  // buildLot
    std::minstd_rand random(unsigned(i) * 7919u + 17u);  // each block the same on every run
    const GroundRect rect = b.graph.blockRect(block);
    const BlockStyle style = styleOf(block.kind);
    // Lawns keep a paved sidewalk round them.
    if (block.kind == BlockKind::Park || style.lawn)
      b.slab(rect, b.graph.kerbHeight, b.surfaces.lawn, true, b.graph.sidewalkWidth);
    else
      b.slab(rect, b.graph.kerbHeight, b.surfaces.sidewalk);
    const GroundRect area = rect.inset(b.graph.sidewalkWidth + 1.0f);
    if (block.kind == BlockKind::Park)
      park(b, area, random);
    else
      buildings(b, area, style, random);
    furniture(b, rect, block.kind != BlockKind::Downtown, random);
    cornerSigns(b, block, rect);
  }
}

}  // namespace laneway::city
