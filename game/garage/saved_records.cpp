#include "game/garage/saved_records.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "game/garage/encryption.h"
#include "game/garage/player_prefs_manager.h"

namespace laneway {

std::function<void()> saved::betweenWritesForTesting;

std::string generatedRecordId() {
  // A process-wide counter run through a bijective 64-bit mix (splitmix64 finaliser), so ids
  // look like hash codes and no two records of one run share one.
  static std::atomic<uint64_t> counter{0};
  uint64_t z = (++counter) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return std::to_string(z);
}

namespace saved {

std::string scramble(const std::string& plain) { return Encryption::Encrypt(plain); }
std::string unscramble(const std::string& scrambled) { return Encryption::Decrypt(scrambled); }
bool setActiveCarId(const std::string& carId) { return PlayerPrefsManager::setActiveCarId(carId); }
bool setMoney(int value) { return PlayerPrefsManager::setMoney(value); }
int money() { return PlayerPrefsManager::money(); }

std::string unscrambled(const std::string& key, std::string_view absentName) {
  auto& prefs = lw::Prefs::current();
  if (!prefs.hasKey(key)) return unscramble(scramble(std::string(absentName)));
  return unscramble(prefs.getString(key));
}

bool firstReport(const std::string& key, const std::string& stored) {
  static std::set<std::pair<std::string, std::string>> reported;
  return reported.emplace(key, stored).second;
}

bool holdsName(const std::string& key, std::string_view name, std::initializer_list<std::string_view> knownNames) {
  auto& prefs = lw::Prefs::current();
  if (!prefs.hasKey(key)) return false;
  const std::string stored = prefs.getString(key);
  const std::string plain = unscramble(stored);
  if (plain == name) return true;
  bool known = false;
  for (std::string_view k : knownNames) known = known || plain == k;
  // The entry is kept as it is, so a later version that can read it still finds it.
  if (!known && firstReport(key, stored))
    lw::Log::write("Saved record under \"", key, "\" makes no sense (\"", stored, "\"); read as not \"", name,
                   "\" and kept as it is");
  return false;
}

bool writeName(const std::string& key, std::string_view name) {
  return lw::Prefs::current().setString(key, scramble(std::string(name)));
}

namespace {
// Floats as text: general format, up to 7 significant digits, always with a '.'.
std::string floatText(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
  return std::string(buffer, ec == std::errc() ? end : buffer);
}
}  // namespace

float readScrambledFloat(const std::string& key, float fallback) {
  auto& prefs = lw::Prefs::current();
  if (!prefs.hasKey(key)) return fallback;
  const std::string text = unscramble(prefs.getString(key));
  std::string s = text;
  for (char& c : s)
    if (c == ',') c = '.';  // written under a locale with a decimal comma
  float value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) {
    lw::Log::write("Saved value under \"", key, "\" is not a number (\"", text, "\"); using ", floatText(fallback));
    return fallback;
  }
  return value;
}

bool writeScrambledFloat(const std::string& key, float value) {
  return lw::Prefs::current().setString(key, scramble(floatText(value)));
}

bool addMoney(int64_t delta) {
  const int64_t sum = static_cast<int64_t>(money()) + delta;
  const int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  return setMoney(static_cast<int>(sum < lo ? lo : sum > hi ? hi : sum));
}

bool together(const std::function<void()>& writes) {
  if (lw::Prefs::current().transaction(writes)) return true;
  // The money setter told the display inside the transaction that was rolled back.
  PlayerPrefsManager::tellMoneyChanged();
  return false;
}

}  // namespace saved
}  // namespace laneway
