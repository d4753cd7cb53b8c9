// Lofting a body from its profile: cross-sections (rings) at stations along the car, joined
// face by face, with glass panels, lamps and a grille laid on the shell's surfaces.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/vehicle/car_body.h"

namespace laneway {
namespace {

using lw::vec3;

constexpr float kGlassLift = 0.008f;   // m glass and lamps stand off the paint, against z-fighting
constexpr float kLampLift = 0.006f;    // m
constexpr float kBrakeLift = 0.004f;   // m the brake lamps stand in front of the tail lamps
constexpr float kMinFaceArea = 1e-7f;  // m² below which a loft face is dropped as degenerate
constexpr float kArchEdge = 0.002f;    // m either side of an arch's end, for a crisp edge
/// How finely the shell follows its profile: the full shape near the camera, a coarse stand-in
/// for cars a few dozen pixels wide, where arches and rounded corners fall inside a pixel or two.
struct Detail {
  int archSamples;             // stations across each arch
  int bonnetSamples;           // stations between the nose's rounding and the windscreen
  std::vector<float> rounding;  // stations across the corner radius, shares of it
  bool roofSamples;            // stations between the pillars, for the roof's crown
};
const Detail kFine{7, 3, {0.f, 0.2f, 0.55f, 1.f}, true};
const Detail kCoarse{3, 1, {0.f, 1.f}, false};
constexpr float kCoarseBelowPixels = 40.f;  // the stand-in draws while the car is narrower than this
constexpr float kRoofCrown = 0.012f;   // share of the height the roof's middle rises
constexpr float kTailDrop = 0.03f;     // share of the boot height the lid drops to the tail

/// One cross-section: heights from the ground, half-widths from the centre line.
struct Section {
  float z = 0, bottom = 0, shoulderY = 0, top = 0, halfWidth = 0, roofHalfWidth = 0;
  bool cabin = false;
};

/// A ring's points on the right-hand side, bottom to top; the left side mirrors them.
using HalfRing = std::array<vec3, 5>;

class BodyShape {
 public:
  BodyShape(const BodyProfile& p, const BodyDimensions& d) : p_(p), d_(d) {}

  float length() const { return d_.size.z; }
  float zAt(float s) const { return d_.size.z * (0.5f - s); }
  float height(float share) const { return share * d_.size.y; }
  bool inCabin(float s) const { return s > p_.windscreenBase && s < p_.rearWindowBase; }

  /// Top of the lower body: bonnet, sills, boot lid.
  float deck(float s) const {
    if (s <= p_.windscreenBase) {
      float t = s / std::max(p_.windscreenBase, 1e-3f);
      return height(p_.noseHeight + (p_.beltHeight - p_.noseHeight) * (1 - (1 - t) * (1 - t)));
    }
    if (s < p_.rearWindowBase) {
      float t = (s - p_.windscreenBase) / (p_.rearWindowBase - p_.windscreenBase);
      return height(p_.beltHeight + (p_.bootHeight - p_.beltHeight) * t);
    }
    float t = (s - p_.rearWindowBase) / std::max(1 - p_.rearWindowBase, 1e-3f);
    return height(p_.bootHeight * (1 - kTailDrop * t * t));
  }

  /// The roof line over the cabin (glass and roof), the deck elsewhere.
  float top(float s) const {
    if (!inCabin(s)) return deck(s);
    if (s < p_.roofFront) {
      float t = (s - p_.windscreenBase) / std::max(p_.roofFront - p_.windscreenBase, 1e-3f);
      return deck(p_.windscreenBase) + (roofHeight(p_.roofFront) - deck(p_.windscreenBase)) * t;
    }
    if (s <= p_.roofRear) return roofHeight(s);
    float t = (s - p_.roofRear) / std::max(p_.rearWindowBase - p_.roofRear, 1e-3f);
    return roofHeight(p_.roofRear) + (deck(p_.rearWindowBase) - roofHeight(p_.roofRear)) * t;
  }

