#pragma once
// Locale-aware upper and lower casing of UTF-8 text (the casing rules of a language differ:
// Turkish upper-cases "i" to "İ"). Bytes that are not UTF-8 come out as U+FFFD.
#include <string>
#include <string_view>

namespace lw::text {

/// A language's casing rules, named by ISO language and country codes ("tr", "TR").
struct CaseLocale {
  const char* language = "en";
  const char* country = "";
};

std::string toUpper(std::string_view utf8, CaseLocale locale);
std::string toLower(std::string_view utf8, CaseLocale locale);
/// The first code point upper-cased and the rest lower-cased; "" stays "".
std::string firstLetterUpper(std::string_view utf8, CaseLocale locale);

}  // namespace lw::text
