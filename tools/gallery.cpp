// The gallery: draws a fixed set of views of the game offscreen at 1280x720 and writes each
// as a PNG, for looking at after a visual change (scripts/screens runs it).
//
// A view names the scene it loads and a staging step run once the scene stands (place a
// camera, open a panel); to add one, append it to galleryViews(). Scenes that have not been
// built yet fall back to the test drive, so every view always gives a picture.
//   gallery --out shots/ [--only car_] [--quality 2]

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/desktop_platform.h"
#include "engine/app/engine.h"
#include "engine/cli/command_line.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "engine/render/quality.h"
#include "engine/render/renderer.h"
#include "game/garage/catalogue_data.h"
#include "game/scenes/car_builder.h"
#include "game/scenes/scenes.h"
#include "game/scenes/test_drive.h"
#include "game/vehicle/car_body.h"

namespace {

using lw::vec3;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSettleFrames = 40;  // frames for the cars to settle on their springs

struct GalleryView {
  std::string file;                         // PNG name without folder
  std::vector<std::string> scenes;          // the first registered one is loaded
  std::function<void(lw::World&)> stage;    // run after the scene has settled
  bool showUi = false;                      // false: the canvases are hidden
};

/// Turns off every screen camera and adds the gallery's own, looking from `eye` at `target`.
void placeCamera(lw::World& world, vec3 eye, vec3 target, float fieldOfView = 55) {
  for (lw::Camera* c : world.findComponents<lw::Camera>())
    if (!c->targetTexture) c->setEnabled(false);
  lw::SceneObject& o = world.createObject("GalleryCamera");
  o.tag = "MainCamera";
  o.transform().setPosition(eye);
  o.transform().setRotation(lw::lookRotation(glm::normalize(target - eye)));
  auto& cam = o.addComponent<lw::Camera>();
  cam.fieldOfView = fieldOfView;
  cam.farClipPlane = 900;
}

void hideCanvases(lw::World& world) {
  while (lw::SceneObject* canvas = world.find("Canvas")) canvas->setActive(false);
}

/// The player's car, or the world's origin when the scene has none.
lw::Transform* playerCar(lw::World& world) {
  auto players = world.findAllWithTag("Player");
  return players.empty() ? nullptr : &players.front()->transform();
}

/// A camera placed in the player car's frame (x right, y up, z forward), looking at a point
/// of the same frame.
std::function<void(lw::World&)> fromCar(vec3 eye, vec3 target, float fieldOfView = 55) {
  return [=](lw::World& world) {
    lw::Transform* car = playerCar(world);
    vec3 at = car ? car->position() : vec3(0);
    lw::quat turn = car ? car->rotation() : lw::quat(1, 0, 0, 0);
    placeCamera(world, at + turn * eye, at + turn * target, fieldOfView);
  };
}

// --- A studio for one car: a plain floor, the sun and the car, seen from three quarters ---

struct StudioSettings {
  float floorSize = 60;                        // m a side
  lw::vec4 floor{0.55f, 0.57f, 0.58f, 1};
  vec3 eye{4.6f, 1.9f, 5.4f};                  // m from the car, in its frame
  vec3 target{0, 0.6f, 0};
};

void buildStudioFloor(lw::Scene& s, const StudioSettings& st) {
  lw::SceneObject& sun = s.createObject("Sun");
  sun.transform().setRotation(lw::lookRotation(lw::RenderSettings{}.lightDirection));
  sun.addComponent<lw::Light>();
  lw::SceneObject& floor = s.createObject("Floor");
  floor.addComponent<lw::MeshRenderer>(lw::Mesh::plane(lw::vec2(st.floorSize), 4), lw::Material::make(st.floor));
  float g = st.floorSize * 0.5f;
  floor.addComponent<lw::MeshCollider>().setMesh({{-g, 0, -g}, {g, 0, -g}, {g, 0, g}, {-g, 0, g}}, {0, 2, 1, 0, 3, 2});
}

lw::SceneDefinition studioForCar(laneway::CarData car) {
  return [car](lw::SceneBuilder& b) {
    b.step([car](lw::Scene& s) {
      buildStudioFloor(s, {});
      auto& built = laneway::buildCar(s, car, {laneway::GameMode::Menu, false, "StudioCar"});
      built.sceneObject().tag = "Player";
      built.transform().setPosition({0, 0.05f, 0});
    });
  };
}

/// Every traffic body of the pool in a row, for one picture of them all.
void defineTrafficLineUp(lw::SceneBuilder& b) {
  b.step([](lw::Scene& s) {
    constexpr float kSpacing = 2.6f;  // m between cars, side by side
    buildStudioFloor(s, {});
    const auto& pool = laneway::trafficBodies();
    for (std::size_t i = 0; i < pool.size(); ++i) {
      lw::SceneObject& car = s.createObject("Traffic" + std::to_string(i));
      car.transform().setPosition({(float(i) - float(pool.size() - 1) * 0.5f) * kSpacing, 0, 0});
      car.transform().setEulerAngles({0, 150, 0});
      laneway::buildTrafficCarBody(car, i);
    }
  });
}

std::vector<GalleryView> galleryViews(const laneway::Catalogue& catalogue) {
  const std::vector<std::string> city{"CityDrive", laneway::kTestDriveScene};
  const std::vector<std::string> highway1{"HighwayDrive", laneway::kTestDriveScene};
  const std::vector<std::string> highway2{"HighwayDriveTwoWay", "HighwayTwoWayDrive", "HighwayDrive", laneway::kTestDriveScene};
  auto ownCamera = [](lw::World&) {};  // the view scene places its own camera
  std::vector<GalleryView> views = {
      {"city_above", {"CityOverview"}, ownCamera},
      {"city_above_traffic", city, fromCar({0, 90, -70}, {0, 0, 20}, 50)},
      {"street_driver", city, fromCar({-0.35f, 1.15f, 0.2f}, {-0.35f, 1.0f, 30})},
      {"street_chase", city, fromCar({0, 2.6f, -6.5f}, {0, 1.0f, 6})},
      {"parking_lot", {"ParkingLotView"}, ownCamera},
      {"highway_one_way", highway1, fromCar({0, 3.2f, -8}, {0, 1.0f, 20})},
      {"highway_two_way", highway2, fromCar({0, 3.2f, -8}, {0, 1.0f, 20})},
      {"traffic_pool", {"GalleryTrafficLineUp"}, [](lw::World& w) { placeCamera(w, {0, 7, 17}, {0, 0.4f, 0}, 50); }},
  };
  StudioSettings st;
  for (const laneway::CarData& car : catalogue.cars)
    views.push_back({"car_" + car.carId, {"GalleryStudio/" + car.carId}, fromCar(st.eye, st.target, 40)});
  return views;
}

std::string firstRegistered(const lw::World& world, const std::vector<std::string>& names) {
  for (const std::string& n : names)
    if (world.hasScene(n)) return n;
  return {};
}

bool drawView(lw::Engine& engine, lw::Renderer& renderer, const GalleryView& view, const std::string& out) {
  lw::World& world = engine.world();
  std::string scene = firstRegistered(world, view.scenes);
  if (scene.empty()) {
    lw::Log::line("Gallery: no scene for " + view.file);
    return false;
  }
  world.loadSceneNow(scene);
  engine.run(kSettleFrames);
  if (view.stage) view.stage(world);
  if (!view.showUi) hideCanvases(world);
  engine.run(2);
  std::string path = out + "/" + view.file + ".png";
  std::string error;
  if (!renderer.writePng(path, &error)) {
    lw::Log::line("Gallery: " + path + " not written: " + error);
    return false;
  }
  lw::Log::line("Gallery: " + path + " (from " + scene + ")");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = "gallery", only, assets;
  int quality = lw::QualityLevel::kMedium;
  lw::CommandLine cli{"Laneway gallery: pictures of fixed views"};
  cli.option("--out", out, "Folder for the PNG files");
  cli.option("--only", only, "Draw only the views whose name contains this text");
  cli.option("--quality", quality, "Quality level 1 (Low), 2 (Medium) or 3 (High)");
  cli.option("--assets", assets, "Folder of the game's assets");
  if (std::optional<int> exitCode = cli.parse(argc, argv)) return *exitCode;
  if (!assets.empty()) lw::Resources::setRoot(assets);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::filesystem::create_directories(out);

  lw::DesktopSettings display;
  display.window.width = kWidth;
  display.window.height = kHeight;
  auto platform = std::make_unique<lw::DesktopPlatform>(display);  // offscreen: a fixed frame time
  if (!platform->ok()) {
    lw::Log::line("Gallery: no offscreen GL context; nothing drawn");
    return EXIT_FAILURE;
  }
  lw::DesktopPlatform* desktop = platform.get();
  lw::EngineSettings settings;
  settings.width = kWidth;
  settings.height = kHeight;
  lw::Engine engine(settings, std::move(platform));
  engine.addSystem(std::make_unique<lw::RenderSystem>(&desktop->renderer()));
  lw::QualityLevel::set(quality);
  laneway::registerScenes(engine.world());
  laneway::Catalogue catalogue = laneway::loadCatalogue();
  for (const laneway::CarData& car : catalogue.cars) engine.world().registerScene("GalleryStudio/" + car.carId, studioForCar(car));
  engine.world().registerScene("GalleryTrafficLineUp", defineTrafficLineUp);

  int failed = 0;
  for (const GalleryView& view : galleryViews(catalogue))
    if (only.empty() || view.file.find(only) != std::string::npos)
      failed += drawView(engine, desktop->renderer(), view, out) ? 0 : 1;
  return failed ? EXIT_FAILURE : EXIT_SUCCESS;
}
