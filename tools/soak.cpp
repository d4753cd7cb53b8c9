// A soak: the game played at random, headless, for a while, as a restless player would: press
// whatever button is shown, hold and tap the driving keys, drag the screen, let time run,
// switch scenes now and then. It reports the heap the game holds after a warm-up and at the
// end; a sanitizer build turns any fault into a failure. scripts/soak runs it for ten minutes.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "engine/core/sanitizer.h"
#if LANEWAY_ADDRESS_SANITIZED
// The sanitizer runtime's count of live heap bytes (its header ships with clang only).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "engine/app/play.h"
#include "engine/cli/command_line.h"
#include "engine/core/log.h"
#include "engine/ui/controls.h"
#include "game/scenes/scenes.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kMenuSettleFrames = 30;

const lw::Key kKeys[] = {lw::Key::W, lw::Key::S, lw::Key::A, lw::Key::D, lw::Key::Space, lw::Key::LeftShift,
                         lw::Key::LeftControl, lw::Key::Escape, lw::Key::Return, lw::Key::Tab, lw::Key::Q, lw::Key::E};
// The menu comes second: the soak weighs the heap each time it has just loaded it.
const char* const kScenes[] = {"Start", "Garage", "Scene", "TestDrive", "CityDrive", "HighwayDrive"};

// The bytes the game holds on the heap now: a leak shows here even while the allocator keeps
// freed pages (the sanitizers' quarantine, fragmentation), which the resident size counts.
long liveHeapKilobytes() {
#if LANEWAY_ADDRESS_SANITIZED
  return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#endif
}

long residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long medianOf(std::vector<long>::const_iterator from, std::vector<long>::const_iterator to) {
  std::vector<long> values(from, to);
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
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
  std::set<std::string> scenesBooted;

  // Heap samples of the menu just loaded, a state the game returns to alike, so that what a
  // leak keeps shows as a rise across them (the peaks differ with what the scenes did).
  std::vector<long> freshMenuHeap;
  bool warmedUp = false;

  void boot(const char* scene) {
    play.boot(scene);
    ++switches;
    scenesBooted.insert(scene);
    if (warmedUp && std::string_view(scene) == kScenes[1]) {
      play.frames(kMenuSettleFrames);
      freshMenuHeap.push_back(liveHeapKilobytes());
    }
  }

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
      if (play.world().hasScene(scene)) boot(scene);
    }
    play.frames(1 + pick(90));
  }
};

}  // namespace

int main(int argc, char** argv) {
  lw::CommandLine cli{"Plays the game at random for a while and reports its memory"};
  double seconds = 600, warmup = 60;
  unsigned seed = 1;
  cli.option("--seconds", seconds, "Wall-clock seconds to play");
  cli.option("--warmup", warmup, "Least seconds before the memory baseline is taken");
  cli.option("--seed", seed, "Seed of the random player");
  if (std::optional<int> exitCode = cli.parse(argc, argv)) return *exitCode;

  lw::Log::setQuiet(true);
  const fs::path data = fs::temp_directory_path() / ("laneway-soak-" + std::to_string(::getpid()));
  lw::PlaySettings settings;
  settings.seed = seed;
  settings.dataDir = data.string();
  // The warm-up lasts until every scene has been booted once; after it, the heap of the menu
  // just loaded must not grow (the median of the last third of its samples against the first
  // third's). The peaks are reported too. A line a minute shows the trend.
  long warmupPeak = 0, peak = 0, residentPeak = 0;
  lw::Play play(settings);
  Soak soak{play, std::mt19937(seed)};
  laneway::registerScenes(soak.play.world());
  soak.play.boot("Start");
  const auto start = Clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  auto bootedAll = [&] {
    return std::all_of(std::begin(kScenes), std::end(kScenes), [&](const char* n) { return soak.scenesBooted.count(n) > 0; });
  };
  double nextReport = 60, warmedAt = 0;
  while (elapsed() < seconds) {
    soak.act();
    if (!warmedAt && elapsed() >= warmup && bootedAll()) warmedAt = elapsed(), soak.warmedUp = true;
    const long heap = liveHeapKilobytes();
    long& most = warmedAt ? peak : warmupPeak;
    most = std::max(most, heap);
    residentPeak = std::max(residentPeak, residentKilobytes());
    if (elapsed() >= nextReport) {
      std::printf("soak: %4.0f s, heap %ld kB now, %ld kB at most after warm-up, %zu menu samples; %ld kB resident at "
                  "most\n", elapsed(), heap, peak, soak.freshMenuHeap.size(), residentPeak);
      std::fflush(stdout);
      nextReport += 60;
    }
  }
  const auto& menu = soak.freshMenuHeap;
  const std::size_t third = menu.size() / 3;
  const long first = third ? medianOf(menu.begin(), menu.begin() + third) : 0;
  const long last = third ? medianOf(menu.end() - third, menu.end()) : 0;
  const double growth = first ? 100.0 * static_cast<double>(last - first) / static_cast<double>(first) : 0;
  std::printf("soak: %.0f s, %ld actions, %ld buttons pressed, %ld scene switches; warm-up %.0f s; heap of the menu "
              "just loaded %ld kB, then %ld kB (%+.1f%%, %zu samples); heap at most %ld kB in the warm-up, %ld kB "
              "after it; %ld kB resident at most\n",
              elapsed(), soak.actions, soak.presses, soak.switches, warmedAt, first, last, growth, menu.size(),
              warmupPeak, peak, residentPeak);
  std::error_code ec;
  fs::remove_all(data, ec);
  return third && growth < 5.0 ? 0 : 1;
}
