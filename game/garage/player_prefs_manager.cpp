/*
 * Keeps the player's money and active car id in the preferences store and announces money changes
 * through one shared listeners object. Money is stored as scrambled decimal text, which money()
 * unscrambles, parses and brings into the range from 0 to the largest int. The same listeners
 * object supplies the first garage car, which ActiveCarId saves when the store names none.
 */
#include "game/garage/player_prefs_manager.h"

#include <charconv>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/single_instance.h"
#include "game/garage/encryption.h"
#include "game/garage/saved_records.h"

namespace laneway {

const std::string PlayerPrefsManager::MONEY_KEY = "875916245";
const std::string PlayerPrefsManager::ACTIVE_CAR_KEY = "ActiveCarID";

void PlayerPrefsListeners::awake() {
  if (lw::claimInstance(instance, *this)) lw::World::current().keepAcrossLoads(sceneObject());
}

void PlayerPrefsListeners::onDestroy() { lw::releaseInstance(instance, *this); }

void PlayerPrefsManager::tellMoneyChanged() {
  if (PlayerPrefsListeners::instance) PlayerPrefsListeners::instance->moneyChanged.invoke();
}

int PlayerPrefsManager::money() {
  auto& store = lw::Prefs::current();
  if (!store.hasKey(MONEY_KEY)) return 0;
  const std::string stored = store.getString(MONEY_KEY);
  const std::string plain = Encryption::Decrypt(stored);
  int64_t value = 0;
  const char* end = plain.data() + plain.size();
  auto [ptr, ec] = std::from_chars(plain.data(), end, value);
  // An overflowing number still counts as whole, since from_chars consumes all its digits: "12abc"
  // stops early and fails, while "99999999999999999999" passes and is capped below.
  const bool whole = !plain.empty() && ptr == end && (ec == std::errc() || ec == std::errc::result_out_of_range);
  // The game never saves less than 0 (a purchase needs the price in hand), so negative money
  // is damage like any other text that is no amount: it reads as 0 and the text is kept.
  const bool negative = whole && plain.front() == '-';
  // The sign is tested before the range, so a huge negative number gives 0 and not the upper
  // limit.
  if (!whole || negative) {
    if (saved::firstReport(MONEY_KEY, stored))
      lw::Log::write("Saved money under \"", MONEY_KEY, "\" is ", negative ? "negative" : "not a whole number", " (\"",
                     plain, "\"); reading 0 until money is next saved");
    return 0;
  }
  constexpr int64_t hi = std::numeric_limits<int>::max();
  if (ec == std::errc::result_out_of_range || value > hi) {
    if (saved::firstReport(MONEY_KEY, stored))
      lw::Log::write("Saved money under \"", MONEY_KEY, "\" is out of range (\"", plain, "\"); reading ", hi);
    return static_cast<int>(hi);
  }
  return static_cast<int>(value);
}

bool PlayerPrefsManager::setMoney(int value) {
  const bool saved = lw::Prefs::current().setString(MONEY_KEY, Encryption::Encrypt(std::to_string(value)));
  // Inside a transaction this runs before the commit; saved::together tells the listeners again
  // after a rollback.
  if (saved) tellMoneyChanged();
  return saved;
}

std::string PlayerPrefsManager::ActiveCarId() {
  auto& store = lw::Prefs::current();
  if (store.hasKey(ACTIVE_CAR_KEY)) return store.getString(ACTIVE_CAR_KEY);
  PlayerPrefsListeners* listeners = PlayerPrefsListeners::instance.get();
  if (!listeners || !listeners->firstGarageCarId) return "";
  const std::optional<std::string> first = listeners->firstGarageCarId();
  if (!first) return "";
  // The id is returned even if this write is not taken; the next call then finds no key and tries
  // again.
  store.setString(ACTIVE_CAR_KEY, *first);
  return *first;
}

bool PlayerPrefsManager::setActiveCarId(const std::string& value) {
  return lw::Prefs::current().setString(ACTIVE_CAR_KEY, value);
}

}  // namespace laneway
