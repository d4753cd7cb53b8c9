#pragma once
// The case transforms of looked-up texts, always with Turkish casing rules whatever language is
// active: "i" upper-cases to "İ" and "I" lower-cases to "ı".
#include <string>
#include <string_view>

namespace laneway {

enum class TextTransform {
  Default = 0,           // unchanged
  UpperCase = 1,         // whole text upper-cased
  LowerCase = 2,         // whole text lower-cased
  Capitalize = 3,        // each space-separated word capitalised, joined with nothing between
  FirstLetterUpper = 4,  // first character upper-cased, the rest lower-cased
};

/// `text` (UTF-8) under the transform. Capitalize drops every space: "new car {0}" gives
/// "NewCar{0}", and empty pieces (two spaces in a row, a leading or trailing one) give nothing.
/// An empty text stays empty. Bytes that are not UTF-8 come out as U+FFFD when the text is
/// transformed; Default and unknown values return the text unchanged.
std::string applyTextTransform(std::string_view text, TextTransform transform);

}  // namespace laneway
