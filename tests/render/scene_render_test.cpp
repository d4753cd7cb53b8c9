// Offscreen pictures of small lit scenes, checked pixel by pixel.
#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/resources.h"
#include "render_fixture.h"

namespace lw {
namespace {
using test::brightness;
using test::project;

constexpr int W = 320, H = 240;

/// A map camera straight above the origin, looking down with the world's forward at the
/// picture's top, drawing into `target`.
CameraView topDownTextureCamera(std::shared_ptr<RenderTexture> target) {
  CameraView c;
  c.position = vec3(0, 50, 0);
  c.rotation = lookRotation(vec3(0, -1, 0), kForward);
  c.orthographic = true;
  c.target = std::move(target);
  return c;
}

struct TestScene {
  std::shared_ptr<Mesh> box = Mesh::box(vec3(2));
  std::shared_ptr<Mesh> ground = Mesh::plane(vec2(200), 4);
  RenderFrame frame;

  TestScene() {
    frame.settings.fog = false;
    frame.settings.sky.enabled = false;  // the camera's clear colour behind
    frame.settings.groundAmbient = frame.settings.ambientColour;  // one ambient colour from all sides
    frame.settings.lightDirection = glm::normalize(vec3(-1, -0.5f, 0));
  }
  DrawItem& add(const std::shared_ptr<Mesh>& m, vec3 at, vec4 colour, vec3 scale = vec3(1)) {
    DrawItem it;
    it.mesh = m.get();
    it.world = glm::scale(glm::translate(mat4(1), at), scale);
    it.colour = colour;
    frame.items.push_back(it);
    return frame.items.back();
  }
  CameraView& camera(vec3 position, vec3 target) {
    CameraView c;
    c.position = position;
    c.rotation = lookRotation(target - position);
    c.background = {0, 0, 0, 1};
    frame.cameras.push_back(c);
    return frame.cameras.back();
  }
  /// A flat unlit green slab at the origin, a screen camera beside it and a map camera above
  /// it drawing into a `size` x `size` texture (the one returned, last in the list).
  CameraView& slabUnderAMap(int size) {
    add(box, vec3(0), vec4(0, 1, 0, 1), vec3(3, 0.1f, 3)).unlit = true;
    camera(vec3(0, 0, -10), vec3(0));
    frame.cameras.push_back(topDownTextureCamera(std::make_shared<RenderTexture>(size, size)));
    return frame.cameras.back();
  }
  /// The sky on (a grey horizon, a blue zenith), the sun toward `toSun` and a 90 degree camera
  /// at the origin looking at `lookAt`.
  CameraView& skyView(vec3 toSun, vec3 lookAt) {
    frame.settings.sky.enabled = true;
    frame.settings.fogColour = vec3(0.8f, 0.8f, 0.8f);
    frame.settings.sky.zenith = vec3(0.1f, 0.3f, 0.9f);
    frame.settings.lightDirection = -glm::normalize(toSun);
    CameraView& cam = camera(vec3(0), lookAt);
    cam.fieldOfView = 90;
    return cam;
  }
  RgbImage draw(Renderer& r) {
    frame.finish();
    r.render(frame);
    return r.capture();
  }
};

TEST(SceneRender, LitBoxShowsALitAndAShadedFaceOverGround) {
  auto r = test::makeRenderer(W, H);
  LW_NEED_GL(r);
  TestScene s;
  s.add(s.ground, vec3(0), vec4(0.5f, 0.5f, 0.5f, 1));
  s.add(s.box, vec3(0, 1, 0), vec4(1));
  CameraView& cam = s.camera(vec3(5, 3, -6), vec3(0, 1, 0));
  RgbImage img = s.draw(*r);
  test::savePicture("lit_box", img);
  ASSERT_EQ(img.width, W);
  ASSERT_EQ(img.height, H);

  // Not blank: many distinct colours, not one flat fill.
  std::set<uint32_t> colours;
  for (std::size_t i = 0; i + 2 < img.rgb.size(); i += 3)
    colours.insert(uint32_t(img.rgb[i]) << 16 | uint32_t(img.rgb[i + 1]) << 8 | img.rgb[i + 2]);
  EXPECT_GE(colours.size(), 3u);

  // The +X face faces the light; the -Z face is edge-on to it and gets ambient light only.
  glm::ivec2 lit = project(cam, vec3(1, 1, 0), W, H), shaded = project(cam, vec3(0, 1, -1), W, H);
  float litB = brightness(img.at(lit.x, lit.y)), shadedB = brightness(img.at(shaded.x, shaded.y));
  EXPECT_GT(litB, shadedB + 40) << "lit " << litB << " shaded " << shadedB;
  EXPECT_GT(shadedB, 10) << "ambient light still shows the shaded face";
  // The sky above is the camera's clear colour.
  EXPECT_EQ(brightness(img.at(W / 2, H - 2)), 0);
}

TEST(SceneRender, FogGreysAFarObjectButNotANearOne) {
  auto r = test::makeRenderer(W, H);
  LW_NEED_GL(r);
  TestScene s;
  s.frame.settings.fog = true;
  s.frame.settings.fogColour = vec3(0.6f, 0.6f, 0.6f);
  s.frame.settings.fogStart = 15;
  s.frame.settings.fogEnd = 120;
  vec4 red{1, 0, 0, 1};
  s.add(s.box, vec3(-3, 0, 8), red).unlit = true;
  s.add(s.box, vec3(40, 0, 100), red, vec3(12)).unlit = true;
  CameraView& cam = s.camera(vec3(0), vec3(0, 0, 1));
  RgbImage img = s.draw(*r);
  test::savePicture("fog", img);
  glm::ivec2 nearPx = project(cam, vec3(-3, 0, 7), W, H), farPx = project(cam, vec3(40, 0, 88), W, H);
  glm::u8vec3 nearC = img.at(nearPx.x, nearPx.y), farC = img.at(farPx.x, farPx.y);
  EXPECT_EQ(nearC, glm::u8vec3(255, 0, 0)) << "inside the fog's start nothing changes";
  // 88 m: (88 - 15) / 105 of the way into the fog, so mostly grey.
  EXPECT_LT(test::colourDistance(farC, vec3(0.6f)), 0.3f);
  EXPECT_GT(farC.g, 100);
  EXPECT_GT(farC.r, farC.g) << "a trace of red remains";

  s.frame.settings.fog = false;
  RgbImage clear = s.draw(*r);
  EXPECT_EQ(clear.at(farPx.x, farPx.y), glm::u8vec3(255, 0, 0));
}

TEST(SceneRender, LineRendererDrawsItsStripOnTheGround) {
  auto r = test::makeRenderer(W, H);
  LW_NEED_GL(r);
  TestScene s;
  s.add(s.ground, vec3(0), vec4(0.5f, 0.5f, 0.5f, 1));
  CameraView& cam = s.camera(vec3(0, 12, -0.01f), vec3(0));
  LineDraw line;
  line.points = {vec3(-4, 0, 0), vec3(0, 0, 0.5f), vec3(4, 0, 0)};
  line.width = 0.6f;
  line.colour = {1, 0, 0, 1};
  line.alignment = LineAlignment::TransformZ;
  line.normal = kUp;
  s.frame.lines.push_back(line);
  RgbImage img = s.draw(*r);
  test::savePicture("line", img);
  for (vec3 p : {vec3(-2, 0, 0.25f), vec3(2, 0, 0.25f)}) {
    glm::ivec2 px = project(cam, p, W, H);
    EXPECT_EQ(img.at(px.x, px.y), glm::u8vec3(255, 0, 0)) << "on the strip at x " << p.x;
  }
  // Half the width is 0.3 m: a point 1 m aside shows the ground.
  glm::ivec2 off = project(cam, vec3(-2, 0, 1.25f), W, H);
  EXPECT_NE(img.at(off.x, off.y), glm::u8vec3(255, 0, 0));
  EXPECT_GE(r->stats().drawCalls, 2);  // the ground and the line
}

TEST(SceneRender, ShadowsFollowTheQualityLevelAndContactShadowsShowAtEvery) {
  // Light travelling along +X and down: the 2 m box's shadow falls on the ground at x 1..3.
  auto shadeAt = [](int quality, bool contact) {
    auto r = test::makeRenderer(W, H, quality);
    TestScene s;
    s.frame.settings.lightDirection = glm::normalize(vec3(1, -1, 0));
    s.add(s.ground, vec3(0), vec4(0.6f, 0.6f, 0.6f, 1)).castShadows = false;
    s.add(s.box, vec3(0, 1, 0), vec4(1));
    if (contact) {  // a 2 x 3 m footprint at x -6 on the ground
      ContactShadowDraw c;
      c.placement = glm::translate(mat4(1), vec3(-6, 0.02f, 0)) * glm::scale(mat4(1), vec3(3, 1, 4));
      c.inner = vec2(2.f / 3, 3.f / 4);
      c.strength = 0.5f;
      s.frame.contactShadows.push_back(c);
    }
    CameraView& cam = s.camera(vec3(0, 3, -12), vec3(-1, 0, 0));
    RgbImage img = s.draw(*r);
    test::savePicture("shadows_q" + std::to_string(quality) + (contact ? "" : "_nocontact"), img);
    auto at = [&](vec3 p) {
      glm::ivec2 px = project(cam, p, W, H);
      return brightness(img.at(px.x, px.y));
    };
    // Behind the box, beside it, under the contact shadow's middle and past its fading edge.
    return std::array<float, 4>{at(vec3(2, 0, 0)), at(vec3(2, 0, 4)), at(vec3(-6, 0, 0)), at(vec3(-6, 0, 2.4f))};
  };
  auto high = shadeAt(3, true), medium = shadeAt(2, true), low = shadeAt(1, true), lowNone = shadeAt(1, false);
  EXPECT_LT(high[0], high[1] - 30) << "the shadow map darkens the ground behind the box";
  EXPECT_LT(medium[0], medium[1] - 30);
  EXPECT_NEAR(low[0], low[1], 3) << "Low has no shadow map";
  for (const auto& q : {high, medium, low}) {
    EXPECT_LT(q[2], q[1] - 30) << "a contact shadow darkens its footprint";
    EXPECT_GT(q[3], q[2] + 20) << "and fades out beyond it";
  }
  EXPECT_LT(low[2], medium[2]) << "darker where it is the only shadow";
  EXPECT_NEAR(lowNone[2], lowNone[1], 3) << "no shadow without one";
}

TEST(SceneRender, OnlyWhatReceivesShadowsIsDarkenedInTheBoxsShadow) {
  // Two small tiles on the ground in the box's shadow (x 1..3): one takes shadows, one does
  // not. Each is drawn apart from the ground, so each gets its own choice of shadow lookups.
  for (int quality : {2, 3}) {
    auto r = test::makeRenderer(W, H, quality);
    LW_NEED_GL(r);
    TestScene s;
    s.frame.settings.lightDirection = glm::normalize(vec3(1, -1, 0));
    s.add(s.ground, vec3(0), vec4(0.6f, 0.6f, 0.6f, 1)).castShadows = false;
    s.add(s.box, vec3(0, 1, 0), vec4(1));
    auto tile = Mesh::box(vec3(1.5f, 0.05f, 1.5f));
    s.add(tile, vec3(2, 0.03f, -0.5f), vec4(0.6f, 0.6f, 0.6f, 1)).castShadows = false;
    DrawItem& bare = s.add(tile, vec3(2, 0.03f, 0.9f), vec4(0.6f, 0.6f, 0.6f, 1));
    bare.castShadows = false;
    bare.receiveShadows = false;
    CameraView& cam = s.camera(vec3(0, 3, -12), vec3(-1, 0, 0));
    RgbImage img = s.draw(*r);
    test::savePicture("shadow_receivers_q" + std::to_string(quality), img);
    auto at = [&](vec3 p) {
      glm::ivec2 px = project(cam, p, W, H);
      return brightness(img.at(px.x, px.y));
    };
    float shadowed = at(vec3(2, 0.06f, -0.5f)), bareInShadow = at(vec3(2, 0.06f, 0.9f)), open = at(vec3(2, 0, 4));
    EXPECT_LT(shadowed, open - 30) << "quality " << quality;
    EXPECT_NEAR(bareInShadow, open, 3) << "quality " << quality;
  }
}

TEST(SceneRender, SkyRunsFromTheFogColourAtTheHorizonToTheZenithWithTheSunInIt) {
  auto r = test::makeRenderer(W, H);
  LW_NEED_GL(r);
  TestScene s;
  // The sun ahead and 30 degrees up: the light travels toward the camera and down.
  CameraView& cam = s.skyView(vec3(0, std::sin(glm::radians(30.f)), std::cos(glm::radians(30.f))), vec3(0, 0.7f, 1));
  RgbImage img = s.draw(*r);
  test::savePicture("sky", img);
  auto at = [&](vec3 dir) {
    glm::ivec2 px = project(cam, dir * 100.f, W, H);
    return img.at(std::clamp(px.x, 0, W - 1), std::clamp(px.y, 0, H - 1));
  };
  glm::u8vec3 horizon = at(glm::normalize(vec3(1, 0.01f, 1))), high = at(glm::normalize(vec3(-0.3f, 2.5f, 1))),
              sun = at(glm::normalize(vec3(0, std::sin(glm::radians(30.f)), std::cos(glm::radians(30.f)))));
  EXPECT_LT(test::colourDistance(horizon, vec3(0.8f)), 0.08f) << "the horizon is the fog's colour";
  EXPECT_GT(int(high.b) - int(high.r), 60) << "blue overhead";
  EXPECT_GT(brightness(sun), 245) << "the sun's disc";
}

TEST(SceneRender, TheSkysGradientAndSunGlowFollowTheirPowersFromFrameToFrame) {
  // One renderer, the powers changed between frames: the sky 30 degrees up and the glow
  // 25 degrees beside the sun, read for each pair of powers.
  auto r = test::makeRenderer(W, H);
  LW_NEED_GL(r);
  TestScene s;
  const vec3 toSun = glm::normalize(vec3(0, 0.2f, 1));
  CameraView& cam = s.skyView(toSun, vec3(0, 0.4f, 1));
  auto read = [&](float gradientPower, float glowPower) {
    s.frame.settings.sky.gradientPower = gradientPower;
    s.frame.settings.sky.glowPower = glowPower;
    RgbImage img = s.draw(*r);
    auto at = [&](vec3 dir) {
      glm::ivec2 px = project(cam, dir * 100.f, W, H);
      return img.at(px.x, px.y);
    };
    glm::u8vec3 up = at(glm::normalize(vec3(-0.8f, std::tan(glm::radians(30.f)) * 1.28f, 1)));
    glm::u8vec3 glow = at(glm::angleAxis(glm::radians(25.f), kUp) * toSun);
    return std::pair<float, float>{float(up.b) - float(up.r), brightness(glow)};
  };
  auto [blueSquareRoot, glowTen] = read(0.5f, 10);
  auto [blueSquare, glowThree] = read(2, 3);
  auto [blueHalf, glowTenAndAHalf] = read(0.5f, 10.5f);
  EXPECT_GT(blueSquareRoot, blueSquare + 20) << "a lower gradient power brings the zenith's blue further down";
  EXPECT_GT(glowThree, glowTen + 10) << "a lower glow power widens the halo";
  EXPECT_NEAR(blueHalf, blueSquareRoot, 1) << "the same gradient built again";
  EXPECT_NEAR(glowTenAndAHalf, glowTen, 4) << "a power between whole ones glows between them";
  EXPECT_LE(glowTenAndAHalf, glowTen) << "a power between whole ones glows between them";
}

TEST(SceneRender, WallsWithTheWindowSurfaceShowPanesPlainWallsNone) {
  // At Low without the shadow map, at Medium with it: the panes are drawn either way.
  for (int quality : {1, 2}) {
    auto r = test::makeRenderer(W, H, quality);
    LW_NEED_GL(r);
    auto rowOfWall = [&](MeshSurface surface) {
      TestScene s;
      s.frame.settings.lightDirection = glm::normalize(vec3(0.3f, -0.6f, 1));  // onto the wall's face
      auto wall = Mesh::box(vec3(30, 20, 1));
      wall->surface = surface;
      s.add(wall, vec3(0, 10, 0), vec4(0.8f, 0.75f, 0.7f, 1));
      CameraView& cam = s.camera(vec3(0, 8, -25), vec3(0, 8, 0));
      RgbImage img = s.draw(*r);
      test::savePicture(std::string(surface == MeshSurface::Windows ? "windows" : "windows_plain") + "_q" +
                            std::to_string(quality), img);
      std::vector<float> row;  // across the wall at the height of the second floor's panes
      for (float x = -12; x <= 12; x += 0.2f) {
        glm::ivec2 px = project(cam, vec3(x, 6.3f, -0.5f), W, H);
        row.push_back(brightness(img.at(px.x, px.y)));
      }
      return row;
    };
    auto spread = [](const std::vector<float>& v) { return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end()); };
    std::vector<float> panes = rowOfWall(MeshSurface::Windows), plain = rowOfWall(MeshSurface::Plain);
    EXPECT_LT(spread(plain), 2) << "a plain wall is one colour, quality " << quality;
    EXPECT_GT(spread(panes), 40) << "panes darker than the wall between them, quality " << quality;
    int edges = 0;  // wall to pane and back: two edges a pane
    for (std::size_t i = 1; i < panes.size(); ++i) edges += std::abs(panes[i] - panes[i - 1]) > 20;
    EXPECT_GE(edges, 10) << "a row of several panes, quality " << quality;
  }
}

TEST(SceneRender, AWallSplitByFacingTheLightLooksTheSameAndItsSunwardSideStillTakesShadows) {
  // A 6 x 10 x 6 m building drawn whole, then as its two halves by the light (splitByFacing),
  // the half turned from the light without shadow lookups; a cube in the air throws its shadow
  // onto the sunward face. The camera sees the sunward face +X and the shaded face +Z.
  const vec3 light = glm::normalize(vec3(-1, -0.6f, 0.5f));
  const vec3 inShadow(3, 4, 0), inTheOpen(3, 4, 2.3f);
  for (int quality : {2, 3})
    for (MeshSurface surface : {MeshSurface::Plain, MeshSurface::Windows}) {
      const std::string name = std::string("split_walls_") + (surface == MeshSurface::Windows ? "windows" : "plain") +
                               "_q" + std::to_string(quality);
      SCOPED_TRACE(name);
      auto r = test::makeRenderer(W, H, quality);
      LW_NEED_GL(r);
      auto walls = Mesh::box(vec3(1));
      walls->surface = surface;
      const FacingHalves halves = splitByFacing(*walls, light);
      TestScene s;
      s.frame.settings.lightDirection = light;
      s.add(s.ground, vec3(0), vec4(0.6f, 0.6f, 0.6f, 1)).castShadows = false;
      s.add(s.box, inShadow - light * 4.f, vec4(1), vec3(0.75f));
      const CameraView& cam = s.camera(vec3(14, 6, 12), vec3(0, 4, 0));
      auto drawn = [&](std::vector<std::shared_ptr<Mesh>> parts) {
        TestScene building = s;
        for (const auto& part : parts) building.add(part, vec3(0, 5, 0), vec4(0.85f, 0.8f, 0.7f, 1), vec3(6, 10, 6));
        return building.draw(*r);
      };
      RgbImage whole = drawn({walls}), split = drawn({halves.sunward, halves.shaded});
      test::savePicture(name, split);
      // Panes on the shaded face are in the shade all over; the lookups of the whole wall let
      // some light through within a few metres of its corner (the depth bias of faces turned
      // from the light). All else is the same to the pixel.
      const int corner = project(cam, vec3(3, 5, 3), W, H).x;
      int differing = 0, brighter = 0, offTheShadedFace = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const glm::u8vec3 a = whole.at(x, y), b = split.at(x, y);
          if (a == b) continue;
          ++differing;
          brighter += brightness(b) > brightness(a);
          offTheShadedFace += x < corner;
        }
      EXPECT_EQ(brighter, 0);
      EXPECT_EQ(offTheShadedFace, 0);
      if (surface == MeshSurface::Windows) continue;
      EXPECT_EQ(differing, 0);
      auto at = [&](vec3 p) {
        glm::ivec2 px = project(cam, p, W, H);
        return brightness(split.at(px.x, px.y));
      };
      EXPECT_LT(at(inShadow), at(inTheOpen) - 30) << "the sunward face still takes the cube's shadow";
    }
}

