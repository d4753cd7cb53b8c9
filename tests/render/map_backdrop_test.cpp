// A map camera that keeps its static items drawn (CameraView::keepsBackdrop) shows the same
// picture as one that draws everything each time, as it slides, turns, jumps and as the
// static items change.
#include <cmath>
#include <string>

#include "render_fixture.h"

namespace lw {
namespace {

constexpr int kMapPixels = 128;
constexpr float kMapRadius = 20;  // m from the map's centre to its edges
const vec4 kCarRed{1, 0, 0, 1};

/// Static ground tiles in a pattern of colours (so a shift of a pixel shows), a static roof
/// high over the ground, a car that moves, and two map cameras above: one keeps a backdrop.
struct MapScene {
  std::shared_ptr<Mesh> box = Mesh::box(vec3(1));
  RenderFrame frame;
  std::size_t car = 0, firstTile = 0;

  MapScene() {
    frame.settings.fog = false;
    frame.settings.sky.enabled = false;
    constexpr float kTile = 3.5f, kReach = 70;
    firstTile = frame.items.size();
    int n = 0;
    for (float x = -kReach; x < kReach; x += kTile)
      for (float z = -kReach; z < kReach; z += kTile, ++n) {
        const float shade = float((n * 7) % 5) / 5.f;
        add(vec3(x, -0.05f, z), vec3(kTile, 0.1f, kTile), vec4(0.2f + 0.6f * shade, 0.7f - 0.5f * shade, 0.5f, 1));
      }
    add(vec3(10, 6, 0), vec3(5, 1, 5), vec4(0.1f, 0.1f, 0.9f, 1));  // a roof over a street
    car = frame.items.size();
    add(vec3(0, 0.75f, 0), vec3(2, 1.5f, 4), kCarRed).isStatic = false;
    for (bool keeps : {false, true}) {
      CameraView c;
      c.orthographic = true;
      c.orthographicSize = kMapRadius;
      c.nearClip = 0.5f;
      c.farClip = 60;
      c.shadows = false;
      c.background = {0, 0, 0, 1};
      c.keepsBackdrop = keeps;
      c.target = std::make_shared<RenderTexture>(kMapPixels, kMapPixels);
      frame.cameras.push_back(c);
    }
  }
  DrawItem& add(vec3 at, vec3 size, vec4 colour) {
    DrawItem& it = frame.items.emplace_back();
    it.mesh = box.get();
    it.world = glm::scale(glm::translate(mat4(1), at), size);
    it.colour = colour;
    it.unlit = true;
    it.isStatic = true;
    return it;
  }
  void place(vec2 mapCentre, float heading, vec3 carAt) {
    for (CameraView& c : frame.cameras) {
      c.position = vec3(mapCentre.x, 50, mapCentre.y);
      c.rotation = fromEuler({90, heading, 0});
    }
    frame.items[car].world = glm::scale(glm::translate(mat4(1), carAt), vec3(2, 1.5f, 4));
  }
};

/// Pixels whose colour differs by more than a resampled edge would.
int differingPixels(const RgbImage& a, const RgbImage& b) {
  int n = 0;
  for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
    int d = 0;
    for (std::size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a.rgb[i + k]) - int(b.rgb[i + k])));
    n += d > 48;
  }
  return n;
}

bool isRed(glm::u8vec3 c) { return c.r > 200 && c.g < 60 && c.b < 60; }

TEST(MapBackdrop, ShowsWhatADrawnMapShowsAsItMovesTurnsAndJumps) {
  auto r = test::makeRenderer(64, 64);
  LW_NEED_GL(r);
  MapScene s;
  struct Case {
    const char* name;
    vec2 centre;
    float heading;
    vec3 car;
    bool carSeen;
  };
  const Case cases[] = {
      {"first picture", {0, 0}, 0, {-8, 0.75f, 4}, true},
      {"turned", {1.3f, -0.7f}, 30, {-8, 0.75f, 4}, true},
      {"the car under the roof", {2, 0}, 30, {10, 0.75f, 0}, false},
      {"a short slide", {6.1f, 3.3f}, 75, {4, 0.75f, -6}, true},
      {"scrolled along x and z", {31, -24}, 135, {28, 0.75f, -20}, true},
      {"a jump", {-45, 40}, 250, {-40, 0.75f, 36}, true},
      {"back again", {0.4f, 0.2f}, 359, {-8, 0.75f, 4}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.place(c.centre, c.heading, c.car);
    s.frame.finish();
    r->render(s.frame);
    const CameraView& drawn = s.frame.cameras[0];
    RgbImage whole = r->capture(*drawn.target), kept = r->capture(*s.frame.cameras[1].target);
    test::savePicture(std::string("map_drawn_") + c.name, whole);
    test::savePicture(std::string("map_kept_") + c.name, kept);
    ASSERT_EQ(kept.width, kMapPixels);
    EXPECT_LE(differingPixels(whole, kept), kMapPixels * kMapPixels / 50);
    const glm::ivec2 at = test::project(drawn, c.car, kMapPixels, kMapPixels);
    EXPECT_EQ(isRed(kept.at(at.x, at.y)), c.carSeen);
    EXPECT_EQ(isRed(whole.at(at.x, at.y)), c.carSeen);
  }
}

TEST(MapBackdrop, AChangedStaticItemIsDrawnAnew) {
  auto r = test::makeRenderer(64, 64);
  LW_NEED_GL(r);
  MapScene s;
  s.place({0, 0}, 0, {50, 0.75f, 50});
  s.frame.finish();
  r->render(s.frame);
  // The tile under the map's centre turns white, then goes.
  const auto tileUnder = [&] {
    for (std::size_t i = s.firstTile; i < s.car; ++i) {
      const Bounds& b = s.frame.items[i].worldBounds;
      if (b.min.x < 0.5f && b.max.x > 0.5f && b.min.z < 0.5f && b.max.z > 0.5f) return i;
    }
    return s.car;
  }();
  ASSERT_LT(tileUnder, s.car);
  const CameraView& kept = s.frame.cameras[1];
  const glm::ivec2 centre = test::project(kept, vec3(0.5f, 0, 0.5f), kMapPixels, kMapPixels);
  s.frame.items[tileUnder].colour = vec4(1);
  s.frame.finish();
  r->render(s.frame);
  EXPECT_EQ(r->capture(*kept.target).at(centre.x, centre.y), glm::u8vec3(255)) << "recoloured";
  s.frame.items.erase(s.frame.items.begin() + std::ptrdiff_t(tileUnder));
  s.frame.finish();
  r->render(s.frame);
  EXPECT_EQ(r->capture(*kept.target).at(centre.x, centre.y), glm::u8vec3(0)) << "gone: the background shows";
}

}  // namespace
}  // namespace lw
