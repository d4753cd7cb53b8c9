// Headless: mesh builders, frusta, per-renderer materials and visibility events (no GL).
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/components.h"
#include "engine/render/occlusion.h"
#include "engine/render/scene_gather.h"

namespace lw {
namespace {

// The mesh, frustum and occlusion tests call the engine directly with shapes small enough to work
// out by hand. The visibility, material, line and gathering tests build a World of their own and
// read back what updateSceneVisibility or gatherScene made of it. Neither of those two is handed
// the world: a scene takes part by existing, so each test keeps its World local. Visibility events
// come out of an update, which is why those tests change the scene, update, and only then compare
// the recorded list.
TEST(Meshes, EveryBuilderMakesClosedOutwardFacesWithTheRightBounds) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    std::size_t triangles;
    Bounds bounds;
    bool solid;  // a closed solid: every face normal points away from the centre
  };
  // The eight-sided cylinder has four triangles a side, two in the wall and one in each cap: 8 * 4
  // = 32. The plane is cut into 2 * 2 cells of two triangles, which makes 8.
  Case cases[] = {
      {"box", Mesh::box(vec3(2, 4, 6)), 12, {vec3(-1, -2, -3), vec3(1, 2, 3)}, true},
      {"cylinder", Mesh::cylinder(1, 2, 8), 32, {vec3(-1, -1, -1), vec3(1, 1, 1)}, true},
      {"plane", Mesh::plane(vec2(10, 4), 2), 8, {vec3(-5, 0, -2), vec3(5, 0, 2)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.mesh->triangleCount(), c.triangles);
    EXPECT_NEAR(glm::distance(c.mesh->bounds().min, c.bounds.min), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(c.mesh->bounds().max, c.bounds.max), 0, 1e-4f);
    const auto& v = c.mesh->vertices();
    // Vertices are not shared between triangles: each three in a row are one face, so i / 3 is its
    // number, and the normal of the first stands for the face.
    for (std::size_t i = 0; i < v.size(); i += 3) {
      // The solids are centred on the origin, so the centroid is also the direction from the
      // centre out to the face. A solid built off centre would need its centre subtracted first.
      vec3 centroid = (v[i].position + v[i + 1].position + v[i + 2].position) / 3.f;
      if (c.solid)
        EXPECT_GT(glm::dot(v[i].normal, centroid), 0) << "face " << i / 3 << " points inward";
      else
        EXPECT_GT(v[i].normal.y, 0.99f);
    }
  }
}

TEST(Meshes, CylinderCarriesACoarseStandInThatAnEditDrops) {
  auto fine = Mesh::cylinder(1, 2, 12);
  ASSERT_NE(fine->coarse(), nullptr);
  EXPECT_EQ(fine->coarse()->triangleCount(), 6u * 4u) << "half the sides";
  EXPECT_EQ(fine->coarse()->coarse(), nullptr);
  EXPECT_GT(fine->coarseBelowPixels(), 0);
  EXPECT_EQ(Mesh::cylinder(1, 2, 3)->coarse(), nullptr) << "a three-sided cylinder has nothing to drop";
  EXPECT_EQ(Mesh::box()->coarse(), nullptr);
  fine->setTriangles({vec3(0), kUp, kRight});
  EXPECT_EQ(fine->coarse(), nullptr) << "the stand-in of the old shape no longer fits";
}

TEST(Meshes, RoadStripKeepsItsWidthAroundACorner) {
  // An L-shaped centre line: 10 m along +Z, then 10 m along +X, 4 m wide.
  auto road = Mesh::roadStrip({vec3(0), vec3(0, 0, 10), vec3(10, 0, 10)}, 4);
  // Two segments of two triangles each: the corner is shared by the segments and adds no triangle.
  ASSERT_EQ(road->triangleCount(), 4u);
  Bounds b = road->bounds();
  // Half the width, 2 m, lies on each side of the centre line: x reaches -2 beside the first leg
  // and z reaches 10 + 2 = 12 beside the second. The far end is cut square at the last point, so x
  // stops at 10.
  EXPECT_NEAR(b.min.x, -2, 1e-4f);
  EXPECT_NEAR(b.max.x, 10, 1e-4f);
  EXPECT_NEAR(b.max.z, 12, 1e-4f) << "the mitred outer corner";
  for (const MeshVertex& v : road->vertices()) EXPECT_GT(v.normal.y, 0.99f) << "faces up";
  // One point makes no segment: the answer is an empty mesh, not a null one.
  EXPECT_EQ(Mesh::roadStrip({vec3(0)}, 4)->triangleCount(), 0u);
}

TEST(Meshes, ABoxSplitByTheLightKeepsEveryFaceAndItsShadedHalfIsKnownTurnedFromIt) {
  const vec3 light = glm::normalize(vec3(-0.45f, -1, 0.55f));  // the faces +X, -Z and +Y are lit
  auto box = Mesh::box(vec3(2));
  box->surface = MeshSurface::Windows;
  const FacingHalves halves = splitByFacing(*box, light);
  // Three of the six faces have a positive dot product of normal and -light, and each is two
  // triangles.
  ASSERT_EQ(halves.sunward->triangleCount(), 6u);
  ASSERT_EQ(halves.shaded->triangleCount(), 6u);
  EXPECT_EQ(halves.shaded->surface, MeshSurface::Windows);
  for (const MeshVertex& v : halves.shaded->vertices()) EXPECT_LT(glm::dot(v.normal, -light), 0);
  // The +X, +Y and -Z faces between them touch all six sides of the box, so losing the other three
  // faces does not shrink the bounds.
  EXPECT_EQ(halves.sunward->bounds().min, box->bounds().min) << "the sunward half spans the whole box";
  EXPECT_EQ(halves.sunward->bounds().max, box->bounds().max);

  // A slope facing +X and up, turned from a light travelling along +X a little downward...
  const vec3 alongX = glm::normalize(vec3(1, -0.2f, 0));
  auto slope = std::make_shared<Mesh>(std::vector<vec3>{vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 1, 1)});
  // ...and ten faces, all facing down, more than a mesh keeps.
  std::vector<vec3> fan;
  // The second corner dips 0.1 further with each face while the fan turns, so the ten normals all
  // differ and cannot be merged into fewer facings.
  for (int i = 0; i < 10; ++i) {
    const float a = float(i) * 0.3f;
    fan.insert(fan.end(), {vec3(0, 0, 0), vec3(std::sin(a + 0.3f), -0.1f * float(i), std::cos(a + 0.3f)),
                           vec3(std::sin(a), 0, std::cos(a))});
  }
  auto underside = std::make_shared<Mesh>(fan);
  // Past its limit a mesh keeps no facings at all. The last case below relies on this: the light
  // travels straight down and these faces look down, yet the answer has to be false, because
  // nothing is known about them.
  ASSERT_TRUE(underside->facings().empty());
  const mat4 placed = glm::scale(glm::translate(mat4(1), vec3(30, 5, -8)), vec3(20, 40, 10));
  struct Case {
    const char* what;
    const Mesh& mesh;
    mat4 world;
    vec3 light;
    bool turned;
  };
  // The slope's normal is along (1, 1, 0), and its dot product with (1, -0.2, 0) is 0.8, so it is
  // turned from the light. Stretched ten times along X the normal becomes (0.1, 1, 0) and the
  // product 0.1 - 0.2 = -0.1, so it is lit. Half a turn about the up axis brings the shaded -X and
  // +Z faces round to +X and -Z, which the light reaches.
  const Case cases[] = {
      {"the shaded half", *halves.shaded, mat4(1), light, true},
      {"the shaded half, moved and stretched", *halves.shaded, placed, light, true},
      {"the shaded half, turned round", *halves.shaded, glm::rotate(mat4(1), kPi, kUp), light, false},
      {"the sunward half", *halves.sunward, placed, light, false},
      {"the whole box", *box, mat4(1), light, false},
      {"the slope", *slope, mat4(1), alongX, true},
      // Stretched along X, the slope leans back to face up: the light falls on it (a normal
      // carried by the matrix itself, not its inverse transpose, would still point away).
      {"the slope stretched along X", *slope, glm::scale(mat4(1), vec3(10, 1, 1)), alongX, false},
      {"a mesh with too many facings", *underside, mat4(1), vec3(0, -1, 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(turnedFromLight(c.mesh, c.world, c.light), c.turned) << c.what;
}

TEST(Frustum, KeepsWhatIsInFrontAndDropsWhatIsBehindOrAside) {
  CameraView cam;
  cam.position = vec3(0);
  cam.rotation = lookRotation(kForward);
  cam.farClip = 100;
  // The view matrix is applied first, then the projection, so the frustum is cut in world space
  // and takes world bounds as they are.
  Frustum f(cam.projectionMatrix(16.f / 9.f) * cam.viewMatrix());
  auto box = [](vec3 c) { return Bounds{c - vec3(0.5f), c + vec3(0.5f)}; };
  EXPECT_TRUE(f.intersects(box(vec3(0, 0, 10))));
  EXPECT_FALSE(f.intersects(box(vec3(0, 0, -10))));
  EXPECT_FALSE(f.intersects(box(vec3(50, 0, 10))));
  EXPECT_FALSE(f.intersects(box(vec3(0, 0, 150))));
  // The box spans z from 99.3 to 100.3 around the far plane at 100: touching the frustum is enough
  // to be kept.
  EXPECT_TRUE(f.intersects(box(vec3(0, 0, 99.8f)))) << "straddles the far plane";
}

// A wall 20 m wide, 10 m high and 1 m thick, 20 m ahead of an eye at the origin looking along +z.
TEST(Occlusion, AWallHidesOnlyWhatLiesWhollyBehindIt) {
  // The draw items hold this mesh by raw pointer, so it has to outlive every frame the lambda
  // makes.
  const std::shared_ptr<Mesh> box = Mesh::box();
  auto wallFrame = [&](float yaw, vec4 colour, bool occluder) {
    RenderFrame f;
    DrawItem wall;
    wall.mesh = box.get();
    // Read from the right: the unit box is scaled, turned about its own centre, then moved. Its
    // centre at y 5 puts the foot of the 10 m wall on y 0.
    wall.world = glm::scale(glm::rotate(glm::translate(mat4(1), vec3(0, 5, 20)), glm::radians(yaw), kUp), vec3(20, 10, 1));
    wall.colour = colour;
    wall.occluder = occluder;
    f.items.push_back(wall);
    f.finish();
    return f;
  };
  auto sees = [](vec3 eye, vec3 ahead) {
    CameraView cam;
    cam.position = eye;
    cam.rotation = lookRotation(ahead);
    return Frustum(cam.projectionMatrix(16.f / 9.f) * cam.viewMatrix());
  };
  auto cube = [](vec3 centre, float half) { return Bounds{centre - vec3(half), centre + vec3(half)}; };
  struct Case {
    const char* what;
    Bounds box;
    bool hidden;
  };
  // The big box is the tight case: the line from the eye at y 2 to its near bottom edge, y -3 at z
  // 52, meets the wall's front at 2 - 5 * 19.5 / 52 = 0.125, just above the foot. For the box past
  // the end, the line to its near corner, x 21 at z 38, crosses the front at x 10.8, beyond the
  // wall's 10.
  const Case cases[] = {
      {"a box straight behind", cube({0, 3, 40}, 1), true},
      {"a box just behind the back face", cube({0, 3, 21.2f}, 0.1f), true},
      {"a big box behind, within the wall's shadow from the eye", cube({0, 5, 60}, 8), true},
      {"a box in front", cube({0, 3, 10}, 1), false},
      {"a box behind, reaching past the wall's end", cube({19, 3, 40}, 2), false},
      {"a tower behind, above the wall", Bounds{{-1, 0, 40}, {1, 30, 42}}, false},
      {"the wall's own box", Bounds{{-10, 0, 19.5f}, {10, 10, 20.5f}}, false},
  };
  Occluders occluders;
  const RenderFrame upright = wallFrame(0, vec4(1), true);
  occluders.choose(upright, sees(vec3(0, 2, 0), kForward), vec3(0, 2, 0));
  for (const Case& c : cases) EXPECT_EQ(occluders.hides(c.box), c.hidden) << c.what;

  // Seen from behind, the same wall hides what is on the eye's far side of it.
  occluders.choose(upright, sees(vec3(0, 2, 60), -kForward), vec3(0, 2, 60));
  // This is the box that was hidden from the origin; now it stands between the eye and the wall.
  EXPECT_FALSE(occluders.hides(cube({0, 3, 40}, 1)));
  EXPECT_TRUE(occluders.hides(cube({0, 3, 5}, 1)));
  // Turned end-on to the eye it is 1 m wide: what the broad wall hid a little aside is seen
  // round its end.
  const Bounds aside = cube({3, 3, 45}, 1);
  occluders.choose(upright, sees(vec3(0, 2, 0), kForward), vec3(0, 2, 0));
  // Checked with the broad wall first, so that the change of answer below can only come from
  // turning it.
  EXPECT_TRUE(occluders.hides(aside));
  occluders.choose(wallFrame(90, vec4(1), true), sees(vec3(0, 2, 0), kForward), vec3(0, 2, 0));
  EXPECT_FALSE(occluders.hides(aside));
  // End-on, the wall reaches from z 10 to z 30 and 0.5 m to each side. The line to this box's near
  // edge, x 0.5 at z 44.5, is still at x 0.34 where the wall ends.
  EXPECT_TRUE(occluders.hides(cube({0, 3, 45}, 0.5f)));
  // Glass, a wall out of view and a box not marked as an occluder hide nothing.
  for (const auto& [frame, eyeAhead] : {std::pair{wallFrame(0, vec4(1, 1, 1, 0.5f), true), kForward},
                                        std::pair{wallFrame(0, vec4(1), true), -kForward},
                                        std::pair{wallFrame(0, vec4(1), false), kForward}}) {
    // The same Occluders object is used again on purpose: the end-on wall chosen before the loop
    // stands in front of the box tested here, so each choice has to drop the one before it.
    occluders.choose(frame, sees(vec3(0, 2, 0), eyeAhead), vec3(0, 2, 0));
    EXPECT_FALSE(occluders.hides(cube({0, 3, 40}, 1)));
  }
}

// Logs the events of the renderer on its own object in the order they arrive, true for visible and
// false for invisible.
class VisibilityRecorder : public Behaviour<VisibilityRecorder> {
 public:
  std::vector<bool> events;
  void onBecameVisible() override { events.push_back(true); }
  void onBecameInvisible() override { events.push_back(false); }
};

// The members depend on their order: the references are filled from top to bottom, so world has to
// come before the objects made in it, and each object before its components. The box is moved 10 m
// ahead of the camera in the constructor's body, before any update has run.
struct VisibilityScene {
  World world;
  SceneObject& cameraObject = world.createObject("Camera");
  Camera& camera = cameraObject.addComponent<Camera>();
  SceneObject& box = world.createObject("Box");
  MeshRenderer& renderer = box.addComponent<MeshRenderer>(Mesh::box(), Material::make(vec4(1)));
  VisibilityRecorder& recorder = box.addComponent<VisibilityRecorder>();
  VisibilityScene() { box.transform().setPosition(vec3(0, 0, 10)); }
};

TEST(Visibility, EventsFollowTheCamerasFrusta) {
  VisibilityScene s;
  updateSceneVisibility();
  // A renderer counts as invisible until its first update, so being seen at once is a change and
  // is reported.
  EXPECT_EQ(s.recorder.events, std::vector<bool>{true});
  EXPECT_TRUE(s.renderer.isVisible());
  updateSceneVisibility();
  EXPECT_EQ(s.recorder.events.size(), 1u) << "no repeat while it stays visible";

  s.box.transform().setPosition(vec3(0, 0, -10));  // behind the camera
  updateSceneVisibility();
  EXPECT_EQ(s.recorder.events, (std::vector<bool>{true, false}));
  EXPECT_FALSE(s.renderer.isVisible());

  // A second camera looking back sees it: visible to some camera is enough.
  SceneObject& back = s.world.createObject("Back camera");
  back.addComponent<Camera>();
  back.transform().setRotation(lookRotation(-kForward));
  updateSceneVisibility();
  EXPECT_EQ(s.recorder.events.back(), true);
  back.setActive(false);  // the only camera that saw it is gone
  updateSceneVisibility();
  EXPECT_EQ(s.recorder.events, (std::vector<bool>{true, false, true, false}));
}

TEST(Visibility, KeptWorldBoundsFollowAMovedParentAndANewMesh) {
  VisibilityScene s;
  SceneObject& parent = s.world.createObject("Parent");
  s.box.setParent(&parent);
  updateSceneVisibility();
  EXPECT_TRUE(s.renderer.isVisible());
  // Only the parent moves: the box goes from z 10 to z -20 without its own transform being
  // touched, so bounds kept for it have to notice a change further up.
  parent.transform().setPosition(vec3(0, 0, -30));  // takes the box behind the camera
  updateSceneVisibility();
  EXPECT_FALSE(s.renderer.isVisible());
  parent.transform().setPosition(vec3(0));
  updateSceneVisibility();
  EXPECT_TRUE(s.renderer.isVisible());
  // Triangles far aside: the same object, a mesh no camera sees.
  s.renderer.mesh = std::make_shared<Mesh>(std::vector<vec3>{vec3(500, 0, 0), vec3(500, 1, 0), vec3(501, 0, 0)});
  // No transform has changed since the last update; the new mesh pointer alone has to renew the
  // kept bounds.
  updateSceneVisibility();
  EXPECT_FALSE(s.renderer.isVisible());
  EXPECT_EQ(s.recorder.events, (std::vector<bool>{true, false, true, false}));
}

TEST(Visibility, DisablingTheRendererOrItsCullingLayerHidesIt) {
  VisibilityScene s;
  updateSceneVisibility();
  s.renderer.setEnabled(false);
  updateSceneVisibility();
  EXPECT_EQ(s.recorder.events, (std::vector<bool>{true, false}));
  s.renderer.setEnabled(true);
  s.renderer.layer = 3;
  // The mask has one bit per layer; this clears bit 3 and leaves the other layers drawn.
  s.camera.cullingMask = ~(1u << 3);
  updateSceneVisibility();
  // The renderer was enabled again before this update, but it went from disabled straight to
  // masked, so no update saw it visible and nothing is added.
  EXPECT_EQ(s.recorder.events.size(), 2u) << "a camera that does not draw its layer does not see it";
  s.camera.cullingMask = 0xffffffffu;
  updateSceneVisibility();
  EXPECT_EQ(s.recorder.events.back(), true);
}

TEST(Visibility, DestroyingTheRendererInsideAHandlerIsSafe) {
  VisibilityScene s;
  SceneObject& other = s.world.createObject("Other");
  other.transform().setPosition(vec3(1, 0, 10));
  other.addComponent<MeshRenderer>(Mesh::box(), Material::make(vec4(1)));
  auto& rec = other.addComponent<VisibilityRecorder>();
  updateSceneVisibility();
  EXPECT_EQ(rec.events.size(), 1u);
  s.box.transform().setPosition(vec3(0, 0, -10));
  // The object goes while it still counts as visible from the last update. rec refers to a
  // component of it and must not be read from here on.
  s.world.destroyImmediate(other);
  updateSceneVisibility();  // the destroyed renderer is skipped, the moved one goes invisible
  EXPECT_EQ(s.recorder.events, (std::vector<bool>{true, false}));
}

TEST(Visibility, ARendererNobodyListensToAnswersWhenAskedWithoutAFrameTestingIt) {
  VisibilityScene s;
  SceneObject& plain = s.world.createObject("Plain");
  auto& quiet = plain.addComponent<MeshRenderer>(Mesh::box(), Material::make(vec4(1)));
  plain.transform().setPosition(vec3(0, 0, 20));
  updateSceneVisibility();
  EXPECT_TRUE(quiet.isVisible());
  plain.transform().setPosition(vec3(0, 0, -20));  // behind the camera
  // No update has run since the move: without a listener the answer is worked out at the moment of
  // asking, from where the object is now.
  EXPECT_FALSE(quiet.isVisible());
  plain.transform().setPosition(vec3(0, 0, 20));
  s.cameraObject.setActive(false);
  EXPECT_TRUE(quiet.isVisible()) << "asked against the cameras of the last update";
  updateSceneVisibility();
  EXPECT_FALSE(quiet.isVisible()) << "no camera at the last update";
  EXPECT_EQ(s.recorder.events, (std::vector<bool>{true, false})) << "the listened box still hears its events";
}

TEST(Materials, MaterialGivesOneRendererItsOwnCopy) {
  World world;
  auto shared = Material::make(vec4(1, 0, 0, 1), "Paint");
  auto& a = world.createObject("A").addComponent<MeshRenderer>(Mesh::box(), shared);
  auto& b = world.createObject("B").addComponent<MeshRenderer>(Mesh::box(), shared);
  // material() makes the renderer's own copy on the first call, so even a read through it parts
  // the renderer from the shared one. sharedMaterial() is used for b to look without copying.
  a.material().colour = vec4(0, 0, 1, 1);
  EXPECT_EQ(b.sharedMaterial()->colour, vec4(1, 0, 0, 1)) << "the other renderer keeps the shared colour";
  EXPECT_EQ(shared->colour, vec4(1, 0, 0, 1));
  EXPECT_TRUE(a.hasOwnMaterial());
  Material* own = &a.material();
  EXPECT_EQ(own, &a.material()) << "the copy is made once";

  // Instantiating copies the own material too, so the copies do not share it.
  SceneObject& copy = world.instantiate(a.sceneObject());
  auto* c = copy.getComponent<MeshRenderer>();
  ASSERT_NE(c, nullptr);
  c->material().colour = vec4(0, 1, 0, 1);
  EXPECT_EQ(a.material().colour, vec4(0, 0, 1, 1));
  // Gathering reads each renderer's current material.
  SceneObject& cam = world.createObject("Cam");
  cam.addComponent<Camera>();
  SceneFrame f = gatherScene();
  // A, B and the instantiated copy; the camera's object has no renderer and adds no item.
  ASSERT_EQ(f.items.size(), 3u);
  EXPECT_EQ(f.cameras.size(), 1u);
}

TEST(Lines, LocalPointsAreMovedIntoTheWorldAndAlignmentFollowsTheTransform) {
  World world;
  SceneObject& o = world.createObject("Skid");
  o.transform().setPosition(vec3(5, 0, 0));
  o.transform().setLocalEulerAngles(vec3(90, 0, 0));
  auto& line = o.addComponent<LineRenderer>();
  line.useWorldSpace = false;
  line.widthMultiplier = 0.3f;
  line.alignment = LineAlignment::TransformZ;
  line.setPositionCount(2);
  line.setPosition(1, vec3(0, 1, 0));
  line.setPosition(7, vec3(9));  // out of range: ignored
  SceneFrame f = gatherScene();
  ASSERT_EQ(f.lines.size(), 1u);
  // Point 0 was never set, so it is the local origin and lands on the object's own position.
  EXPECT_NEAR(glm::distance(f.lines[0].points[0], vec3(5, 0, 0)), 0, 1e-5f);
  EXPECT_NEAR(std::abs(f.lines[0].normal.y), 1, 1e-5f) << "pitched 90 degrees, Z faces down";
  EXPECT_FLOAT_EQ(f.lines[0].width, 0.3f);
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

TEST(Gather, StaticRenderersAreReadAgainOnlyWhenARendererIsEnabledOrDisabled) {
  World world;
  auto& kerb = world.createObject("Kerb").addComponent<MeshRenderer>(Mesh::box(), Material::make(vec4(1)));
  kerb.isStatic = true;
  auto& car = world.createObject("Car").addComponent<MeshRenderer>(Mesh::box(), Material::make(vec4(1, 0, 0, 1)));
  // One frame is handed to every gather below, so what was kept of the static renderers carries
  // over from call to call.
  SceneFrame f;
  // items and sources run side by side, so the index found in one serves the other. The fourth
  // column of the matrix holds the position; -1 means the renderer was not gathered, a place
  // nothing here is put at.
  const auto xOf = [&](const MeshRenderer& r) {
    for (std::size_t i = 0; i < f.items.size(); ++i)
      if (f.sources[i] == &r) return f.items[i].world[3].x;
    return -1.f;
  };
  gatherScene(f);
  ASSERT_EQ(f.items.size(), 2u);
  EXPECT_EQ(f.sources.front(), &kerb) << "the kept static items come first";
  const uint64_t version = f.staticVersion;
  EXPECT_NE(version, 0u);

  car.transform().setPosition(vec3(5, 0, 0));
  kerb.transform().setPosition(vec3(7, 0, 0));  // a static renderer promises not to move
  gatherScene(f);
  EXPECT_EQ(xOf(car), 5.f) << "what moves is read every frame";
  EXPECT_EQ(xOf(kerb), 0.f) << "the static one is kept as it was";
  EXPECT_EQ(f.staticVersion, version);

  kerb.setEnabled(false);
  gatherScene(f);
  EXPECT_EQ(f.items.size(), 1u);
  // Taking a static renderer out changes the kept set, so whoever built something from it can tell
  // by the version that it is stale.
  EXPECT_NE(f.staticVersion, version);
  kerb.setEnabled(true);
  gatherScene(f);
  // The move to x 7 made earlier shows only now: switching a static renderer off and on is what
  // makes its new place count.
  EXPECT_EQ(xOf(kerb), 7.f) << "enabled again: read again";
  world.destroyImmediate(kerb.sceneObject());
  gatherScene(f);
  ASSERT_EQ(f.items.size(), 1u);
  EXPECT_EQ(f.sources.front(), &car);
}

}  // namespace
}  // namespace lw