TEST(SceneRender, ManyMeshesDrawInstancedOneCallPerMesh) {
  auto r = test::makeRenderer(W, H, 1);
  LW_NEED_GL(r);
  TestScene s;
  s.add(s.ground, vec3(0), vec4(0.5f, 0.5f, 0.5f, 1)).castShadows = false;
  for (int i = 0; i < 50; ++i) s.add(s.box, vec3(float(i % 10) * 3 - 15, 1, float(i / 10) * 3 + 5), vec4(1, 0.5f, 0, 1));
  s.add(s.box, vec3(0, 1, -50), vec4(1));  // behind the camera: culled
  s.camera(vec3(0, 10, -20), vec3(0, 0, 10));
  s.draw(*r);
  // The ground and the boxes.
  EXPECT_EQ(r->stats().drawCalls, 2);
  EXPECT_EQ(r->stats().visibleItems, 51);
  EXPECT_EQ(r->stats().triangles, 4 * 4 * 2 + 50 * 12);
  test::savePicture("instanced", r->capture());
}

TEST(SceneRender, AFarCylinderDrawsItsCoarseStandInANearOneItsOwnSides) {
  auto r = test::makeRenderer(W, H, 1);  // Low: no shadow pass adding triangles
  LW_NEED_GL(r);
  auto post = Mesh::cylinder(0.5f, 3, 12);
  ASSERT_NE(post->coarse(), nullptr);
  auto drawAt = [&](float distance) {
    TestScene s;
    DrawItem& it = s.add(post, vec3(0, 0, distance), vec4(1, 0, 0, 1));
    it.unlit = true;
    s.camera(vec3(0), vec3(0, 0, 1));
    RgbImage img = s.draw(*r);
    int red = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) red += img.at(x, y).r > 128;
    return std::pair<long long, int>{r->stats().triangles, red};
  };
  auto [nearTriangles, nearRed] = drawAt(6);    // 1 m across: about 35 px
  auto [farTriangles, farRed] = drawAt(120);  // under 2 px across
  EXPECT_EQ(nearTriangles, 12 * 4);
  EXPECT_EQ(farTriangles, 6 * 4);
  EXPECT_GT(nearRed, 500);
  EXPECT_GT(farRed, 0) << "the stand-in is drawn, not culled";
}

