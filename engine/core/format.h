#pragma once
// Number formatting for everything the game shows, in one place, and the text form of floats
// in saved data.
//
// Displayed numbers round halves to the even neighbour (2.5 -> "2", 3.5 -> "4"; the plain
// rounding is lw::roundHalfEven in math.h). Patterns are
// built from '0' (a digit always shown), '#' (a digit shown when significant), ',' between
// digit places (group thousands with a comma) and '.' (the decimal point); other characters are
// copied around the number. The game uses "#,##0" (money), "00000", "0000", "00" and "0".
//
// Composite formatting fills "{0}", "{1:0000}", "{0,5}" ({index[,width][:pattern]}) from a list
// of values, as the translated texts ask. "{{" and "}}" stand for single braces. Texts never
// stop the caller: a placeholder whose value was not supplied is left as written, and a brace
// that opens or closes nothing stays in the text.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace lw {

/// `value` laid out by `pattern` (see above). An empty pattern gives the plain decimal text.
std::string formatNumber(double value, std::string_view pattern);
std::string formatNumber(int64_t value, std::string_view pattern);
inline std::string formatNumber(int value, std::string_view pattern) {
  return formatNumber(static_cast<int64_t>(value), pattern);
}

/// A float as text with a '.' whatever the locale: the shortest text that reads back to the same
/// value (taken at float precision when the value is a float), or at most `significantDigits`
/// significant digits in general format when that is above 0. Infinite values give "Infinity"
/// or "-Infinity", NaN gives "NaN".
std::string floatText(double value, int significantDigits = 0);
/// Reads a float written by `floatText`, or by a writer whose locale uses a decimal comma (',' is
/// read as '.'). Leading and trailing spaces are allowed; anything else makes it false.
bool parseFloat(std::string_view text, double& out);

/// One value for a composite format: an integer, a float or a text.
class FormatArg {
 public:
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  FormatArg(T value) : value_(static_cast<int64_t>(value)) {}
  FormatArg(float value) : value_(static_cast<double>(value)) {}
  FormatArg(double value) : value_(value) {}
  FormatArg(const char* text) : value_(std::string(text ? text : "")) {}
  FormatArg(std::string text) : value_(std::move(text)) {}
  FormatArg(std::string_view text) : value_(std::string(text)) {}

  /// The value's text under `pattern` (numbers only; a text ignores its pattern).
  std::string text(std::string_view pattern) const;

 private:
  std::variant<int64_t, double, std::string> value_;
};

/// Fills the placeholders of `composite` from `args` (see above).
std::string formatComposite(std::string_view composite, std::span<const FormatArg> args);
inline std::string formatComposite(std::string_view composite, std::initializer_list<FormatArg> args) {
  return formatComposite(composite, std::span<const FormatArg>(args.begin(), args.size()));
}

}  // namespace lw
