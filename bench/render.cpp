// One drawn frame of a city-sized scene offscreen at 1280x720 (Mesa's software renderer).
// BM_CityFrame: a frame built by hand (a grid of blocks with buildings, trees and lamps, road
// strips, 60 box cars and a minimap camera), the renderer alone.
// BM_GameCity: the shipped city as the game draws it (the city drive scene: its streets and
// buildings, the player car and 30 traffic cars on the waypoint network, the chase camera, the
// driving HUD and the run's minimap), drawn through Renderer::draw() (gathering, visibility,
// passes, UI); BM_GameCityFrame: the whole game frame, driving and drawing. Each reports the
// median frame time, the CPU time of all threads, the draw calls and triangles of each pass,
// per quality level, and the process's peak memory.
//   SDL_VIDEODRIVER=offscreen ./bench_render
//   taskset -c 0,1 env LP_NUM_THREADS=2 SDL_VIDEODRIVER=offscreen ./bench_render
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/components.h"
#include "engine/render/quality.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_gather.h"
#include "engine/render/window.h"
#include "engine/app/desktop_platform.h"
#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/hud/minimap.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scenes.h"
#include "game/vehicle/car_movement.h"

namespace {
using namespace lw;

struct CityScene {
  static constexpr int kBlocks = 12;       // blocks a side
  static constexpr float kBlock = 40.f;    // m, block pitch
  static constexpr float kRoad = 10.f;     // m, road width
  static constexpr int kCars = 60;

  // Low-poly: six-sided posts and trunks, ten-sided wheels.
  std::shared_ptr<Mesh> box = Mesh::box(), post = Mesh::cylinder(0.5f, 1, 6), wheel = Mesh::cylinder(0.5f, 1, 10),
                        ground = Mesh::plane(vec2(1), 1);
  std::vector<std::shared_ptr<Mesh>> roads;
  RenderFrame frame;
  uint32_t seed = 12345;