TEST(SceneRender, GroundBeyondTheShadowMapIsLitUnderACasterCoveringIt) {
  // A roof over the whole ground: everything the shadow map covers is in its shadow, and ground
  // the map does not reach must read as lit, not as the shadow at the map's edge.
  auto r = test::makeRenderer(W, H, 2);
  LW_NEED_GL(r);
  TestScene s;
  s.frame.settings.lightDirection = glm::normalize(vec3(0.2f, -1, 0.1f));
  s.add(s.ground, vec3(0, 0, 0), vec4(0.6f, 0.6f, 0.6f, 1), vec3(10, 1, 10)).castShadows = false;
  DrawItem& roof = s.add(s.box, vec3(0, 40, 0), vec4(0.5f, 0.5f, 0.5f, 1), vec3(800, 0.5f, 800));
  roof.receiveShadows = false;
  CameraView& cam = s.camera(vec3(0, 3, -200), vec3(0, 0, -100));
  RgbImage img = s.draw(*r);
  test::savePicture("shadow_map_edge", img);
  auto at = [&](vec3 p) {
    glm::ivec2 px = project(cam, p, W, H);
    return brightness(img.at(px.x, px.y));
  };
  float inside = at(vec3(0, 0, -180)), beyond = at(vec3(0, 0, -30));
  EXPECT_LT(inside, beyond - 30) << "inside " << inside << " beyond " << beyond;
}

