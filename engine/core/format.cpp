#include "engine/core/format.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace lw {
namespace {

struct FormatLimits {
  // Widest field a placeholder may ask for ("{0,12}"), in characters; a wider one is capped so a
  // damaged translation cannot ask for megabytes of spaces.
  int maxFieldWidth = 1000;
  // Most digits of a placeholder index; a longer index cannot name a supplied value.
  int maxIndexDigits = 6;
  // Most decimals a pattern may show.
  int maxDecimals = 15;
};
constexpr FormatLimits kLimits{};

// A parsed pattern: literal text around one number with its digit places.
struct Pattern {
  std::string prefix, suffix;
  bool hasDigits = false;  // no digit place at all: the pattern is shown as it stands
  int minInteger = 0;      // '0's before the point: integer digits always shown
  bool group = false;      // ',' between integer digit places: thousands grouped
  int minDecimals = 0;     // '0's after the point
  int maxDecimals = 0;     // '0's and '#'s after the point
};

bool isPlace(char c) { return c == '0' || c == '#'; }

Pattern parsePattern(std::string_view text) {
  Pattern p;
  size_t start = 0;
  while (start < text.size() && !isPlace(text[start]) && text[start] != '.') ++start;
  size_t end = start;
  while (end < text.size() && (isPlace(text[end]) || text[end] == ',' || text[end] == '.')) ++end;
  p.prefix = std::string(text.substr(0, start));
  p.suffix = std::string(text.substr(end));
  const std::string_view number = text.substr(start, end - start);
  const size_t point = number.find('.');
  const std::string_view integer = number.substr(0, point);
  bool placeSeen = false;
  for (size_t i = 0; i < integer.size(); ++i) {
    if (integer[i] == '0') ++p.minInteger;
    if (isPlace(integer[i])) placeSeen = p.hasDigits = true;
    // A comma groups only between digit places; a trailing one is dropped.
    if (integer[i] == ',' && placeSeen && integer.find_first_of("0#", i) != std::string_view::npos) p.group = true;
  }
  if (point != std::string_view::npos) {
    int decimals = 0;
    for (char c : number.substr(point + 1)) {
      if (!isPlace(c)) continue;
      ++decimals;
      if (c == '0') p.minDecimals = decimals;
      p.hasDigits = true;
    }
    p.maxDecimals = std::min(decimals, kLimits.maxDecimals);
    p.minDecimals = std::min(p.minDecimals, p.maxDecimals);
  }
  return p;
}

std::string grouped(const std::string& digits) {
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Lays out a number given as its sign, integer digits and decimal digits (already rounded).
std::string layOut(const Pattern& p, bool negative, std::string integer, std::string decimals) {
  if (!p.hasDigits) return p.prefix + p.suffix;
  while (!integer.empty() && integer.front() == '0') integer.erase(integer.begin());
  if (static_cast<int>(integer.size()) < p.minInteger)
    integer.insert(0, static_cast<size_t>(p.minInteger) - integer.size(), '0');
  while (static_cast<int>(decimals.size()) > p.minDecimals && decimals.back() == '0') decimals.pop_back();
  const bool zero = integer.find_first_not_of('0') == std::string::npos &&
                    decimals.find_first_not_of('0') == std::string::npos;
  std::string out = p.prefix;
  if (negative && !zero) out += '-';  // a value that rounds to zero shows no sign
  out += p.group ? grouped(integer) : integer;
  if (!decimals.empty()) out += '.' + decimals;
  return out + p.suffix;
}

std::string nonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

size_t codePoints(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The parts of a placeholder body "index[,width][:pattern]"; false when it is not one.
struct Placeholder {
  size_t index = 0;
  int width = 0;  // > 0 pads on the left, < 0 on the right
  std::string_view pattern;
};

bool parseUnsigned(std::string_view& text, size_t& out, int maxDigits) {
  size_t digits = 0;
  out = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    if (static_cast<int>(digits) >= maxDigits) return false;
    out = out * 10 + static_cast<size_t>(text[digits] - '0');
    ++digits;
  }
  text.remove_prefix(digits);
  return digits > 0;
}

void skipSpaces(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
}

bool parsePlaceholder(std::string_view body, Placeholder& out) {
  skipSpaces(body);
  if (!parseUnsigned(body, out.index, kLimits.maxIndexDigits)) return false;
  skipSpaces(body);
  if (!body.empty() && body.front() == ',') {
    body.remove_prefix(1);
    skipSpaces(body);
    const bool left = !body.empty() && body.front() == '-';
    if (left) body.remove_prefix(1);
    size_t width = 0;
    if (!parseUnsigned(body, width, 9)) return false;
    const int capped = static_cast<int>(std::min<size_t>(width, static_cast<size_t>(kLimits.maxFieldWidth)));
    out.width = left ? -capped : capped;
    skipSpaces(body);
  }
  if (!body.empty() && body.front() == ':') {
    out.pattern = body.substr(1);
    return true;
  }
  return body.empty();
}

std::string padded(std::string text, int width) {
  const size_t wanted = static_cast<size_t>(std::abs(width));
  const size_t have = codePoints(text);
  if (have >= wanted) return text;
  return width > 0 ? std::string(wanted - have, ' ') + text : text + std::string(wanted - have, ' ');
}

}  // namespace

std::string formatNumber(int64_t value, std::string_view pattern) {
  if (pattern.empty()) return std::to_string(value);
  const Pattern p = parsePattern(pattern);
  // The magnitude as unsigned, so the most negative value has one too.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return layOut(p, value < 0, std::to_string(magnitude), std::string(static_cast<size_t>(p.maxDecimals), '0'));
}

std::string formatNumber(double value, std::string_view pattern) {
  if (!std::isfinite(value)) return nonFinite(value);
  if (pattern.empty()) return floatText(value);
  const Pattern p = parsePattern(pattern);
  // The exact decimal expansion of the double rounded to the pattern's decimals, halves to
  // even: to_chars works on the exact binary value, so 2.5 gives "2" and 0.125 at two places
  // gives "0.12", while 0.15 (really 0.1499999…) gives "0.1".
  char buffer[400];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, p.maxDecimals);
  const std::string text(buffer, r.ec == std::errc() ? r.ptr : buffer);
  const size_t point = text.find('.');
  const std::string integer = text.substr(0, point);
  const std::string decimals = point == std::string::npos ? "" : text.substr(point + 1);
  return layOut(p, std::signbit(value), integer, decimals);
}

