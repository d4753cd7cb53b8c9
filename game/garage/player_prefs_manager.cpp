#include "game/garage/player_prefs_manager.h"

#include <charconv>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "game/garage/encryption.h"

namespace laneway {

const std::string PlayerPrefsManager::MONEY_KEY = "875916245";
const std::string PlayerPrefsManager::ACTIVE_CAR_KEY = "ActiveCarID";

PlayerPrefsManager::Hooks& PlayerPrefsManager::hooks() {
  static Hooks h;
  return h;
}

int PlayerPrefsManager::money() {
  auto& store = lw::Prefs::current();
  if (!store.hasKey(MONEY_KEY)) return 0;
  const std::string plain = Encryption::Decrypt(store.getString(MONEY_KEY));
  int64_t value = 0;
  const char* end = plain.data() + plain.size();
  auto [ptr, ec] = std::from_chars(plain.data(), end, value);
  if (plain.empty() || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    lw::Log::write("Saved money under \"", MONEY_KEY, "\" is not a whole number (\"", plain,
                   "\"); reading 0 until money is next saved");
    return 0;
  }
  constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  if (ec == std::errc::result_out_of_range || value < lo || value > hi) {
    const bool negative = plain.front() == '-';
    lw::Log::write("Saved money under \"", MONEY_KEY, "\" is out of range (\"", plain, "\"); reading ",
                   negative ? lo : hi);
    return static_cast<int>(negative ? lo : hi);
  }
  return static_cast<int>(value);
}

void PlayerPrefsManager::setMoney(int value) {
  lw::Prefs::current().setString(MONEY_KEY, Encryption::Encrypt(std::to_string(value)));
  if (hooks().moneyChanged) hooks().moneyChanged();
}

std::string PlayerPrefsManager::ActiveCarId() {
  auto& store = lw::Prefs::current();
  if (store.hasKey(ACTIVE_CAR_KEY)) return store.getString(ACTIVE_CAR_KEY);
  if (!hooks().firstGarageCarId) return "";
  const std::optional<std::string> first = hooks().firstGarageCarId();
  if (!first) return "";
  store.setString(ACTIVE_CAR_KEY, *first);
  return *first;
}

void PlayerPrefsManager::setActiveCarId(const std::string& value) { lw::Prefs::current().setString(ACTIVE_CAR_KEY, value); }

}  // namespace laneway
