#pragma once
// A headless world with an in-memory preferences store, for the level, catalogue and car
// part tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/engine.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/garage/saved_records.h"

namespace laneway::testing {

struct StoreWorld : ::testing::Test {
  void frame(double seconds = 1.0 / 60) { engine.frame(seconds); }
  /// The plain text stored under a key, unscrambled.
  std::string unscrambled(const std::string& key) const { return saved::unscramble(prefs.getString(key)); }
  int money() const { return saved::money(); }
  void setMoney(int value) { saved::setMoney(value); }
  static constexpr const char* kMoneyKey = "875916245";

  lw::HeadlessEngine engine;  // its in-memory store is the current one
  lw::Prefs& prefs = engine.engine().prefs();
  lw::World& world = engine.world();
};

}  // namespace laneway::testing
