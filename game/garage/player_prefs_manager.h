#pragma once
// The player's money and active car in the preferences store. Nothing is cached: every read
// goes to the store and every write goes straight to it.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/controls.h"

namespace laneway {

class PlayerPrefsManager {
 public:
  /// The key of the money record: exactly this digit string.
  static const std::string MONEY_KEY;
  /// The key of the active car's id (plain text).
  static const std::string ACTIVE_CAR_KEY;

  /// The player's money: 0 when none is saved. A record that does not unscramble to a whole
  /// number, or to a negative one (the game never saves one), reads as 0 and is logged by key
  /// once; it stays in the store until the next write. A number beyond what an int holds
  /// reads as the largest int (and is logged).
  static int money();
  /// Saves the money scrambled, then tells the listeners (PlayerPrefsListeners). Answers
  /// whether the store took it; the listeners are told only then.
  static bool setMoney(int value);

  /// The active car's id. When none is saved and the listeners know the garage's first car,
  /// that car is saved and returned; with no garage, "" is returned and nothing is written.
  static std::string ActiveCarId();
  static bool setActiveCarId(const std::string& value);

  /// Tells the listeners that the money may have changed (after a rolled-back write too).
  static void tellMoneyChanged();
};

/// What the parts above the store learn from it and tell it: one per run, made by the start-up
/// and kept across scene loads. Without one (tools, store tests) nobody is told and no garage
/// is known.
class PlayerPrefsListeners : public lw::Behaviour<PlayerPrefsListeners> {
 public:
  static inline lw::Ref<PlayerPrefsListeners> instance;
  /// After every money write (the menu's and the showroom's money lines listen while they exist).
  lw::Event<> moneyChanged;
  /// The `carId` of the garage's first car, or none (an empty garage).
  std::function<std::optional<std::string>()> firstGarageCarId;

  void awake() override;
  void onDestroy() override;
};

}  // namespace laneway