  /// Height of the wheel arch's edge above z, or -1 outside both arches.
  float archAt(float z) const {
    float radius = archRadius();
    for (float axle : {d_.wheelBase * 0.5f, -d_.wheelBase * 0.5f}) {
      float dz = z - axle;
      if (std::abs(dz) < radius) return d_.wheelRadius + std::sqrt(radius * radius - dz * dz);
    }
    return -1;
  }
  float archRadius() const { return d_.wheelRadius + p_.archGap; }

  float halfWidth(float s) const {
    float fromEnd = std::min(s, 1 - s) * length();
    float r = p_.cornerRadius, off = 0;
    if (fromEnd < r) off = r - std::sqrt(std::max(0.f, r * r - (r - fromEnd) * (r - fromEnd)));
    return d_.size.x * 0.5f - off;
  }

  Section at(float s) const {
    Section c;
    c.z = zAt(s);
    c.cabin = inCabin(s);
    c.top = top(s);
    float arch = archAt(c.z);
    c.bottom = std::max(p_.clearance, arch);
    c.shoulderY = std::max(deck(s), arch + p_.fenderThickness);
    if (c.cabin) c.top = std::max(c.top, c.shoulderY);  // a fender bulge never pokes through the glass
    c.halfWidth = halfWidth(s);
    c.roofHalfWidth = std::min(d_.size.x * 0.5f * p_.roofWidth, c.halfWidth - p_.shoulder * 2);
    return c;
  }

  HalfRing ring(float s) const {
    Section c = at(s);
    float sill = std::min(p_.sill, (c.shoulderY - c.bottom) * 0.3f);
    vec3 r0{c.halfWidth - sill, c.bottom, c.z}, r1{c.halfWidth, c.bottom + sill, c.z};
    vec3 r2{c.halfWidth, std::max(r1.y, c.shoulderY - p_.shoulder), c.z};
    vec3 r3{c.halfWidth - p_.shoulder, c.shoulderY, c.z};
    vec3 r4{c.roofHalfWidth, c.top, c.z};
    return {r0, r1, r2, r3, r4};
  }

  /// Stations along the car (shares of its length), front to rear, where the shape bends.
  std::vector<float> stations(const Detail& detail) const {
    std::vector<float> s;
    float r = p_.cornerRadius / length();
    for (float k : detail.rounding) s.insert(s.end(), {k * r, 1 - k * r});
    for (int i = 1; i <= detail.bonnetSamples; ++i)
      s.push_back(r + (p_.windscreenBase - r) * float(i) / float(detail.bonnetSamples + 1));
    float pillar = p_.roofFront + (p_.roofRear - p_.roofFront) * p_.pillarShare;
    s.insert(s.end(), {p_.windscreenBase, p_.roofFront, pillar, p_.roofRear, p_.rearWindowBase});
    if (detail.roofSamples) s.insert(s.end(), {(p_.roofFront + pillar) * 0.5f, (pillar + p_.roofRear) * 0.5f});
    float radius = archRadius();
    for (float axle : {d_.wheelBase * 0.5f, -d_.wheelBase * 0.5f}) {
      for (int i = 0; i < detail.archSamples; ++i) {
        float a = lw::kPi * float(i) / float(detail.archSamples - 1);
        float z = axle + radius * std::cos(a) * (1 - 2 * kArchEdge / radius);
        s.push_back(sAt(z));
      }
      s.push_back(sAt(axle + radius + kArchEdge));
      s.push_back(sAt(axle - radius - kArchEdge));
    }
    for (float& v : s) v = std::clamp(v, 0.f, 1.f);
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end(), [](float a, float b) { return b - a < 1e-4f; }), s.end());
    return s;
  }
  float sAt(float z) const { return 0.5f - z / length(); }

  const BodyProfile& profile() const { return p_; }
  const BodyDimensions& dimensions() const { return d_; }