std::string floatText(double value, int significantDigits) {
  if (!std::isfinite(value)) return nonFinite(value);
  char buffer[64];
  std::to_chars_result r;
  const auto asFloat = static_cast<float>(value);
  const bool isFloat = static_cast<double>(asFloat) == value;
  if (significantDigits > 0)
    r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, std::min(significantDigits, 17));
  else if (isFloat)
    r = std::to_chars(buffer, buffer + sizeof buffer, asFloat);
  else
    r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ec == std::errc() ? r.ptr : buffer);
}

bool parseFloat(std::string_view text, double& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  std::string s(text);
  for (char& c : s)
    if (c == ',') c = '.';
  double value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

std::string FormatArg::text(std::string_view pattern) const {
  if (const auto* i = std::get_if<int64_t>(&value_)) return formatNumber(*i, pattern);
  if (const auto* d = std::get_if<double>(&value_)) return formatNumber(*d, pattern);
  return std::get<std::string>(value_);
}

std::string formatComposite(std::string_view s, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if ((c == '{' || c == '}') && i + 1 < s.size() && s[i + 1] == c) {  // "{{" and "}}"
      out += c;
      i += 2;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    const size_t close = s.find('}', i + 1);
    const size_t reopen = s.find('{', i + 1);
    Placeholder ph;
    if (close == std::string_view::npos || reopen < close || !parsePlaceholder(s.substr(i + 1, close - i - 1), ph)) {
      out += c;  // opens nothing: stays as text
      ++i;
      continue;
    }
    if (ph.index < args.size())
      out += padded(args[ph.index].text(ph.pattern), ph.width);
    else
      out.append(s.substr(i, close - i + 1));  // no value for it: left as written
    i = close + 1;
  }
  return out;
}

}  // namespace lw
