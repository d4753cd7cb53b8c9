#pragma once
// The device's language: a lower-case ISO 639 code ("tr", "en"), or none.
//
// On the desktop it is the first of SDL's preferred locales, else the language part of
// LC_ALL, LC_MESSAGES or LANG (the first one set), else the first entry of LANGUAGE; under
// "C" or "POSIX" there is none. Headless runs and tests set the answer instead, so a run never
// depends on the machine it happens to run on.
#include <optional>
#include <string>
#include <string_view>

namespace lw {

class DeviceLanguage {
 public:
  /// The device language now: the override when one is set, else the machine's.
  static std::optional<std::string> code();
  /// Makes `code()` answer `language` (none: the device has no language) until cleared.
  static void setOverride(std::optional<std::string> language);
  static void clearOverride();

  /// The language part of a locale name ("tr_TR.UTF-8@euro" -> "tr", "pt-BR" -> "pt"), lower
  /// case; none for "C", "POSIX", "" or anything that is not two or three letters.
  static std::optional<std::string> fromLocaleName(std::string_view locale);
};

}  // namespace lw
