#pragma once
// A headless world with an in-memory preferences store, for the level, catalogue and car
// part tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/garage/saved_records.h"

namespace laneway::testing {

struct StoreWorld : ::testing::Test {
  StoreWorld() {
    lw::Time::reset();
    lw::Prefs::setCurrent(&prefs);
  }
  ~StoreWorld() override { lw::Prefs::setCurrent(nullptr); }

  void frame(double seconds = 1.0 / 60) {
    lw::Time::beginFrame(seconds, lw::Time::realtimeSinceStartup() + seconds);
    world.startPending();
    world.update();
    world.resumeSequences();
    world.resumeEndOfFrame();
    world.flushDestroyed();
    world.advanceLoading();
  }
  /// The plain text stored under a key, unscrambled.
  std::string unscrambled(const std::string& key) const { return saved::unscramble(prefs.getString(key)); }
  int money() const { return saved::money(); }
  void setMoney(int value) { saved::setMoney(value); }
  static constexpr const char* kMoneyKey = "875916245";

  lw::Prefs prefs{""};
  lw::World world;
};

}  // namespace laneway::testing