/// Ground under a roof that only the shadow map sees (the cameras leave its layer out): all
/// the ground the map covers lies in the roof's shadow, the rest is lit.
struct UnderAnUnseenRoof : TestScene {
  static constexpr uint32_t kRoofLayer = 1;
  UnderAnUnseenRoof() {
    frame.settings.lightDirection = glm::normalize(vec3(0.2f, -1, 0.1f));
    add(ground, vec3(0), vec4(0.6f, 0.6f, 0.6f, 1), vec3(10, 1, 10)).castShadows = false;
    DrawItem& roof = add(box, vec3(0, 40, 0), vec4(0.5f, 0.5f, 0.5f, 1), vec3(800, 0.5f, 800));
    roof.receiveShadows = false;
    roof.layer = kRoofLayer;
  }
  /// The brightness of each ground point, seen from `from` looking at `at`.
  std::vector<float> shadeAt(Renderer& r, vec3 from, vec3 at, const std::vector<vec3>& points, const std::string& name) {
    frame.cameras.clear();
    camera(from, at).cullingMask = ~(1u << kRoofLayer);
    RgbImage img = draw(r);
    test::savePicture(name, img);
    std::vector<float> out;
    for (vec3 p : points) {
      glm::ivec2 px = project(frame.cameras.front(), p, W, H);
      out.push_back(brightness(img.at(px.x, px.y)));
    }
    return out;
  }
};

