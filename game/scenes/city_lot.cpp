// The parking lot: its kerbed frame with driveways, the asphalt, the painted bays, the park
// mode's parking place over one bay and the parked cars' points on the others.
#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "engine/ui/animator.h"
#include "game/scenes/city_parts.h"
#include "game/traffic/scene_helpers.h"

namespace laneway {
namespace {

using lw::vec2;
using lw::vec3;

constexpr float kParkPointLift = 0.1f;    // m over the lot, so a parked car settles onto it
constexpr float kParkPlaceMargin = 0.1f;  // m the parking place's ground stays inside the bay lines
constexpr float kParkPlaceDepth = 0.05f;  // m, the parking place's ground slab
constexpr float kMapMarkerReach = 60;     // m the place's map marker may stand from the map's centre

// Heading 0 points along +z and 90 along +x; the result's y holds the z part.
vec2 headingDir(float degrees) { return {std::sin(degrees * lw::kDeg2Rad), std::cos(degrees * lw::kDeg2Rad)}; }

/// Turns the parking place's colour with its animator: amber while waiting, green while the
/// car stands inside.
class ParkPlaceGlow : public lw::Behaviour<ParkPlaceGlow> {
 public:
  lw::vec4 waiting{0.95f, 0.65f, 0.15f, 0.55f};
  lw::vec4 inside{0.15f, 0.8f, 0.35f, 0.6f};
  // Follows the animator's "Active" flag itself, not its current state, so the colour changes on
  // the next update after the flag does. Both components must sit on this same object.
  void update() override {
    auto* animator = sceneObject().getComponent<lw::Animator>();
    auto* renderer = sceneObject().getComponent<lw::MeshRenderer>();
    if (animator && renderer) renderer->material().colour = animator->getBool("Active") ? inside : waiting;
  }
};

// The stretch [from, to] of a frame strip along its side, less the driveways on that side.
std::vector<std::pair<float, float>> openStretches(float from, float to, const std::vector<LotEntrance>& entrances,
                                                   const std::string& side) {
  // Cuts are clipped to the strip, because the west and east strips are shorter than the block's
  // side. On a strip from 0 to 40, driveways 10 to 16 and 14 to 20 leave 0 to 10 and 20 to 40.
  std::vector<std::pair<float, float>> cuts;
  for (const LotEntrance& e : entrances)
    if (e.side == side) cuts.push_back({std::max(from, e.from), std::min(to, e.to)});
  // The sweep below only moves forward, so the cuts must come in order of their start.
  std::sort(cuts.begin(), cuts.end());
  std::vector<std::pair<float, float>> open;
  float at = from;
  for (const auto& [a, b] : cuts) {
    if (a > at) open.push_back({at, a});
    // The max keeps a short driveway lying inside a longer one from moving the position back and
    // reopening ground already cut.
    at = std::max(at, b);
  }
  if (to > at) open.push_back({at, to});
  return open;
}

void bayLines(city::Build& b, const ParkingBay& bay) {
  const ParkingLot& lot = b.graph.lot;
  // r is d turned a quarter: heading 0 gives d = (0, 1) and r = (1, 0), so bay widths are laid
  // along r and lengths along d.
  const vec2 d = headingDir(bay.heading), r{d.y, -d.x};
  // Half the line's width, as each line is widened to both sides of its middle.
  const float w = b.look.lineWidth * 0.5f, y = b.look.markingLift;
  const vec2 c = bay.centre;
  auto line = [&](vec2 p, vec2 q, vec2 across) {
    shapes::groundQuad(b.batch.at(b.surfaces.paint, c), vec3(p.x - across.x * w, y, p.y - across.y * w),
                       vec3(q.x - across.x * w, y, q.y - across.y * w), vec3(q.x + across.x * w, y, q.y + across.y * w),
                       vec3(p.x + across.x * w, y, p.y + across.y * w));
  };
  // The back end gets no line, since it is where a car drives in nose first.
  const vec2 back = c - d * (lot.bayLength * 0.5f), nose = c + d * (lot.bayLength * 0.5f);
  for (float side : {-0.5f, 0.5f}) line(back + r * (lot.bayWidth * side), nose + r * (lot.bayWidth * side), r);
  line(nose - r * (lot.bayWidth * 0.5f), nose + r * (lot.bayWidth * 0.5f), d);
}

}  // namespace

namespace city {

// Draws the whole lot block, frame included, because buildBlocks passes over blocks of kind Lot.
// Asphalt lies at height 0 and the sidewalk frame stands kerbHeight above it.
void buildLot(Build& b) {
  const CityGraph& g = b.graph;
  if (g.lot.block < 0) return;
  const GroundRect block = g.blockRect(g.blocks[g.lot.block]), inner = g.lotRect();
  const float h = g.kerbHeight;
  shapes::groundRect(b.batch.at(b.surfaces.asphalt, inner.centre()), {inner.minX, inner.minZ}, {inner.maxX, inner.maxZ}, 0);
  const auto& entrances = g.lot.entrances;
  // South and north strips run the block's full width and take the corners; west and east strips
  // fill only the stretch between them, so slabs don't overlap. South is the minZ side.
  for (const auto& [a, c] : openStretches(block.minX, block.maxX, entrances, "south"))
    b.slab({a, block.minZ, c, inner.minZ}, h, b.surfaces.sidewalk);
  for (const auto& [a, c] : openStretches(block.minX, block.maxX, entrances, "north"))
    b.slab({a, inner.maxZ, c, block.maxZ}, h, b.surfaces.sidewalk);
  for (const auto& [a, c] : openStretches(inner.minZ, inner.maxZ, entrances, "west"))
    b.slab({block.minX, a, inner.minX, c}, h, b.surfaces.sidewalk);
  for (const auto& [a, c] : openStretches(inner.minZ, inner.maxZ, entrances, "east"))
    b.slab({inner.maxX, a, block.maxX, c}, h, b.surfaces.sidewalk);
  // Driveways: asphalt where the frame is cut.
  for (const LotEntrance& e : entrances) {
    // Spans the sidewalk's depth at the entrance's stretch, matching the gap left in the frame.
    // The last case serves "south" and also catches any unknown name, whereas openStretches
    // compares names exactly.
    GroundRect d = e.side == "east"    ? GroundRect{inner.maxX, e.from, block.maxX, e.to}
                   : e.side == "west"  ? GroundRect{block.minX, e.from, inner.minX, e.to}
                   : e.side == "north" ? GroundRect{e.from, inner.maxZ, e.to, block.maxZ}
                                       : GroundRect{e.from, block.minZ, e.to, inner.minZ};
    shapes::groundRect(b.batch.at(b.surfaces.asphalt, d.centre()), {d.minX, d.minZ}, {d.maxX, d.maxZ}, 0);
  }
  for (const ParkingBay& bay : g.lot.bays) bayLines(b, bay);
  // Lamps along the sides without driveways.
  const GroundRect line = block.inset(b.look.kerbBand + 0.5f);
  const int lamps = 3;
  // Places lamps at 1/6, 1/2 and 5/6 of each side. The south, north and west sides are fixed here
  // and not derived from the entrances, so moving a driveway means checking these positions too.
  for (int i = 0; i < lamps; ++i) {
    const float t = (float(i) + 0.5f) / float(lamps);
    lamp(b, {glm::mix(line.minX, line.maxX, t), line.minZ}, 180);
    lamp(b, {glm::mix(line.minX, line.maxX, t), line.maxZ}, 0);
    lamp(b, {line.minX, glm::mix(line.minZ, line.maxZ, t)}, 270);
  }
}

}  // namespace city

lw::SceneObject& buildParkPlace(lw::Scene& scene, const CityGraph& city, int bayIndex, const CityLook& look) {
  lw::SceneObject& place = scene.createObject("ParkPlace");
  place.setActive(false);  // a template
  // A level without a target bay passes -1 and gets an inactive object with no children, so
  // callers can't count on PARK_AREA being there.
  if (bayIndex < 0 || std::size_t(bayIndex) >= city.lot.bays.size()) return place;
  const ParkingBay& bay = city.lot.bays[bayIndex];
  place.transform().setPosition({bay.centre.x, 0, bay.centre.y});
  place.transform().setEulerAngles({0, bay.heading, 0});

  lw::SceneObject& area = place.createChild("PARK_AREA");
  area.tag = "park";
  // Width goes along local x and length along local z, which the place's rotation turns to the
  // bay's heading. The default bay of 2.7 by 5.5 m gives 2.5 by 5.3 m.
  const vec2 size{city.lot.bayWidth - 2 * kParkPlaceMargin, city.lot.bayLength - 2 * kParkPlaceMargin};
  std::vector<vec3> top;
  // Drawn 5 mm above the collider's top face, so the visible surface is at 0.055 m and the solid
  // one at 0.05 m.
  shapes::groundRect(top, -size * 0.5f, size * 0.5f, kParkPlaceDepth + 0.005f);
  auto& renderer = area.addComponent<lw::MeshRenderer>(std::make_shared<lw::Mesh>(std::move(top)),
                                                       lw::Material::make(look.parkPlace, "ParkPlace"));
  renderer.castShadows = false;
  renderer.material().unlit = true;
  auto& ground = area.addComponent<lw::BoxCollider>();
  ground.setSize({size.x, kParkPlaceDepth, size.y});
  // Raised by half its depth, so the slab's underside rests at height 0, level with the asphalt.
  ground.setCenter({0, kParkPlaceDepth * 0.5f, 0});

  auto& animator = area.addComponent<lw::Animator>();
  animator.states = {{"Waiting", 1, true}, {"Inside", 1, true}};
  // Both transitions hang on the one flag with opposite values, so clearing "Active" leads back to
  // "Waiting". The flag's name must match the one ParkPlaceGlow reads.
  animator.transitions = {{"Waiting", "Inside", "", "Active", true, false}, {"Inside", "Waiting", "", "Active", false, false}};
  area.addComponent<ParkPlaceGlow>();

  lw::SceneObject& marker = place.createChild("MapMarker");
  // The component is added to the area but is pointed at the marker, its sibling, through _this.
  auto& clamp = area.addComponent<FixedDistance>();
  clamp.maxDistance = kMapMarkerReach;
  clamp._this = &marker;
  return place;
}

// Gives one point per bay except the target; a targetBay of -1 leaves none out. With target 2 of
// five bays, the points are named 0, 1, 3 and 4, so a position in the returned list is not a bay
// index. The pointers refer to children of `parent`.
std::vector<lw::SceneObject*> buildParkPoints(lw::SceneObject& parent, const CityGraph& city, int targetBay) {
  std::vector<lw::SceneObject*> points;
  for (std::size_t i = 0; i < city.lot.bays.size(); ++i) {
    if (int(i) == targetBay) continue;  // a parked car there would leave the player nowhere to park
    const ParkingBay& bay = city.lot.bays[i];
    lw::SceneObject& p = parent.createChild("ParkPoint " + std::to_string(i));
    p.transform().setPosition({bay.centre.x, kParkPointLift, bay.centre.y});
    // A quarter turn on from the bay's heading: heading 0 gives a yaw of 90, so a point's yaw
    // can't be used as the bay's heading.
    p.transform().setEulerAngles({0, bay.heading + 90, 0});
    points.push_back(&p);
  }
  return points;
}

}  // namespace laneway
