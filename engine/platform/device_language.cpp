/*
 * Answers with the override if one is set, then asks SDL, then the environment variables. Every
 * name the machine gives passes through fromLocaleName, which reduces it to a short lower-case
 * code or rejects it.
 */
#include "engine/platform/device_language.h"

#include <SDL.h>

#include <cstdlib>

namespace lw {
namespace {

// `set` tells an override of "no language" apart from no override at all.
struct OverrideState {
  bool set = false;
  std::optional<std::string> language;
};
OverrideState& overrideState() {
  static OverrideState s;
  return s;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::optional<std::string> fromSdl() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return std::nullopt;
  std::optional<std::string> found;
  // The list ends with an entry whose language is null. Names that give no code are skipped, and
  // the result is a string of its own, so the list can be freed afterwards.
  for (const SDL_Locale* l = locales; l->language && !found; ++l) found = DeviceLanguage::fromLocaleName(l->language);
  SDL_free(locales);
  return found;
}

std::optional<std::string> fromEnvironment() {
  // The first of these that is set decides, as for the C library's messages.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // This returns even when the name gives no code: with LC_ALL=C the answer is none, and LANG
    // and LANGUAGE are not consulted.
    if (value && *value) return DeviceLanguage::fromLocaleName(value);
  }
  if (const char* list = std::getenv("LANGUAGE"); list && *list) {
    const std::string_view all(list);
    // "tr:en" gives "tr"; without a colon the whole value is taken.
    return DeviceLanguage::fromLocaleName(all.substr(0, all.find(':')));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DeviceLanguage::code() {
  const auto& o = overrideState();
  if (o.set) return o.language;
  if (auto sdl = fromSdl()) return sdl;
  return fromEnvironment();
}

void DeviceLanguage::setOverride(std::optional<std::string> language) {
  overrideState() = OverrideState{true, std::move(language)};
}

void DeviceLanguage::clearOverride() { overrideState() = OverrideState{}; }

std::optional<std::string> DeviceLanguage::fromLocaleName(std::string_view locale) {
  const size_t end = locale.find_first_of("_-.@");
  // With no separator `end` is npos and the whole name is kept.
  const std::string_view language = locale.substr(0, end);
  if (language.size() < 2 || language.size() > 3) return std::nullopt;  // also "C"
  std::string out;
  for (char c : language) {
    if (!isAsciiLetter(c)) return std::nullopt;
    // Setting this bit is right only for letters, hence the check before it: 'T' (0x54) becomes
    // 't' (0x74).
    out += static_cast<char>(c | 0x20);  // ASCII lower case
  }
  return out;
}

}  // namespace lw