TEST(SceneRender, TheShadowMapCoversTheGroundInViewWhereverTheViewLooks) {
  auto r = test::makeRenderer(W, H, 2);
  LW_NEED_GL(r);
  UnderAnUnseenRoof s;
  // At driver height, whatever the heading: from the picture's bottom to most of the map's
  // side ahead in shadow, 250 m ahead lit (beyond the map).
  const float reach = 0.85f * QualitySettings::forLevel(2).shadowSide;
  for (float heading : {0.f, 30.f, 45.f, 90.f, 160.f, 225.f, 300.f}) {
    vec3 ahead(std::sin(glm::radians(heading)), 0, std::cos(glm::radians(heading)));
    const vec3 foot(3, 0, -7), eye = foot + vec3(0, 2, 0);
    auto v = s.shadeAt(*r, eye, foot + ahead * 50.f, {foot + ahead * 6.f, foot + ahead * reach, foot + ahead * 250.f},
                       "shadow_square_heading" + std::to_string(int(heading)));
    EXPECT_LT(v[0], v[2] - 30) << "near ground in shadow, heading " << heading;
    EXPECT_LT(v[1], v[2] - 30) << reach << " m ahead in shadow, heading " << heading;
  }
  // From 60 m up, looking down at 45 degrees: the ground the view looks at is in shadow.
  auto above = s.shadeAt(*r, vec3(0, 60, -60), vec3(0), {vec3(0), vec3(0, 0, 120)}, "shadow_square_above");
  EXPECT_LT(above[0], above[1] - 30) << "what the view from above looks at";
}

