// Any bytes as the store file, opened through the game's own store and then used for one
// purchase: opening never fails (a damaged or foreign file is set aside for a fresh store),
// and the purchase keeps money and records consistent whatever it answers: bought and paid,
// or neither, also after the store is opened again.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "game/garage/parts.h"
#include "game/garage/player_prefs_manager.h"

namespace {

namespace fs = std::filesystem;

void require(bool condition) {
  if (!condition) std::abort();
}

// One folder per fuzzing process, emptied before each input (a set-aside file lands there too).
const fs::path& folder() {
  static const fs::path dir = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("lw_fuzz_store_" + std::to_string(::getpid()));
  }();
  return dir;
}

// The item bought: a part the shipped garage sells, under its real key.
laneway::Brake item() {
  laneway::Brake brake;
  brake.id = "pico-brake-2";
  brake.price = 2500;
  return brake;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (lw::Log::setQuiet(true), true);
  (void)quiet;
  std::error_code ec;
  fs::remove_all(folder(), ec);
  fs::create_directories(folder());
  const std::string path = (folder() / "prefs.sqlite").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  int moneyAfter = 0;
  bool ownedAfter = false;
  {
    lw::Prefs store(path, {.busyTimeoutMs = 0});
    lw::Prefs::setCurrent(&store);
    const laneway::Brake brake = item();
    const int moneyBefore = laneway::PlayerPrefsManager::money();
    const bool ownedBefore = brake.purchased();
    require(moneyBefore >= 0);
    const laneway::PurchaseResult result = brake.Buy();
    moneyAfter = laneway::PlayerPrefsManager::money();
    ownedAfter = brake.purchased();
    switch (result) {
      case laneway::PurchaseResult::PurchaseSuccessful:
        require(!ownedBefore && ownedAfter && moneyBefore >= brake.price && moneyAfter == moneyBefore - brake.price);
        break;
      case laneway::PurchaseResult::AlreadyPurchased:
        require(ownedBefore && ownedAfter && moneyAfter == moneyBefore);
        break;
      case laneway::PurchaseResult::DeficientMoney:
        require(!ownedBefore && !ownedAfter && moneyBefore < brake.price && moneyAfter == moneyBefore);
        break;
      case laneway::PurchaseResult::SaveFailed:
      case laneway::PurchaseResult::ProductNotFound:
        require(ownedAfter == ownedBefore && moneyAfter == moneyBefore);
        break;
    }
    lw::Prefs::setCurrent(nullptr);
  }
  // What a restart finds is what the purchase answered.
  lw::Prefs reopened(path);
  lw::Prefs::setCurrent(&reopened);
  require(laneway::PlayerPrefsManager::money() == moneyAfter && item().purchased() == ownedAfter);
  lw::Prefs::setCurrent(nullptr);
  return 0;
}
