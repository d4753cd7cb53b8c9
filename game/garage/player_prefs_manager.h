#pragma once
// The player's money and active car in the preferences store. Nothing is cached: every read
// goes to the store and every write goes straight to it.
#include <functional>
#include <optional>
#include <string>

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
  /// Saves the money scrambled, then tells the money display (if one is listening). Answers
  /// whether the store took it; the display is told only then.
  static bool setMoney(int value);

  /// The active car's id. When none is saved and a garage is listening, the garage's first car
  /// is saved and returned; with no garage, "" is returned and nothing is written.
  static std::string ActiveCarId();
  static bool setActiveCarId(const std::string& value);

  /// Seams for the parts that sit above the store, set while they exist and cleared after.
  struct Hooks {
    /// The `carId` of the garage's first car, or none (an empty garage).
    std::function<std::optional<std::string>()> firstGarageCarId;
    /// Called after every money write (the menu's money line).
    std::function<void()> moneyChanged;
  };
  static Hooks& hooks();
};

}  // namespace laneway