 private:
  float roofHeight(float s) const {
    float t = (s - p_.roofFront) / std::max(p_.roofRear - p_.roofFront, 1e-3f);
    return height(1 - kRoofCrown + kRoofCrown * (1 - (2 * t - 1) * (2 * t - 1)));
  }
  BodyProfile p_;
  BodyDimensions d_;
};

vec3 mirrored(vec3 v) { return {-v.x, v.y, v.z}; }

/// Triangles with outward faces: each quad is turned so its normal agrees with a hint.
struct Faces {
  std::vector<vec3> tri;
  void quad(vec3 a, vec3 b, vec3 c, vec3 d, vec3 outward) {
    vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
    if (glm::length(n) * 0.5f < kMinFaceArea) return;
    if (glm::dot(n, outward) < 0) std::swap(b, d);
    tri.insert(tri.end(), {a, b, c, a, c, d});
  }
  void triangle(vec3 a, vec3 b, vec3 c, vec3 outward) {
    vec3 n = glm::cross(b - a, c - a);
    if (glm::length(n) * 0.5f < kMinFaceArea) return;
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    tri.insert(tri.end(), {a, b, c});
  }
  /// A quad lifted off the surface along its own outward normal.
  void panel(vec3 a, vec3 b, vec3 c, vec3 d, vec3 outward, float lift) {
    vec3 n = glm::cross(c - a, d - b);
    if (glm::length(n) < 1e-9f) return;
    n = glm::normalize(n);
    if (glm::dot(n, outward) < 0) n = -n;
    shifted(a, b, c, d, outward, n * lift);
  }
  /// A quad moved by `offset` (neighbouring panels moved alike meet without seams).
  void shifted(vec3 a, vec3 b, vec3 c, vec3 d, vec3 outward, vec3 offset) {
    quad(a + offset, b + offset, c + offset, d + offset, outward);
  }
  std::shared_ptr<lw::Mesh> mesh() { return std::make_shared<lw::Mesh>(std::move(tri)); }
};

/// Which mesh each edge of a ring belongs to: the sill band and underside are trim.
constexpr bool kTrimEdge[] = {true, false, false, false};  // r0-r1, r1-r2, r2-r3, r3-r4

void loftShell(const BodyShape& shape, const std::vector<float>& stations, Faces& paint, Faces& trim) {
  std::vector<HalfRing> rings;
  for (float s : stations) rings.push_back(shape.ring(s));
  for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
    const HalfRing &a = rings[i], &b = rings[i + 1];
    for (int k = 0; k < 4; ++k) {
      Faces& f = kTrimEdge[k] ? trim : paint;
      // The half ring runs up the right side with the inside on its left: outward is the
      // edge's direction turned a quarter clockwise, seen from the front.
      vec3 e = (a[k + 1] - a[k]) + (b[k + 1] - b[k]);
      vec3 hint{e.y, -e.x, 0};
      f.quad(a[k], a[k + 1], b[k + 1], b[k], hint);
      f.quad(mirrored(a[k]), mirrored(a[k + 1]), mirrored(b[k + 1]), mirrored(b[k]), mirrored(hint));
    }
    paint.quad(a[4], mirrored(a[4]), mirrored(b[4]), b[4], {0, 1, 0});
    trim.quad(a[0], mirrored(a[0]), mirrored(b[0]), b[0], {0, -1, 0});
  }
  // The front and rear faces: fans from the middle of each end's ring.
  for (bool front : {true, false}) {
    const HalfRing& r = front ? rings.front() : rings.back();
    vec3 centre{0, (r[0].y + r[4].y) * 0.5f, r[0].z}, out{0, 0, front ? 1.f : -1.f};
    for (int k = 0; k < 4; ++k) {
      paint.triangle(centre, r[k], r[k + 1], out);
      paint.triangle(centre, mirrored(r[k]), mirrored(r[k + 1]), out);
    }
    paint.triangle(centre, r[4], mirrored(r[4]), out);
    paint.triangle(centre, r[0], mirrored(r[0]), out);
  }
}

