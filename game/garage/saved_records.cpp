#include "game/garage/saved_records.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

// The scrambler and the money accessors belong to the saved-game store; until they are in
// the tree this file carries a private copy of the same format so the game still builds.
#if __has_include("game/garage/encryption.h") && __has_include("game/garage/player_prefs_manager.h")
#include "game/garage/encryption.h"
#include "game/garage/player_prefs_manager.h"
#define LANEWAY_HAS_SAVED_GAME 1
#else
#include "engine/core/random.h"
#define LANEWAY_HAS_SAVED_GAME 0
#endif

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

#if LANEWAY_HAS_SAVED_GAME
std::string scramble(const std::string& plain) { return Encryption::Encrypt(plain); }
std::string unscramble(const std::string& scrambled) { return Encryption::Decrypt(scrambled); }
void setActiveCarId(const std::string& carId) { PlayerPrefsManager::setActiveCarId(carId); }
void setMoney(int value) { PlayerPrefsManager::setMoney(value); }
int money() { return PlayerPrefsManager::money(); }
#else
namespace {
constexpr const char* kMoneyKey = "875916245";
}
std::string scramble(const std::string& plain) {
  static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string out;
  std::size_t fillers = 1;
  for (auto it = plain.rbegin(); it != plain.rend(); ++it, ++fillers) {
    out += *it;
    for (std::size_t k = 0; k < fillers; ++k) out += kAlphabet[lw::Random::range(0, 62)];
  }
  return out;
}
std::string unscramble(const std::string& scrambled) {
  std::string kept;
  std::size_t position = 0;
  for (std::size_t step = 1; position < scrambled.size(); position += step + 1, ++step) kept += scrambled[position];
  return std::string(kept.rbegin(), kept.rend());
}
void setActiveCarId(const std::string& carId) { lw::Prefs::current().setString("ActiveCarID", carId); }
void setMoney(int value) { lw::Prefs::current().setString(kMoneyKey, scramble(std::to_string(value))); }
int money() {
  auto& prefs = lw::Prefs::current();
  if (!prefs.hasKey(kMoneyKey)) return 0;
  const std::string text = unscramble(prefs.getString(kMoneyKey));
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}
#endif

std::string unscrambled(const std::string& key, std::string_view absentName) {
  auto& prefs = lw::Prefs::current();
  if (!prefs.hasKey(key)) return unscramble(scramble(std::string(absentName)));
  return unscramble(prefs.getString(key));
}

bool holdsName(const std::string& key, std::string_view name) {
  auto& prefs = lw::Prefs::current();
  return prefs.hasKey(key) && unscramble(prefs.getString(key)) == name;
}

void writeName(const std::string& key, std::string_view name) {
  lw::Prefs::current().setString(key, scramble(std::string(name)));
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

void writeScrambledFloat(const std::string& key, float value) {
  lw::Prefs::current().setString(key, scramble(floatText(value)));
}

void addMoney(int64_t delta) {
  const int64_t sum = static_cast<int64_t>(money()) + delta;
  const int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  setMoney(static_cast<int>(sum < lo ? lo : sum > hi ? hi : sum));
}

void together(const std::function<void()>& writes) { lw::Prefs::current().transaction(writes); }

}  // namespace saved
}  // namespace laneway