  float rand01() {
    seed = seed * 1664525u + 1013904223u;  // a fixed little generator: the same city every run
    return float(seed >> 8) / float(1u << 24);
  }
  void add(const Mesh* m, vec3 at, vec3 scale, vec4 colour, float yaw = 0, bool shadows = true) {
    DrawItem it;
    it.mesh = m;
    it.world = glm::scale(glm::rotate(glm::translate(mat4(1), at), glm::radians(yaw), kUp), scale);
    it.colour = colour;
    it.castShadows = shadows;
    frame.items.push_back(it);
  }
  void block(vec2 origin) {
    float inner = kBlock - kRoad;
    add(box.get(), vec3(origin.x, 0.1f, origin.y), vec3(inner, 0.2f, inner), vec4(0.7f, 0.7f, 0.68f, 1), 0, false);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        float h = 8 + rand01() * 40;
        vec3 c{origin.x + (float(i) - 0.5f) * inner * 0.5f, h * 0.5f, origin.y + (float(j) - 0.5f) * inner * 0.5f};
        add(box.get(), c, vec3(inner * 0.4f, h, inner * 0.4f), vec4(0.5f + rand01() * 0.4f, 0.5f + rand01() * 0.3f, 0.6f, 1));
      }
    for (int k = 0; k < 4; ++k) {  // trees and lamps on the pavement corners
      vec3 p{origin.x + (k & 1 ? 1 : -1) * inner * 0.47f, 0, origin.y + (k & 2 ? 1 : -1) * inner * 0.47f};
      add(post.get(), p + vec3(0, 1.5f, 0), vec3(0.3f, 3, 0.3f), vec4(0.45f, 0.3f, 0.2f, 1));
      add(box.get(), p + vec3(0, 4, 0), vec3(2.2f), vec4(0.2f, 0.6f, 0.25f, 1));
      add(post.get(), p + vec3(1.2f, 2.5f, 0), vec3(0.15f, 5, 0.15f), vec4(0.3f, 0.3f, 0.32f, 1));
    }
  }
  void car(vec3 at, float yaw, vec4 paint) {
    mat4 base = glm::rotate(glm::translate(mat4(1), at), glm::radians(yaw), kUp);
    auto part = [&](const Mesh* m, vec3 local, vec3 scale, vec4 colour, mat4 extra = mat4(1)) {
      DrawItem it;
      it.mesh = m;
      it.world = glm::scale(glm::translate(base, local) * extra, scale);
      it.colour = colour;
      frame.items.push_back(it);
    };
    part(box.get(), vec3(0, 0.7f, 0), vec3(1.8f, 0.6f, 4.2f), paint);
    part(box.get(), vec3(0, 1.25f, -0.2f), vec3(1.5f, 0.5f, 2.0f), vec4(0.15f, 0.2f, 0.25f, 1));
    mat4 axle = glm::rotate(mat4(1), glm::radians(90.f), kForward);
    for (int w = 0; w < 4; ++w)
      part(wheel.get(), vec3(w & 1 ? 0.85f : -0.85f, 0.35f, w & 2 ? 1.4f : -1.4f), vec3(0.7f, 0.25f, 0.7f),
           vec4(0.08f, 0.08f, 0.08f, 1), axle);
  }
  CityScene() {
    float extent = kBlocks * kBlock;
    add(ground.get(), vec3(extent * 0.5f - kBlock * 0.5f, 0, extent * 0.5f - kBlock * 0.5f), vec3(extent * 2, 1, extent * 2),
        vec4(0.3f, 0.32f, 0.3f, 1), 0, false);
    for (int i = 0; i <= kBlocks; ++i) {  // roads along both axes between the blocks
      float c = (float(i) - 0.5f) * kBlock;
      roads.push_back(Mesh::roadStrip({vec3(c, 0.02f, -kBlock), vec3(c, 0.02f, extent)}, kRoad));
      roads.push_back(Mesh::roadStrip({vec3(-kBlock, 0.02f, c), vec3(extent, 0.02f, c)}, kRoad));
    }
    for (auto& r : roads) add(r.get(), vec3(0), vec3(1), vec4(0.18f, 0.18f, 0.2f, 1), 0, false);
    for (int x = 0; x < kBlocks; ++x)
      for (int z = 0; z < kBlocks; ++z) block(vec2(float(x) * kBlock, float(z) * kBlock));
    for (int i = 0; i < kCars; ++i) {
      int lane = i % 6;
      float along = float(i / 6) * 22 + 5;
      vec3 at{(float(lane) - 0.5f) * kBlock - 2.5f + (lane % 2) * 5, 0, along};
      car(at, lane % 2 ? 180.f : 0.f, vec4(rand01(), rand01(), rand01(), 1));
    }
    CameraView chase;  // behind a car at street level, looking down the road
    chase.position = vec3(-kBlock * 0.5f, 3.5f, -12);
    chase.rotation = lookRotation(vec3(0, -0.15f, 1));
    chase.farClip = 600;
    frame.cameras.push_back(chase);
    CameraView minimap;
    minimap.position = vec3(-kBlock * 0.5f, 150, 20);
    minimap.rotation = lookRotation(vec3(0, -1, 0), kForward);
    minimap.orthographic = true;
    minimap.orthographicSize = 60;
    minimap.target = std::make_shared<RenderTexture>(256, 256);
    minimap.depth = -1;
    frame.cameras.push_back(minimap);
    frame.finish();
  }
};

double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

Window& benchWindow() {
  static std::unique_ptr<Window> w = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowSettings s;
    s.width = 1280;
    s.height = 720;
    return std::make_unique<Window>(s);
  }();
  return *w;
}

// With $LANEWAY_BENCH_PICTURES naming a folder, keeps the frame and the minimap as PNG files,
// to compare the picture before and after a change to the renderer.
void savePictures(const Renderer& renderer, const RenderFrame& frame, int level) {
  const char* dir = std::getenv("LANEWAY_BENCH_PICTURES");
  if (!dir || !*dir) return;
  std::string base = std::string(dir) + "/city_q" + std::to_string(level);
  renderer.writePng(base + ".png");
  for (const CameraView& c : frame.cameras)
    if (c.target) writePng(renderer.capture(*c.target), base + "_minimap.png");
}

double peakMemoryMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

/// What each timed frame took.
struct FrameTimes {
  std::vector<double> ms;      // wall
  std::vector<double> cpu;     // CPU of all threads
  std::vector<double> mainMs;  // CPU of the calling (main) thread
};

double mean(const std::vector<double>& v) {
  return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
}

