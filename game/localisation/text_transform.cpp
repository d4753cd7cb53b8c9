#include "game/localisation/text_transform.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace laneway {
namespace {

const icu::Locale& turkish() {
  static const icu::Locale tr("tr", "TR");
  return tr;
}

std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

icu::UnicodeString fromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// The first code point upper-cased and the rest lower-cased; "" stays "".
icu::UnicodeString firstLetterUpper(const icu::UnicodeString& piece) {
  if (piece.isEmpty()) return piece;
  const int32_t split = piece.moveIndex32(0, 1);
  icu::UnicodeString first(piece, 0, split), rest(piece, split);
  first.toUpper(turkish());
  rest.toLower(turkish());
  return first + rest;
}

icu::UnicodeString capitalize(const icu::UnicodeString& text) {
  icu::UnicodeString out;
  int32_t start = 0;
  while (start <= text.length()) {
    int32_t space = text.indexOf(static_cast<char16_t>(u' '), start);
    if (space < 0) space = text.length();
    out += firstLetterUpper(icu::UnicodeString(text, start, space - start));
    start = space + 1;
  }
  return out;
}

}  // namespace

std::string applyTextTransform(std::string_view text, TextTransform transform) {
  switch (transform) {
    case TextTransform::Default:
      return std::string(text);
    case TextTransform::LowerCase:
      return utf8(fromUtf8(text).toLower(turkish()));
    case TextTransform::UpperCase:
      return utf8(fromUtf8(text).toUpper(turkish()));
    case TextTransform::Capitalize:
      return utf8(capitalize(fromUtf8(text)));
    case TextTransform::FirstLetterUpper:
      return utf8(firstLetterUpper(fromUtf8(text)));
  }
  return std::string(text);
}

}  // namespace laneway
