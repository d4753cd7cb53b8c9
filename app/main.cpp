// Laneway: the command line; picks the desktop or headless platform and runs the start scene.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <memory>

#include "engine/app/desktop_platform.h"
#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "app/desktop_settings.h"
#include "engine/platform/desktop_paths.h"
#include "game/scenes/scenes.h"

namespace {

struct Options {
  bool headless = false;
  long long frames = -1;
  std::string dataDir;
  std::string assets;
  std::string screenshot;
  std::string scene = "Start";
  uint64_t seed = 0;
  bool seeded = false;
};

// A screenshot always draws offscreen, whatever display there is, so pictures repeat.
std::unique_ptr<lw::Platform> makePlatform(const Options& o, const lw::DesktopConfig& config,
                                           lw::DesktopPlatform*& desktop) {
  desktop = nullptr;
  if (o.headless && o.screenshot.empty()) return std::make_unique<lw::HeadlessPlatform>();
  lw::DesktopSettings settings;
  if (!o.screenshot.empty()) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  } else {  // the window opens where the player left it; pictures keep the fixed size
    settings.window.width = config.window.width;
    settings.window.height = config.window.height;
    settings.window.x = config.window.x;
    settings.window.y = config.window.y;
    settings.window.fullscreen = config.window.fullscreen;
  }
  auto d = std::make_unique<lw::DesktopPlatform>(settings);
  if (!d->ok()) {
    lw::Log::line("No window with OpenGL could be opened; running headless");
    return std::make_unique<lw::HeadlessPlatform>();
  }
  desktop = d.get();
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App cli{"Laneway: a car-driving game", "laneway"};
  cli.set_version_flag("--version", std::string("laneway ") + LANEWAY_VERSION, "Print the version and exit");
  cli.add_flag("--headless", o.headless, "Run with no window and no sound card, at a fixed frame time");
  cli.add_option("--frames", o.frames, "Stop after this many frames");
  cli.add_option("--data-dir", o.dataDir, "Folder of the saved game and the log");
  cli.add_option("--assets", o.assets, "Folder of the game's assets");
  cli.add_option("--screenshot", o.screenshot, "Draw offscreen and write the last frame to this PNG");
  auto* seedOption = cli.add_option("--seed", o.seed, "Seed of the random source (a repeatable run)");
  cli.add_option("--scene", o.scene, "Start in this scene instead of the start scene (e.g. TestDrive)");
  CLI11_PARSE(cli, argc, argv);
  o.seeded = seedOption->count() > 0;

  // An installed game finds its assets beside its binary; the build folder's layout (and
  // $LANEWAY_ASSETS) still work where there is none.
  if (!o.assets.empty())
    lw::Resources::setRoot(o.assets);
  else if (!std::getenv("LANEWAY_ASSETS"))
    if (std::string installed = lw::installedAssetsDir(); !installed.empty()) lw::Resources::setRoot(installed);
  lw::EngineSettings settings;
  settings.dataDir = o.dataDir.empty() ? lw::desktopDataDir() : o.dataDir;
  settings.seeded = o.seeded;
  settings.seed = o.seed;
  settings.logLimits = {3, 4u << 20};  // the last three runs' logs kept, 4 MiB each at most
  // A window plays through the system's sound output; headless runs and pictures stay silent.
  settings.audio = o.headless || !o.screenshot.empty() ? lw::AudioKind::Silent : lw::AudioKind::Default;

  laneway::DesktopSettingsFile desktopSettings = laneway::readDesktopSettings();
  settings.audioOutput = desktopSettings.config.audioDevice;
  lw::DesktopPlatform* desktop = nullptr;
  lw::Engine engine(settings, makePlatform(o, desktopSettings.config, desktop));
  lw::Log::line("Assets: " + lw::Resources::root());
  laneway::applyDesktopSettings(desktopSettings);
  engine.addSystem(std::make_unique<lw::RenderSystem>(desktop ? &desktop->renderer() : nullptr));
  laneway::registerScenes(engine.world());
  if (!engine.world().hasScene(o.scene)) {
    lw::Log::line("No scene named " + o.scene + "; starting the start scene");
    o.scene = "Start";
  }
  engine.world().loadSceneNow(o.scene);
  if (!o.screenshot.empty() && o.frames <= 0) o.frames = 1;
  engine.run(o.frames);
  if (desktop && o.screenshot.empty()) laneway::rememberDesktopSettings(desktopSettings, desktop->window());
  if (!o.screenshot.empty()) {
    if (!desktop) {
      lw::Log::line("Screenshot " + o.screenshot + " not written: nothing could be drawn");
      return EXIT_FAILURE;
    }
    if (!desktop->renderer().writePng(o.screenshot)) return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