/// Frame times and each pass's draw calls and triangles as benchmark counters.
void report(benchmark::State& state, const FrameTimes& t, const FrameStats& stats) {
  state.counters["median_ms"] = median(t.ms);
  // The mean as well: a view drawn every other frame (the minimap) makes two kinds of frame.
  state.counters["mean_ms"] = mean(t.ms);
  state.counters["cpu_mean_ms"] = mean(t.cpu);
  // All threads' CPU time: the work a frame costs, which the load of other programs on the
  // machine disturbs much less than the wall time does.
  state.counters["cpu_ms"] = median(t.cpu);
  // The main thread alone: with many rasteriser threads the frame cannot be shorter.
  state.counters["main_ms"] = mean(t.mainMs);
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = double(stats.triangles);
  for (const PassStats& p : stats.passes) {
    std::string key = p.name == std::string("shadow") ? "shadow" : p.name == std::string("screen camera") ? "screen" : "map";
    state.counters[key + "_calls"] = p.drawCalls;
    state.counters[key + "_tris"] = double(p.triangles);
  }
  state.counters["peak_mb"] = peakMemoryMb();
  state.SetLabel(state.range(0) == 1 ? "Low" : state.range(0) == 2 ? "Medium" : "High");
}

template <class DrawOnce>
FrameTimes timeFrames(benchmark::State& state, DrawOnce&& draw) {
  draw();  // warm-up: GPU copies, targets, shader variants
  glFinish();
  FrameTimes t;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    double c0 = processCpuMs(), m0 = threadCpuMs();
    draw();
    glFinish();  // the software rasteriser works behind the call: count its whole frame
    t.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    t.cpu.push_back(processCpuMs() - c0);
    t.mainMs.push_back(threadCpuMs() - m0);
  }
  return t;
}

/// False, with the benchmark skipped, where there is no GL context to draw with.
bool haveContext(benchmark::State& state) {
  if (benchWindow().ok()) return true;
  state.SkipWithError("no offscreen GL context");
  return false;
}