TEST(SceneRender, ShadowsFadeOutTowardTheShadowMapsFarEdge) {
  // Looking down at 45 degrees along the map's far edge: past the ground in full shadow the
  // brightness rises over several metres to the lit ground, instead of stepping at a line.
  auto r = test::makeRenderer(W, H, 2);
  LW_NEED_GL(r);
  UnderAnUnseenRoof s;
  std::vector<vec3> line;
  for (float z = -30; z <= 40; z += 0.5f) line.push_back(vec3(0, 0, z));
  auto v = s.shadeAt(*r, vec3(0, 60, -60), vec3(0), line, "shadow_square_fade");
  const float shadowed = v.front(), lit = v.back();
  ASSERT_LT(shadowed, lit - 30);
  int between = 0;
  for (float b : v) between += b > shadowed + 6 && b < lit - 6;
  EXPECT_GE(between, 4) << "samples between the shadow and the light, 0.5 m apart";
}

TEST(SceneRender, WhatNoCameraDrawsIsBlackEvenWhereTheLastFrameHadSky) {
  // The colour clear is left out where the sky covers the screen: a later frame whose camera
  // covers only half must not show the earlier frame's sky in the other half.
  for (int quality : {1, 2, 3}) {
    auto r = test::makeRenderer(W, H, quality);
    LW_NEED_GL(r);
    TestScene s;
    s.frame.settings.sky.enabled = true;
    s.frame.settings.fogColour = vec3(1, 0, 0);
    s.frame.settings.sky.zenith = vec3(1, 0, 0);
    s.camera(vec3(0), vec3(0, 0, 1));
    s.draw(*r);
    s.frame.cameras.front().viewport = {0, 0, 0.5f, 1};  // the left half only
    RgbImage img = s.draw(*r);
    EXPECT_GT(img.at(W / 4, H / 2).r, 200) << "the sky in the camera's half, quality " << quality;
    EXPECT_EQ(img.at(3 * W / 4, H / 2), glm::u8vec3(0)) << "black beyond it, quality " << quality;
  }
}

