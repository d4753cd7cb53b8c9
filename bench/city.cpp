// Cost of building the gameplay worlds: the city (reading the road graph, every mesh and
// collider of the roads, blocks and lot, the park place and the parked cars' points) and the
// highway section (both layouts), each with waking its scene.
//   build/bench/bench_city
#include <benchmark/benchmark.h>

#include "engine/app/play.h"
#include "engine/render/components.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/highway_scene.h"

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
  // The first frame builds the physics bodies of every collider: part of the scene's cost.
  for (auto _ : state) {
    play.world().loadSceneNow("CityOnly");
    play.frames(1);
  }
  int renderers = 0, objects = 0;
  play.world().forEachObject([&](lw::SceneObject& o) {
    ++objects;
    renderers += o.getComponent<lw::MeshRenderer>() != nullptr;
  });
  state.counters["objects"] = objects;
  state.counters["renderers"] = renderers;
}
BENCHMARK(BM_BuildCity)->Unit(benchmark::kMillisecond);

void BM_BuildHighway(benchmark::State& state) {
  const auto kind = state.range(0) ? laneway::HighwayKind::TwoWay : laneway::HighwayKind::OneWay;
  lw::Play play;
  play.world().registerScene("HighwayOnly", [kind](lw::SceneBuilder& b) {
    b.step([kind](lw::Scene& s) {
      laneway::addSun(s);
      laneway::buildHighway(s, kind);
    });
  });
  for (auto _ : state) {
    play.world().loadSceneNow("HighwayOnly");
    play.frames(1);
  }
}
BENCHMARK(BM_BuildHighway)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