void BM_CityFrame(benchmark::State& state) {
  if (!haveContext(state)) return;
  static CityScene city;
  Renderer renderer;
  renderer.setOutputSize(1280, 720);
  renderer.setQualityLevel(int(state.range(0)));
  FrameTimes t = timeFrames(state, [&] { renderer.render(city.frame); });
  state.counters["meshes"] = double(city.frame.items.size());
  report(state, t, renderer.stats());
  savePictures(renderer, city.frame, int(state.range(0)));
}
BENCHMARK(BM_CityFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// --- The shipped city, as the game draws it -----------------------------------------------

/// The city drive (the shipped city, the player's car at the first level's start, 30 traffic
/// cars on the waypoint network, the driving HUD) with the run's minimap, played for a few
/// seconds so that the traffic has pulled away from its start points, then drawn through the
/// game's own drawing path at 1280x720.
struct ShippedCity {
  static constexpr int kSettleFrames = 240;  // 4 s of driving before the frames are timed
  static constexpr const char* kScene = "BenchCity";
  // The same traffic every run, so that two builds timed one after the other draw the same frame.
  static constexpr uint64_t kTrafficSeed = 20261224;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<Engine> engine;
  Ref<laneway::Minimap> map;
  ShippedCity() {
    renderer = std::make_unique<Renderer>(&benchWindow());
    renderer->setOutputSize(1280, 720);
    engine = std::make_unique<Engine>(EngineSettings{}, std::make_unique<HeadlessPlatform>());
    engine->addSystem(std::make_unique<RenderSystem>(renderer.get()));
    laneway::registerScenes(engine->world());
    engine->world().registerScene(kScene, [this](SceneBuilder& b) {
      laneway::defineCityDrive(b);
      b.step([this](Scene& s) { map = &laneway::buildMinimap(s, lw::ui::canvas(s, "RunHud", 0)); });
    });
    Random::seed(kTrafficSeed);
    engine->world().loadSceneNow(kScene);
    for (int i = 0; i < kSettleFrames; ++i) {
      engine->frame();
      followPlayer();
    }
  }
  /// The minimap's marker over the player's car, as the minimap-marker system keeps it.
  void followPlayer() {
    laneway::CarMovement* car = laneway::CarMovement::playerCar.get();
    if (!car || !map || !map->marker) return;
    const Transform& t = car->sceneObject().transform();
    SceneObject& marker = *map->marker;
    marker.transform().setPosition({t.position().x, 0, t.position().z});
    marker.transform().setEulerAngles({-90, t.eulerAngles().y + 180, 0});
  }
};

/// The shipped city drawn at a quality level; null, with the benchmark skipped, without a GL
/// context.
ShippedCity* shippedCity(benchmark::State& state, int qualityLevel) {
  if (!haveContext(state)) return nullptr;
  static ShippedCity city;
  city.renderer->setQualityLevel(qualityLevel);
  return &city;
}

// The drawing alone: gathering, visibility, the shadow, map and screen passes and the HUD.
void BM_GameCity(benchmark::State& state) {
  ShippedCity* city = shippedCity(state, int(state.range(0)));
  if (!city) return;
  Renderer& renderer = *city->renderer;
  FrameTimes t = timeFrames(state, [&] { renderer.draw(); });
  state.counters["renderers"] = double(enabledMeshRenderers().size());
  report(state, t, renderer.stats());
  if (const char* dir = std::getenv("LANEWAY_BENCH_PICTURES"); dir && *dir)
    renderer.writePng(std::string(dir) + "/game_city_q" + std::to_string(state.range(0)) + ".png");
}
BENCHMARK(BM_GameCity)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What each part of the Medium frame costs, by leaving it out: 0 nothing, 1 the shadow map,
// 2 the minimap's view, 3 the fog, 4 half the pixels (the 3D at 0.7 of the size a side), 5 the shadow map's
// lookups (the map is still drawn), 6 three quarters of the shadow map's texels,
// 7 the HUD.
void BM_GameCityWithout(benchmark::State& state) {
  ShippedCity* shipped = shippedCity(state, QualityLevel::kMedium);
  if (!shipped) return;
  ShippedCity& city = *shipped;
  Renderer& renderer = *city.renderer;
  QualitySettings q = renderer.quality();
  const int part = int(state.range(0));
  if (part == 1) q.shadowMap = false;
  if (part == 4) q.resolutionScale = 0.7071f;
  if (part == 6) q.shadowMapSize /= 2;
  renderer.setQualitySettings(q);
  Light* light = World::current().findComponent<Light>();
  if (part == 2 && city.map) city.map->camera->setEnabled(false);
  if (part == 3 && light) light->settings.fog = false;
  Camera* screen = Camera::main();
  if (part == 5 && screen) screen->drawShadows = false;
  std::vector<Canvas*> hud;
  if (part == 7)
    for (Canvas* c : World::current().findComponents<Canvas>())
      if (c->enabled()) hud.push_back(c);
  for (Canvas* c : hud) c->setEnabled(false);
  FrameTimes t = timeFrames(state, [&] { renderer.draw(); });
  report(state, t, renderer.stats());
  if (city.map) city.map->camera->setEnabled(true);
  if (light) light->settings.fog = true;
  if (screen) screen->drawShadows = true;
  for (Canvas* c : hud) c->setEnabled(true);
  const char* names[] = {"Medium", "no shadow map", "no minimap", "no fog", "half the pixels", "shadow map drawn, not sampled", "half the shadow map's side", "no HUD"};
  state.SetLabel(names[part]);
}
BENCHMARK(BM_GameCityWithout)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Edge smoothing at Medium: Medium's settings with 2 or 4 samples a pixel (High has 4), to
// weigh against Medium's own frame in the same run.
void BM_GameCitySmoothedMedium(benchmark::State& state) {
  ShippedCity* city = shippedCity(state, QualityLevel::kMedium);
  if (!city) return;
  Renderer& renderer = *city->renderer;
  QualitySettings smoothed = renderer.quality();
  smoothed.msaaSamples = int(state.range(0));
  renderer.setQualitySettings(smoothed);
  FrameTimes t = timeFrames(state, [&] { renderer.draw(); });
  report(state, t, renderer.stats());
  state.SetLabel("Medium, " + std::to_string(state.range(0)) + " samples");
}
BENCHMARK(BM_GameCitySmoothedMedium)->Arg(0)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A whole frame of the game at the default quality: the traffic and the player's car driven
// (physics, traffic drivers, the cameras) and then drawn.
void BM_GameCityFrame(benchmark::State& state) {
  ShippedCity* city = shippedCity(state, int(state.range(0)));
  if (!city) return;
  FrameTimes t = timeFrames(state, [&] {
    city->engine->frame();
    city->followPlayer();
  });
  report(state, t, city->renderer->stats());
}
BENCHMARK(BM_GameCityFrame)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
