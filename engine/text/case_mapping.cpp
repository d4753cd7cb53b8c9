/*
 * Both directions go through ICU: the UTF-8 input becomes a UTF-16 string, is cased under a locale
 * built for that call, and is written back as UTF-8, so the result may have another byte length.
 */
#include "engine/text/case_mapping.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace lw::text {
namespace {

icu::Locale icuLocale(CaseLocale locale) { return icu::Locale(locale.language, locale.country); }

std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

icu::UnicodeString fromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

std::string toUpper(std::string_view text, CaseLocale locale) {
  return utf8(fromUtf8(text).toUpper(icuLocale(locale)));
}

std::string toLower(std::string_view text, CaseLocale locale) {
  return utf8(fromUtf8(text).toLower(icuLocale(locale)));
}

std::string firstLetterUpper(std::string_view text, CaseLocale locale) {
  const icu::UnicodeString piece = fromUtf8(text);
  if (piece.isEmpty()) return utf8(piece);
  // Moves by one code point, not one UTF-16 unit: a first letter stored as a surrogate pair gives
  // split 2 and is not torn apart.
  const int32_t split = piece.moveIndex32(0, 1);
  icu::UnicodeString first(piece, 0, split), rest(piece, split);
  const icu::Locale l = icuLocale(locale);
  first.toUpper(l);
  rest.toLower(l);
  return utf8(first + rest);
}

}  // namespace lw::text
