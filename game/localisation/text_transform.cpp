#include "game/localisation/text_transform.h"

#include "engine/text/case_mapping.h"

namespace laneway {
namespace {

constexpr lw::text::CaseLocale kTurkish{"tr", "TR"};

// Each space-separated piece capitalised, joined with nothing between. A space is one byte
// in UTF-8 and never part of a longer sequence, so splitting on bytes is safe.
std::string capitalize(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t space = text.find(' ', start);
    if (space == std::string_view::npos) space = text.size();
    out += lw::text::firstLetterUpper(text.substr(start, space - start), kTurkish);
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
      return lw::text::toLower(text, kTurkish);
    case TextTransform::UpperCase:
      return lw::text::toUpper(text, kTurkish);
    case TextTransform::Capitalize:
      return capitalize(text);
    case TextTransform::FirstLetterUpper:
      return lw::text::firstLetterUpper(text, kTurkish);
  }
  return std::string(text);
}

}  // namespace laneway
