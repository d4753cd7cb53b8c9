// Laneway: the command line; picks the desktop or headless platform and runs the start scene.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <memory>

#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "game/scenes/scenes.h"

namespace {

struct Options {
  bool headless = false;
  long long frames = -1;
  std::string dataDir;
  std::string assets;
  std::string screenshot;
  uint64_t seed = 0;
  bool seeded = false;
};

std::unique_ptr<lw::Platform> makePlatform(const Options& o) {
  if (o.headless) return std::make_unique<lw::HeadlessPlatform>();
  return std::make_unique<lw::HeadlessPlatform>();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App cli{"Laneway: a car-driving game"};
  cli.add_flag("--headless", o.headless, "Run with no window and no sound card, at a fixed frame time");
  cli.add_option("--frames", o.frames, "Stop after this many frames");
  cli.add_option("--data-dir", o.dataDir, "Folder of the saved game and the log");
  cli.add_option("--assets", o.assets, "Folder of the game's assets");
  cli.add_option("--screenshot", o.screenshot, "Draw offscreen and write the last frame to this PNG");
  auto* seedOption = cli.add_option("--seed", o.seed, "Seed of the random source (a repeatable run)");
  CLI11_PARSE(cli, argc, argv);
  o.seeded = seedOption->count() > 0;

  if (!o.assets.empty()) lw::Resources::setRoot(o.assets);
  lw::EngineSettings settings;
  settings.dataDir = o.dataDir.empty() ? lw::defaultDataDir() : o.dataDir;
  settings.seeded = o.seeded;
  settings.seed = o.seed;

  lw::Engine engine(settings, makePlatform(o));
  laneway::registerScenes(engine.world());
  engine.world().loadSceneNow("Start");
  engine.run(o.frames);
  return EXIT_SUCCESS;
}
