// The minimap as the player reads it: the map's camera looks straight down on the marker with
// the car's ahead at the top of the picture and its right on the right, whichever way the car
// points; the marker is drawn on the map alone; the map stops drawing while its picture hides.
#include "game/hud/minimap.h"

#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/ui/widgets.h"

namespace laneway {
namespace {

struct MinimapTest : ::testing::Test {
  MinimapTest() {
    screenCamera = &world.createObject("ChaseCamera").addComponent<lw::Camera>();
    hudPanel = &lw::ui::fill(lw::ui::canvas(world.activeScene(), "RunHud"), "HudBar");
    map = &buildMinimap(world.activeScene(), *hudPanel, look);
  }
  /// Where the minimap-marker system puts its marker for a car at `at` heading `heading`.
  void placeCar(lw::vec3 at, float heading) {
    map->marker->transform().setPosition({at.x, 0, at.z});
    map->marker->transform().setEulerAngles({-90, heading + 180, 0});
    engine.frame();
  }
  /// The point's place in the map's picture, with (0, 0) at its centre and 1 at its edges.
  lw::vec2 onMap(lw::vec3 world) const {
    const lw::vec3 p = map->camera->worldToScreenPoint(world);
    const float half = float(look.texturePixels) * 0.5f;
    return {(p.x - half) / half, (p.y - half) / half};
  }

  lw::HeadlessEngine engine;
  lw::World& world = engine.world();
  MinimapLook look;
  lw::Camera* screenCamera = nullptr;
  lw::SceneObject* hudPanel = nullptr;
  Minimap* map = nullptr;
};

TEST_F(MinimapTest, TheCarsAheadIsUpAndItsRightIsRightWhateverItsHeading) {
  const lw::vec3 car{30, 0.4f, -12};
  for (float heading : {0.f, 90.f, 200.f, 315.f}) {
    placeCar(car, heading);
    const lw::vec3 ahead = lw::fromEuler({0, heading, 0}) * lw::kForward;
    const lw::vec3 right = lw::fromEuler({0, heading, 0}) * lw::kRight;
    const float share = 40 / look.viewRadius;  // 40 m as a share of the map's half side
    const lw::vec2 centre = onMap({car.x, 0, car.z}), front = onMap(car + ahead * 40.f),
                   side = onMap(car + right * 40.f);
    EXPECT_NEAR(centre.x, 0, 1e-3) << heading;
    EXPECT_NEAR(centre.y, 0, 1e-3) << heading;
    EXPECT_NEAR(front.x, 0, 1e-3) << heading;
    EXPECT_NEAR(front.y, share, 1e-3) << heading << ": ahead is up";
    EXPECT_NEAR(side.x, share, 1e-3) << heading << ": the right is right";
    EXPECT_NEAR(side.y, 0, 1e-3) << heading;
    const lw::vec3 eye = map->camera->transform().position();
    EXPECT_NEAR(eye.y, look.cameraHeight, 1e-3) << "over the ground, under the fog";
    const lw::vec3 tip = map->marker->transform().transformPoint({0, look.markerLength * 0.5f, look.markerHeight});
    EXPECT_GT(onMap(tip).y, 0.05f) << heading << ": the arrow points up the map";
    EXPECT_LT(map->camera->worldToScreenPoint(tip).z, look.cameraHeight) << "the arrow lies above the ground";
  }
}

TEST_F(MinimapTest, OnlyTheMapDrawsTheMarkerAndItRestsWhileItsPictureHides) {
  placeCar({0, 0, 0}, 0);
  const uint32_t markerBit = 1u << look.markerLayer;
  for (const lw::SceneObject* arrow : {map->marker->find("Arrow"), map->marker->find("Outline")}) {
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getComponent<lw::MeshRenderer>()->layer, look.markerLayer);
  }
  EXPECT_EQ(screenCamera->cullingMask & markerBit, 0u) << "the chase camera never shows the arrow";
  EXPECT_NE(map->camera->cullingMask & markerBit, 0u);
  lw::Camera& later = world.createObject("InteriorCamera").addComponent<lw::Camera>();
  engine.frame();
  EXPECT_EQ(later.cullingMask & markerBit, 0u) << "nor does a camera switched to later";
  EXPECT_EQ(map->picture->texture, map->camera->targetTexture);

  hudPanel->setActive(false);  // paused
  engine.frame();
  EXPECT_FALSE(map->camera->enabled());
  hudPanel->setActive(true);
  engine.frame();
  EXPECT_TRUE(map->camera->enabled());
}

}  // namespace
}  // namespace laneway
