// Cost of building the city scene: reading the road graph, every mesh and collider of the
// roads, blocks and lot, the park place and the parked cars' points, and waking the scene.
//   build/bench/bench_city
#include <benchmark/benchmark.h>

#include "engine/app/play.h"
#include "engine/render/components.h"
#include "game/scenes/city_scene.h"

namespace {

void defineCityOnly(lw::SceneBuilder& builder) {
  builder.step([](lw::Scene& s) {
    const laneway::CityGraph graph = laneway::loadCityGraph();
    laneway::addSun(s);
    laneway::CityLayout layout = laneway::buildCity(s, graph);
    const int target = graph.lot.targetBayForLevel(0);
    laneway::buildParkPlace(s, graph, target);
    laneway::buildParkPoints(*layout.parkPoints, graph, target);
  });
}

void BM_BuildCity(benchmark::State& state) {
  lw::Play play;
  play.world().registerScene("CityOnly", defineCityOnly);
  for (auto _ : state) play.world().loadSceneNow("CityOnly");
  int renderers = 0, objects = 0;
  play.world().forEachObject([&](lw::SceneObject& o) {
    ++objects;
    renderers += o.getComponent<lw::MeshRenderer>() != nullptr;
  });
  state.counters["objects"] = objects;
  state.counters["renderers"] = renderers;
}
BENCHMARK(BM_BuildCity)->Unit(benchmark::kMillisecond);

}  // namespace
