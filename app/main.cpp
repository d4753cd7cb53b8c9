// Laneway: the command line; picks the desktop or headless platform and runs the start scene.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/app/desktop_platform.h"
#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/cli/command_line.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "app/desktop_settings.h"
#include "app/runs.h"
#include "engine/app/recording.h"
#include "engine/platform/desktop_paths.h"
#include "game/gameplay/last_run.h"
#include "game/scenes/scenes.h"

namespace {

struct Options {
  bool headless = false;
  long long frames = -1;
  std::string dataDir;
  std::string assets;
  std::string screenshot;
  std::string scene = "Start";
  std::string script, record, replay;
  uint64_t seed = 0;
  bool seeded = false;
};

// A screenshot always draws offscreen, whatever display there is, so pictures repeat.
std::unique_ptr<lw::Platform> makePlatform(const Options& o, const lw::DesktopConfig& config,
                                           lw::DesktopPlatform*& desktop) {
  desktop = nullptr;
  // With a screenshot, --headless does not end here, because the picture needs OpenGL even when no
  // display is wanted.
  if (o.headless && o.screenshot.empty()) return std::make_unique<lw::HeadlessPlatform>();
  lw::DesktopSettings settings;
  if (!o.screenshot.empty()) {
    // Must be set before DesktopPlatform is made, since SDL picks its video driver when video
    // starts; the 1 replaces a value already in the environment.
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
  // Only borrowed: the returned unique_ptr owns the object, and later moves of that owner leave
  // the address unchanged.
  desktop = d.get();
  return d;
}

constexpr double kReplayTolerance = 0.01;  // m, how far a replayed body may end from the recorded one

// A replay starts from the store the run started from, copied to a throw-away folder, with the
// recorded seed and screen.
bool prepareReplay(Options& o, lw::EngineSettings& settings, lw::Recording& recording) {
  std::string error;
  auto read = lw::readRecording(o.replay, &error);
  if (!read) {
    lw::Log::line("Replay not played: " + error);
    return false;
  }
  recording = std::move(*read);
  // From here the recording wins over the command line: --data-dir, --seed and --scene are
  // replaced, because another store, seed or scene could lead to another end state.
  settings.dataDir = lw::throwAwayDataDir();
  if (!laneway::copyStore(lw::recordedStoreDir(o.replay), settings.dataDir)) return false;
  settings.seeded = true;
  settings.seed = recording.seed;
  settings.width = recording.width;
  settings.height = recording.height;
  o.scene = recording.scene;
  return true;
}

// A recorded run always has a seed, and keeps a copy of the store as it was at the start.
void prepareRecording(Options& o, lw::EngineSettings& settings, lw::Recording& recording) {
  if (!settings.seeded) {
    settings.seeded = true;
    settings.seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  recording.seed = settings.seed;
  recording.scene = o.scene;
  recording.width = settings.width;
  recording.height = settings.height;
  std::error_code ec;
  // copyStore skips missing files and removes none, so without this an earlier recording's -wal
  // could end up beside the new prefs.sqlite.
  std::filesystem::remove_all(lw::recordedStoreDir(o.record), ec);
  laneway::copyStore(settings.dataDir, lw::recordedStoreDir(o.record));
}

bool finishRecording(const Options& o, lw::Engine& engine, lw::Recording& recording) {
  // Set again because main may have fallen back to Start after prepareRecording stored the name
  // that was asked for.
  recording.scene = o.scene;
  recording.endState = laneway::endState(engine);
  std::string error;
  if (!lw::writeRecording(o.record, recording, &error)) {
    lw::Log::line("Recording not written: " + error);
    return false;
  }
  lw::Log::line("Recorded " + std::to_string(lw::frameCount(recording)) + " frames to " + o.record);
  return true;
}

int finishReplay(const Options& o, lw::Engine& engine, const lw::Recording& recording, const lw::ReplayPlatform& replayer) {
  if (!replayer.sound()) {
    lw::Log::line("Replay " + o.replay + ": a frame's input could not be read; the run did not play as recorded");
    return EXIT_FAILURE;
  }
  const auto differences = lw::compareEndStates(recording.endState, laneway::endState(engine), kReplayTolerance);
  for (const std::string& d : differences) lw::Log::line("Replay differs: " + d);
  lw::Log::line("Replay " + o.replay + (differences.empty() ? " reached the recorded end" : " did not reach the recorded end"));
  return differences.empty() ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

// Sets up a run in an order that matters: options, then the replay or recording values that change
// the engine settings, then the platform, the engine and its scenes. The exit code is 2 when a
// replay cannot be prepared, and EXIT_FAILURE when a recording, replay or picture fails at the
// end.
int main(int argc, char** argv) {
  Options o;
  lw::CommandLine cli{"Laneway: a car-driving game", "laneway"};
  cli.versionFlag("--version", std::string("laneway ") + LANEWAY_VERSION, "Print the version and exit");
  cli.flag("--headless", o.headless, "Run with no window and no sound card, at a fixed frame time");
  cli.option("--frames", o.frames, "Stop after this many frames");
  cli.option("--data-dir", o.dataDir, "Folder of the saved game and the log");
  cli.option("--assets", o.assets, "Folder of the game's assets");
  cli.option("--screenshot", o.screenshot, "Draw offscreen and write the last frame to this PNG");
  // Kept so that given() can tell --seed 0 from no seed at all, as both leave o.seed at 0.
  auto& seedOption = cli.option("--seed", o.seed, "Seed of the random source (a repeatable run)");
  cli.option("--scene", o.scene, "Start in this scene instead of the start scene (e.g. TestDrive)");
  cli.option("--script", o.script, "Play this JSON script of steps headless and exit (non-zero: a step failed)");
  auto& recordOption = cli.option("--record", o.record, "Write every frame's input, the seed and the end state to this file");
  cli.option("--replay", o.replay, "Play a recorded run again on a copy of its store and compare the end")
      .excludes(recordOption);
  if (std::optional<int> exitCode = cli.parse(argc, argv)) return *exitCode;
  o.seeded = seedOption.given();

  // An installed game finds its assets beside its binary; the build folder's layout (and
  // $LANEWAY_ASSETS) still work where there is none.
  if (!o.assets.empty())
    lw::Resources::setRoot(o.assets);
  else if (!std::getenv("LANEWAY_ASSETS"))
    if (std::string installed = lw::installedAssetsDir(); !installed.empty()) lw::Resources::setRoot(installed);
  // A script run returns here, before the settings file is read. Without --seed it uses 1, so two
  // unseeded runs share a seed.
  if (!o.script.empty())
    return laneway::runScriptFile({o.script, o.dataDir, o.seeded ? o.seed : 1, o.scene, o.record, o.screenshot});

  lw::EngineSettings settings;
  settings.dataDir = o.dataDir.empty() ? lw::desktopDataDir() : o.dataDir;
  settings.seeded = o.seeded;
  settings.seed = o.seed;
  settings.logLimits = {3, 4u << 20};  // the last three runs' logs kept, 4 MiB each at most
  // A window plays through the system's sound output; headless runs and pictures stay silent.
  settings.audio = o.headless || !o.screenshot.empty() ? lw::AudioKind::Silent : lw::AudioKind::Default;

  lw::Recording recording;
  if (!o.replay.empty() && !prepareReplay(o, settings, recording)) return 2;
  // Comes after the settings are filled in, since it stores their seed and screen, and before the
  // engine exists, so that the copied store is the one the run starts from.
  if (!o.record.empty()) prepareRecording(o, settings, recording);

  // Read before the platform is made, which needs the window placement; problems wait in the
  // struct until applyDesktopSettings logs them.
  laneway::DesktopSettingsFile desktopSettings = laneway::readDesktopSettings();
  settings.audioOutput = desktopSettings.config.audioDevice;
  lw::DesktopPlatform* desktop = nullptr;
  std::unique_ptr<lw::Platform> platform = makePlatform(o, desktopSettings.config, desktop);
  lw::ReplayPlatform* replayer = nullptr;
  if (!o.record.empty()) platform = std::make_unique<lw::RecordingPlatform>(std::move(platform), recording);
  if (!o.replay.empty()) {
    // With a desktop platform the replayer takes it over; without one it gets null, and the
    // assignment below destroys the headless platform.
    auto r = std::make_unique<lw::ReplayPlatform>(recording, desktop ? std::move(platform) : nullptr);
    replayer = r.get();
    platform = std::move(r);
  }
  // The engine takes the platform over here, so desktop and replayer are usable only while it
  // lives.
  lw::Engine engine(settings, std::move(platform));
  lw::Log::line("Assets: " + lw::Resources::root());
  laneway::applyDesktopSettings(desktopSettings);
  engine.addSystem(std::make_unique<lw::RenderSystem>(desktop ? &desktop->renderer() : nullptr));
  laneway::StartOptions start;  // a window has the desktop's advertising, push and share services
  if (desktop && o.screenshot.empty() && !replayer)
    start.platform = lw::PlatformSettings{desktopSettings.config.advertisementsOff, desktopSettings.config.pushApplicationId};
  laneway::registerScenes(engine.world(), start);
  // Can be tested only once registerScenes has filled the world. The name is changed in o so that
  // finishRecording stores the scene really played.
  if (!engine.world().hasScene(o.scene)) {
    lw::Log::line("No scene named " + o.scene + "; starting the start scene");
    o.scene = "Start";
  }
  engine.world().loadSceneNow(o.scene);
  // The default of -1 sets no limit, so a picture with no count is taken after one frame; with
  // --frames 120 the count stays and the last of the 120 is written.
  if (!o.screenshot.empty() && o.frames <= 0) o.frames = 1;
  // A replay passes -1 whatever --frames says, because stopping short of the recorded frames would
  // compare the wrong moment.
  engine.run(replayer ? -1 : o.frames);
  // Done before the returns below, so a recording that cannot be written does not cost the player
  // the new placement and keys.
  if (desktop && o.screenshot.empty() && !replayer) laneway::rememberDesktopSettings(desktopSettings, desktop->window());
  if (!o.record.empty() && !finishRecording(o, engine, recording)) return EXIT_FAILURE;
  if (replayer) return finishReplay(o, engine, recording, *replayer);
  if (!o.screenshot.empty()) {
    // Null here means the offscreen platform did not open and makePlatform fell back to headless,
    // so there is no frame to write.
    if (!desktop) {
      lw::Log::line("Screenshot " + o.screenshot + " not written: nothing could be drawn");
      return EXIT_FAILURE;
    }
    if (!desktop->renderer().writePng(o.screenshot)) return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
