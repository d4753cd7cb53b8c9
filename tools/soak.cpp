// A soak: the game played at random, headless, for a while, as a restless player would: press
// whatever button is shown, hold and tap the driving keys, drag the screen, let time run,
// switch scenes now and then. It reports the memory after a warm-up and at the end; a
// sanitizer build turns any fault into a failure. scripts/soak runs it for ten minutes.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/app/play.h"
#include "engine/core/log.h"
#include "engine/ui/controls.h"
#include "game/scenes/scenes.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const lw::Key kKeys[] = {lw::Key::W, lw::Key::S, lw::Key::A, lw::Key::D, lw::Key::Space, lw::Key::LeftShift,
                         lw::Key::LeftControl, lw::Key::Escape, lw::Key::Return, lw::Key::Tab, lw::Key::Q, lw::Key::E};
const char* const kScenes[] = {"Start", "Garage", "Scene", "TestDrive", "CityDrive", "HighwayDrive"};

long residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The names of the buttons a player could click now.
std::vector<std::string> shownButtons(lw::Play& play) {
  std::vector<std::string> names;
  std::function<void(lw::SceneObject&)> visit = [&](lw::SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    if (auto* b = o.getComponent<lw::Button>(); b && b->interactable) names.push_back(o.name);
    for (auto& c : o.children()) visit(*c);
  };
  for (lw::Scene* s : {&play.world().activeScene(), &play.world().persistentScene()})
    for (auto& root : s->roots()) visit(*root);
  return names;
}

struct Soak {
  lw::Play& play;
  std::mt19937 random;
  long actions = 0, presses = 0, switches = 0;

  int pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

  void act() {
    ++actions;
    const int what = pick(100);
    if (what < 35) {
      auto buttons = shownButtons(play);
      if (!buttons.empty() && play.press(buttons[static_cast<size_t>(pick(static_cast<int>(buttons.size())))])) ++presses;
    } else if (what < 60) {
      const lw::Key k = kKeys[pick(std::size(kKeys))];
      pick(2) ? play.holdKey(k) : play.releaseKey(k);
    } else if (what < 70) {
      play.tapKey(kKeys[pick(std::size(kKeys))]);
    } else if (what < 78) {
      const lw::vec2 from(pick(1920), pick(1080)), to(pick(1920), pick(1080));
      play.drag(from, to, 1 + pick(20), 50);
    } else if (what < 80) {
      const char* scene = kScenes[pick(std::size(kScenes))];
      if (play.world().hasScene(scene)) play.boot(scene), ++switches;
    }
    play.frames(1 + pick(90));
  }
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Plays the game at random for a while and reports its memory"};
  double seconds = 600, warmup = 60;
  unsigned seed = 1;
  cli.add_option("--seconds", seconds, "Wall-clock seconds to play");
  cli.add_option("--warmup", warmup, "Seconds before the memory baseline is taken");
  cli.add_option("--seed", seed, "Seed of the random player");
  CLI11_PARSE(cli, argc, argv);

  lw::Log::setQuiet(true);
  const fs::path data = fs::temp_directory_path() / ("laneway-soak-" + std::to_string(::getpid()));
  lw::PlaySettings settings;
  settings.seed = seed;
  settings.dataDir = data.string();
  long baseline = 0, peak = 0;
  lw::Play play(settings);
  Soak soak{play, std::mt19937(seed)};
  laneway::registerScenes(soak.play.world());
  soak.play.boot("Start");
  const auto start = Clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  while (elapsed() < seconds) {
    soak.act();
    if (elapsed() >= warmup && baseline == 0) baseline = residentKilobytes();
    if (baseline) peak = std::max(peak, residentKilobytes());
  }
  const double growth = baseline ? 100.0 * static_cast<double>(peak - baseline) / static_cast<double>(baseline) : 0;
  std::printf("soak: %.0f s, %ld actions, %ld buttons pressed, %ld scene switches; memory %ld kB after warm-up, "
              "%ld kB at most (%+.1f%%)\n",
              elapsed(), soak.actions, soak.presses, soak.switches, baseline, peak, growth);
  std::error_code ec;
  fs::remove_all(data, ec);
  return growth < 5.0 ? 0 : 1;
}