/// Side windows: the band between sill and roof edge from s0 to s1, inset top and bottom.
void sideGlass(const BodyShape& shape, const std::vector<float>& stations, float s0, float s1, Faces& glass) {
  constexpr float kSillInset = 0.1f, kRoofInset = 0.12f;  // of the band's height
  if (s1 <= s0) return;
  std::vector<float> at{s0};
  for (float s : stations)
    if (s > s0 && s < s1) at.push_back(s);
  at.push_back(s1);
  auto edge = [&](float s, float v) {
    HalfRing r = shape.ring(s);
    return r[3] + (r[4] - r[3]) * v;
  };
  for (std::size_t i = 0; i + 1 < at.size(); ++i) {
    vec3 a = edge(at[i], kSillInset), b = edge(at[i], 1 - kRoofInset);
    vec3 c = edge(at[i + 1], 1 - kRoofInset), d = edge(at[i + 1], kSillInset);
    if (b.y - a.y < 0.04f && c.y - d.y < 0.04f) continue;
    vec3 out = glm::normalize(vec3(1, 0.3f, 0));
    glass.shifted(a, b, c, d, out, out * kGlassLift);
    glass.shifted(mirrored(a), mirrored(b), mirrored(c), mirrored(d), mirrored(out), mirrored(out) * kGlassLift);
  }
}

/// Windscreen or rear window: the top surface from s0 to s1, inset from the pillars.
void topGlass(const BodyShape& shape, float s0, float s1, vec3 outward, Faces& glass) {
  constexpr float kPillar = 0.09f;  // m of paint kept beside the glass
  if (s1 <= s0) return;
  auto corner = [&](float s, float side) {
    Section c = shape.at(s);
    return vec3(side * (c.roofHalfWidth - kPillar), c.top, c.z);
  };
  glass.panel(corner(s0, -1), corner(s0, 1), corner(s1, 1), corner(s1, -1), outward, kGlassLift);
}

/// A rectangle on an end face: x from x0 to x1 (mirrored too), y from y0 to y1.
void endPanel(Faces& f, float z, float dir, float x0, float x1, float y0, float y1, float lift) {
  float zz = z + dir * lift;
  for (float side : {1.f, -1.f})
    f.quad({side * x0, y0, zz}, {side * x1, y0, zz}, {side * x1, y1, zz}, {side * x0, y1, zz}, {0, 0, dir});
}

BodyAnchors anchorsOf(const BodyShape& shape) {
  const BodyProfile& p = shape.profile();
  BodyAnchors a;
  float roofMid = (p.roofFront + p.roofRear) * 0.5f;
  Section roof = shape.at(roofMid);
  a.roofCentre = {0, roof.top, roof.z};
  a.roofLength = (p.roofRear - p.roofFront) * shape.length();
  a.roofWidth = roof.roofHalfWidth * 2;
  constexpr float kMinBootLid = 0.35f;  // m of boot lid a spoiler needs; shorter tails take it on the roof
  constexpr float kLidMount = 0.96f;    // share of the length where a boot spoiler sits
  a.spoilerOnRoof = (1 - p.rearWindowBase) * shape.length() < kMinBootLid;
  Section mount = shape.at(a.spoilerOnRoof ? p.roofRear : kLidMount);
  a.spoilerMount = {0, mount.top, mount.z};
  a.spoilerWidth = (a.spoilerOnRoof ? mount.roofHalfWidth : mount.halfWidth) * 2 * 0.95f;
  Section front = shape.at(0), rear = shape.at(1);
  a.frontCentre = {0, front.top - 0.1f, front.z};
  a.rearCentre = {0, rear.top - 0.13f, rear.z};
  return a;
}

}  // namespace