TEST(SceneRender, CameraDrawsIntoItsTextureBeforeTheScreen) {
  auto r = test::makeRenderer(W, H);
  LW_NEED_GL(r);
  TestScene s;
  CameraView& minimap = s.slabUnderAMap(64);
  minimap.orthographicSize = 10;
  minimap.background = {0, 0, 1, 1};
  minimap.depth = 5;  // listed after the screen camera, still drawn first
  s.draw(*r);
  RgbImage map = r->capture(*minimap.target);
  ASSERT_EQ(map.width, 64);
  EXPECT_EQ(map.at(32, 32), glm::u8vec3(0, 255, 0)) << "the box seen from above";
  EXPECT_EQ(map.at(2, 2), glm::u8vec3(0, 0, 255)) << "the minimap's own clear colour";
}

TEST(SceneRender, ATextureCameraDrawingEveryOtherFrameKeepsItsPictureBetween) {
  auto r = test::makeRenderer(W, H);
  LW_NEED_GL(r);
  TestScene s;
  s.slabUnderAMap(32).drawEveryFrames = 2;
  const CameraView& map = s.frame.cameras.back();
  std::vector<glm::u8vec3> seen;
  for (vec4 colour : {vec4(0, 1, 0, 1), vec4(1, 0, 0, 1), vec4(0, 0, 1, 1)}) {
    s.frame.items.front().colour = colour;
    s.draw(*r);
    seen.push_back(r->capture(*map.target).at(16, 16));
  }
  EXPECT_EQ(seen[0], glm::u8vec3(0, 255, 0)) << "the first frame draws";
  EXPECT_EQ(seen[1], glm::u8vec3(0, 255, 0)) << "the second keeps the first's picture";
  EXPECT_EQ(seen[2], glm::u8vec3(0, 0, 255)) << "the third draws again";
  // A new size is a new texture: drawn at once.
  s.frame.cameras.back().target = std::make_shared<RenderTexture>(16, 16);
  s.frame.items.front().colour = vec4(1, 0, 0, 1);
  s.draw(*r);
  EXPECT_EQ(r->capture(*s.frame.cameras.back().target).at(8, 8), glm::u8vec3(255, 0, 0));
}

