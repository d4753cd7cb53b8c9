// The minimap while the player drives through the city: it keeps the city's streets drawn and
// draws only what moves over them each time, and the player sees the same map as one drawn
// whole: the streets round the car, sliding and turning with it.
#include <gtest/gtest.h>

#include "engine/app/desktop_platform.h"
#include "engine/app/play.h"
#include "engine/render/components.h"
#include "engine/ui/widgets.h"
#include "game/gameplay/run/gps_system.h"
#include "game/hud/minimap.h"
#include "game/scenes/city_scene.h"
#include "game/vehicle/car_movement.h"
#include "tests/render/render_fixture.h"

namespace laneway {
namespace {

/// The mean over the pixels of the largest difference of a channel (0..255). Thin lines (kerb
/// stones, lane paint) under a pixel wide come and go with where the pixels fall, so two good
/// pictures of one view differ by a few; a shifted or turned picture by tens.
double meanDifference(const lw::RgbImage& a, const lw::RgbImage& b) {
  double sum = 0;
  for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
    int d = 0;
    for (std::size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a.rgb[i + k]) - int(b.rgb[i + k])));
    sum += d;
  }
  return sum / double(a.width * a.height);
}

struct MinimapDrive : ::testing::Test {
  lw::Play play;
  std::unique_ptr<lw::Renderer> renderer;
  Minimap* map = nullptr;
  lw::Camera* whole = nullptr;  // the same view, drawn whole each time

  MinimapDrive() {
    lw::Window& window = lw::test::offscreenWindow();
    if (!window.ok()) return;
    renderer = std::make_unique<lw::Renderer>(&window);
    play.engine().addSystem(std::make_unique<lw::RenderSystem>(renderer.get()));
    play.boot("MinimapDrive", [this](lw::SceneBuilder& b) {
      defineCityDrive(b);
      b.step([this](lw::Scene& s) { addMaps(s); });
    });
    GPSSystem::instance->target = &CarMovement::playerCar->sceneObject();
    play.seconds(1);  // settles on its springs
  }
  void addMaps(lw::Scene& s) {
    map = &buildMinimap(s, lw::ui::canvas(s, "RunHud", 0));
    lw::SceneObject& gps = s.createObject("GPSSystem");
    gps.addComponent<GPSSystem>().gpsLocation = map->marker;
    const lw::Camera& kept = *map->camera;
    whole = &map->camera->sceneObject().createChild("WholeMap").addComponent<lw::Camera>();
    whole->orthographic = true;
    whole->orthographicSize = kept.orthographicSize;
    whole->nearClipPlane = kept.nearClipPlane;
    whole->farClipPlane = kept.farClipPlane;
    whole->backgroundColor = kept.backgroundColor;
    whole->cullingMask = kept.cullingMask;
    whole->drawShadows = false;
    whole->depth = kept.depth;
    whole->drawEveryFrames = kept.drawEveryFrames;
    whole->targetTexture = std::make_shared<lw::RenderTexture>(kept.targetTexture->width(), kept.targetTexture->height());
  }
  lw::RgbImage keptPicture() const { return renderer->capture(*map->camera->targetTexture); }
  lw::RgbImage wholePicture() const { return renderer->capture(*whole->targetTexture); }
  /// The draw calls of the two maps in the last frame, fewer first ({-1, -1} in a frame that
  /// kept their last pictures).
  std::pair<int, int> mapDrawCalls() const {
    std::vector<int> calls;
    for (const lw::PassStats& p : renderer->stats().passes)
      if (std::string(p.name) == "texture camera") calls.push_back(p.drawCalls);
    if (calls.size() != 2) return {-1, -1};
    return {std::min(calls[0], calls[1]), std::max(calls[0], calls[1])};
  }
};

TEST_F(MinimapDrive, TheMapShowsTheStreetsRoundTheCarAndMovesWithIt) {
  LW_NEED_GL(renderer);
  ASSERT_TRUE(map && map->camera->keepStaticBackdrop);
  const lw::vec3 start = CarMovement::playerCar->transform().position();
  ASSERT_GE(play.touch("GasPedal", 3), 0);
  lw::RgbImage first;
  for (int moment = 0; moment < 3; ++moment) {
    SCOPED_TRACE(moment);
    // The fewest calls of the kept map in a while: a frame where it scrolls draws a strip more.
    int keptCalls = 1 << 20, wholeCalls = 0;
    for (int frame = 0; frame < 72 || mapDrawCalls().first < 0; ++frame) {
      play.frames(1);
      if (mapDrawCalls().first < 0) continue;
      keptCalls = std::min(keptCalls, mapDrawCalls().first);
      wholeCalls = std::max(wholeCalls, mapDrawCalls().second);
    }
    EXPECT_GT(wholeCalls, 20) << "the city's streets and buildings";
    EXPECT_LT(keptCalls, wholeCalls / 2) << "the kept map draws only what moves";
    const lw::RgbImage kept = keptPicture(), drawn = wholePicture();
    ASSERT_EQ(kept.width, drawn.width);
    lw::test::savePicture("minimap_kept_" + std::to_string(moment), kept);
    lw::test::savePicture("minimap_whole_" + std::to_string(moment), drawn);
    EXPECT_LT(meanDifference(kept, drawn), 12) << "the player sees the map drawn whole";
    if (moment == 0) first = kept;
    else EXPECT_GT(meanDifference(kept, first), 25) << "the streets slide by as the car drives";
  }
  play.pointerUp(3);
  EXPECT_GT(glm::distance(CarMovement::playerCar->transform().position(), start), 10.f);
}

}  // namespace
}  // namespace laneway
