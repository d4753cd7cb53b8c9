// The city's static batch: flat ground surfaces stay out of the shadow map (they shadow only
// what lies under them, and would fill the map), anything standing up still casts.
#include "game/scenes/city_batch.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/engine.h"
#include "engine/render/components.h"

namespace laneway {
namespace {

TEST(CityBatch, FlatGroundCastsNoShadowWhatStandsUpDoes) {
  lw::HeadlessEngine engine;
  lw::SceneObject& root = engine.world().createObject("Map");
  StaticBatch batch(60);
  auto surface = [](const char* name) { return lw::Material::make(lw::vec4(0.5f, 0.5f, 0.5f, 1), name); };
  struct Case {
    const char* name;
    void (*shape)(std::vector<lw::vec3>&);
    bool casts;
  };
  const Case cases[] = {
      {"Road", [](std::vector<lw::vec3>& t) { shapes::groundRect(t, {0, 0}, {10, 40}, 0); }, false},
      {"Sidewalk", [](std::vector<lw::vec3>& t) { shapes::groundRect(t, {12, 0}, {16, 40}, 0.15f); }, false},
      {"Kerb", [](std::vector<lw::vec3>& t) { shapes::box(t, {10, 0, 0}, {12, 0.15f, 40}); }, true},
      {"Deck", [](std::vector<lw::vec3>& t) { shapes::groundRect(t, {20, 0}, {30, 10}, 4); }, true},
  };
  for (const Case& c : cases) c.shape(batch.at(surface(c.name), {5, 5}));
  ASSERT_EQ(batch.emit(root, "Cell"), 4);
  for (const Case& c : cases) {
    lw::SceneObject* part = root.find(std::string("Cell 0,0/") + c.name);
    ASSERT_TRUE(part) << c.name;
    EXPECT_EQ(part->getComponent<lw::MeshRenderer>()->castShadows, c.casts) << c.name;
  }
}

}  // namespace
}  // namespace laneway