TEST(SceneRender, AMapCameraCanLeaveTheChaseCamerasShadowMapOut) {
  // The shadow map is fitted to the screen camera; a map drawn from above may leave it out.
  auto mapShadeAt = [](bool shadows, vec3 point) {
    auto r = test::makeRenderer(W, H, 2);
    TestScene s;
    s.frame.settings.lightDirection = glm::normalize(vec3(1, -1, 0));
    s.add(s.ground, vec3(0), vec4(0.6f, 0.6f, 0.6f, 1)).castShadows = false;
    s.add(s.box, vec3(0, 1, 0), vec4(1));
    s.camera(vec3(0, 3, -12), vec3(-1, 0, 0));
    CameraView map = topDownTextureCamera(std::make_shared<RenderTexture>(64, 64));
    map.orthographicSize = 8;
    map.shadows = shadows;
    s.frame.cameras.push_back(map);
    s.draw(*r);
    RgbImage img = r->capture(*map.target);
    glm::ivec2 px = project(map, point, 64, 64);
    return brightness(img.at(px.x, px.y));
  };
  const vec3 behind(2, 0, 0), beside(2, 0, 4);
  EXPECT_LT(mapShadeAt(true, behind), mapShadeAt(true, beside) - 30) << "with the shadow map";
  EXPECT_NEAR(mapShadeAt(false, behind), mapShadeAt(false, beside), 3) << "without it";
}

TEST(SceneRender, PicturesAreIdenticalRunToRunAndRoundTripThroughPng) {
  auto r = test::makeRenderer(W, H, 3);
  LW_NEED_GL(r);
  TestScene s;
  s.frame.settings.fog = true;
  s.add(s.ground, vec3(0), vec4(0.5f, 0.5f, 0.5f, 1));
  for (int i = 0; i < 5; ++i) s.add(s.box, vec3(float(i) * 3 - 6, 1, float(i) * 4), vec4(0.2f * float(i), 0.4f, 0.9f, 1));
  s.camera(vec3(4, 4, -8), vec3(0, 1, 5));
  RgbImage a = s.draw(*r), b = s.draw(*r);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a.rgb, b.rgb);

  std::string path = (std::filesystem::temp_directory_path() / "laneway_render_test.png").string();
  ASSERT_TRUE(r->writePng(path));
  auto bytes = Resources::readFile(path);
  ASSERT_TRUE(bytes);
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes->data()), int(bytes->size()),
                                            &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, W);
  EXPECT_EQ(h, H);
  EXPECT_EQ(n, 3) << "24-bit RGB";
  EXPECT_TRUE(std::equal(a.rgb.begin(), a.rgb.end(), px));
  stbi_image_free(px);
  std::remove(path.c_str());
}

TEST(SceneRender, APictureWrittenRowByRowReadsBackTheSame) {
  // Noise does not compress, so the rows span several data chunks; the odd size and the
  // row-to-row filter meet at every edge.
  RgbImage img{211, 157, {}};
  img.rgb.resize(std::size_t(img.width) * img.height * 3);
  uint32_t seed = 12345;
  for (uint8_t& b : img.rgb) b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
  const std::string path = (std::filesystem::temp_directory_path() / "laneway_rows_test.png").string();
  ASSERT_TRUE(writePng(img, path));
  auto bytes = Resources::readFile(path);
  ASSERT_TRUE(bytes);
  ResourceError error;
  auto back = Resources::decodeImage(*bytes, path, &error);
  ASSERT_TRUE(back) << error.message;
  ASSERT_EQ(back->width, img.width);
  ASSERT_EQ(back->height, img.height);
  for (std::size_t p = 0; p < std::size_t(img.width) * img.height; ++p)
    ASSERT_TRUE(std::equal(&img.rgb[p * 3], &img.rgb[p * 3] + 3, &back->rgba[p * 4])) << "pixel " << p;
  std::remove(path.c_str());
}

TEST(SceneRender, PngWriteToAMissingFolderFailsWithTheReason) {
  RgbImage img{2, 2, std::vector<uint8_t>(12, 200)};
  std::string error;
  EXPECT_FALSE(writePng(img, "/nonexistent-folder/x.png", &error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
  EXPECT_FALSE(writePng(RgbImage{}, "/tmp/empty.png", &error));
}

}  // namespace
}  // namespace lw