namespace {

/// The shell, glass, lamps and grille at one level of detail.
BodyMeshes bodyAt(const BodyShape& shape, const Detail& detail) {
  std::vector<float> stations = shape.stations(detail);
  Faces paint, trim, glass, head, tail, brake, reverse;
  loftShell(shape, stations, paint, trim);

  const BodyProfile& p = shape.profile();
  float pillar = p.roofFront + (p.roofRear - p.roofFront) * p.pillarShare;
  constexpr float kPillarHalf = 0.012f;  // share of the length either side of the middle pillar
  constexpr float kWindowEnd = 0.01f;    // share of the length kept as pillar at a window's end
  float sideStart = p.windscreenBase + (p.roofFront - p.windscreenBase) * 0.35f;
  float sideEnd = p.roofRear + (p.rearWindowBase - p.roofRear) * p.rearGlassShare;
  sideGlass(shape, stations, sideStart, pillar - kPillarHalf, glass);
  sideGlass(shape, stations, pillar + kPillarHalf, sideEnd - kWindowEnd, glass);
  topGlass(shape, p.windscreenBase + kWindowEnd, p.roofFront - kWindowEnd, {0, 1, 1}, glass);
  topGlass(shape, p.roofRear + kWindowEnd, p.rearWindowBase - kWindowEnd * (p.rearWindowBase < 1 ? 1 : 2.5f),
           {0, 1, -1}, glass);

  // Lamps and grille on the end faces, placed from each end's top edge and width.
  Section front = shape.at(0), rear = shape.at(1);
  float fw = front.halfWidth, rw = rear.halfWidth;
  endPanel(head, front.z, 1, fw * 0.45f, fw * 0.92f, front.top - 0.15f, front.top - 0.04f, kLampLift);
  endPanel(trim, front.z, 1, 0, fw * 0.38f, front.bottom + p.sill + 0.05f, front.top - 0.09f, kLampLift);
  float tailTop = rear.top - 0.05f, tailBottom = rear.top - 0.2f;
  endPanel(tail, rear.z, -1, rw * 0.5f, rw * 0.94f, tailBottom, tailTop, kLampLift);
  endPanel(brake, rear.z, -1, rw * 0.5f, rw * 0.94f, tailBottom, tailTop, kLampLift + kBrakeLift);
  endPanel(reverse, rear.z, -1, rw * 0.3f, rw * 0.46f, tailBottom, tailBottom + 0.07f, kLampLift);
  return {paint.mesh(), trim.mesh(), glass.mesh(), head.mesh(), tail.mesh(), brake.mesh(), reverse.mesh(), anchorsOf(shape)};
}

}  // namespace

BodyMeshes buildBodyMeshes(const BodyProfile& profile, const BodyDimensions& dimensions) {
  BodyShape shape(profile, dimensions);
  BodyMeshes fine = bodyAt(shape, kFine), coarse = bodyAt(shape, kCoarse);
  // Far away the shell and glass go coarse; the sills' trim and the lamps, a pixel or two
  // there, are not drawn at all (an empty stand-in).
  // The renderer measures each mesh by the middle side of its own bounds: each part's
  // threshold is scaled to it, so all parts of a car switch at the same distance.
  auto switchAt = [&](lw::Mesh& m, std::shared_ptr<lw::Mesh> standIn) {
    vec3 size = m.bounds().size();
    float middle = std::max(std::min(size.x, size.y), std::min(std::max(size.x, size.y), size.z));
    m.setCoarse(std::move(standIn), kCoarseBelowPixels * middle / dimensions.size.x);
  };
  switchAt(*fine.paint, coarse.paint);
  switchAt(*fine.glass, coarse.glass);
  auto nothing = std::make_shared<lw::Mesh>();
  for (auto* m : {&fine.trim, &fine.headLamps, &fine.tailLamps, &fine.brakeLamps, &fine.reverseLamps}) switchAt(**m, nothing);
  return fine;
}

}  // namespace laneway
