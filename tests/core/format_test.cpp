// Number formatting and composite formats: halves to even, the game's patterns, and placeholders
// that are filled, left as written, or not placeholders at all.
#include "engine/core/format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

TEST(FormatNumber, TheGamesPatterns) {
  // Ties go to the even neighbour: 1234.5 gives 1,234 but 1235.5 gives 1,236, and 6.5 gives 06 but
  // 7.5 gives 08. Zeros in a pattern pad and do not cut, so 123456 passes "00000" whole. A value
  // that rounds to zero loses its minus sign, and an empty pattern writes the plain number.
  const struct {
    double value;
    const char* pattern;
    const char* out;
  } cases[] = {
      {0, "#,##0", "0"},           {999, "#,##0", "999"},          {1000, "#,##0", "1,000"},
      {1234567, "#,##0", "1,234,567"}, {-1234.5, "#,##0", "-1,234"}, {1234.5, "#,##0", "1,234"},
      {1235.5, "#,##0", "1,236"},  {2000, "00000", "02000"},       {123456, "00000", "123456"},
      {42, "0000", "0042"},        {7.5, "00", "08"},              {6.5, "00", "06"},
      {-3, "00", "-03"},           {59.5, "0", "60"},              {0.5, "0", "0"},
      {-0.4, "0", "0"},            {12.3456, "0.00", "12.35"},      {0.125, "0.00", "0.12"},
      {1.5, "0.##", "1.5"},        {2, "0.##", "2"},               {0.25, "#,##0.0", "0.2"},
      {9, "Lap 0", "Lap 9"},          {5, "", "5"},
  };
  for (const auto& c : cases) EXPECT_EQ(lw::formatNumber(c.value, c.pattern), c.out) << c.value << " " << c.pattern;
}

TEST(FormatNumber, IntegersStayExactAtTheirLimits) {
  // This is 2^53 + 1, which a double cannot hold; a detour through double would print a final 2
  // instead of 3.
  EXPECT_EQ(lw::formatNumber(int64_t{9007199254740993}, "#,##0"), "9,007,199,254,740,993");
  // The smallest int64 has no positive counterpart in its type, so simply negating it to print the
  // digits would overflow.
  EXPECT_EQ(lw::formatNumber(std::numeric_limits<int64_t>::min(), "#,##0"), "-9,223,372,036,854,775,808");
  EXPECT_EQ(lw::formatNumber(2147483647, "0"), "2147483647");
  EXPECT_EQ(lw::formatNumber(-5, "0000"), "-0005");
}

TEST(FormatNumber, NoLocaleChangesTheSeparators) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The text setlocale returns may be overwritten by a later call, so it is copied before the
  // locale changes.
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "tr_TR.UTF-8"))
    GTEST_SKIP() << "no decimal-comma locale installed";
  EXPECT_EQ(lw::formatNumber(1234.5, "#,##0.0"), "1,234.5");
  EXPECT_EQ(lw::floatText(0.4f), "0.4");
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(FloatText, WrittenWithAPointReadWithPointOrComma) {
  EXPECT_EQ(lw::floatText(0.4f), "0.4");
  EXPECT_EQ(lw::floatText(0.1), "0.1");
  EXPECT_EQ(lw::floatText(1.0), "1");
  EXPECT_EQ(lw::floatText(0.123456789f, 7), "0.1234568");
  double v = 0;
  for (const char* good : {"0.4", "0,4", " 0.4 ", "+0.4"}) {
    // Cleared on each pass, so a read that stores nothing cannot pass on the value left by the one
    // before.
    v = 0;
    EXPECT_TRUE(lw::parseFloat(good, v)) << good;
    EXPECT_DOUBLE_EQ(v, 0.4) << good;
  }
  v = 7;
  for (const char* bad : {"", " ", "0.4x", "1,000.5", "nan", "inf", "--1", "0..4"}) EXPECT_FALSE(lw::parseFloat(bad, v)) << bad;
  EXPECT_EQ(v, 7) << "a failed read leaves the value alone";
  // Text and back must give the same float, from tiny values to nearly the largest. Negative zero
  // compares equal to zero, so its sign is not checked here.
  for (float f : {0.0f, -0.0f, 1e-7f, 3.4e38f, 0.333333f}) {
    ASSERT_TRUE(lw::parseFloat(lw::floatText(f), v));
    EXPECT_EQ(static_cast<float>(v), f);
  }
}

TEST(FormatComposite, FillsPlaceholdersWithTheirPatterns) {
  EXPECT_EQ(lw::formatComposite("{0} m", {12}), "12 m");
  EXPECT_EQ(lw::formatComposite("LEVEL {0}", {3}), "LEVEL 3");
  EXPECT_EQ(lw::formatComposite("{1} of {0}", {"cars", 4}), "4 of cars");
  EXPECT_EQ(lw::formatComposite("SCORE {0:0000}", {42}), "SCORE 0042");
  EXPECT_EQ(lw::formatComposite("{0:#,##0} $", {1234567}), "1,234,567 $");
  // Each placeholder rounds on its own with no carry between them: 2.5 goes to the even 2 and 59.5
  // to 60, hence "02:60".
  EXPECT_EQ(lw::formatComposite("{0:00}:{1:00}", {2.5, 59.5}), "02:60");
  EXPECT_EQ(lw::formatComposite("{0}{0}", {"ab"}), "abab");
  // A positive width pads on the left, a negative one on the right.
  EXPECT_EQ(lw::formatComposite("[{0,4}] [{0,-4}]", {7}), "[   7] [7   ]");
  EXPECT_EQ(lw::formatComposite("[{0,3}]", {"İş"}), "[ İş]") << "widths count characters, not bytes";
  EXPECT_EQ(lw::formatComposite("{0:0000}", {"text"}), "text");
  EXPECT_EQ(lw::formatComposite("{{0}} is {0}", {1}), "{0} is 1");
  EXPECT_EQ(lw::formatComposite("", {1}), "");
}

TEST(FormatComposite, PlaceholdersWithoutValuesAndStrayBracesStayAsWritten) {
  const std::vector<lw::FormatArg> one{5};
  // Text that does not parse as a placeholder is copied, and scanning goes on after it. In
  // "{0{0}}" the first "{0" is never closed and stays, the inner {0} becomes 5 and the last brace
  // stays, giving "{05}". In "{{0}" the doubled brace collapses to one and "0}" follows as plain
  // text.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"ADD {0} AND {1}", "ADD 5 AND {1}"},  // no value at position 1
      {"{2:0000}", "{2:0000}"},
      {"{999999999999}", "{999999999999}"},  // an index too long to be one
      {"{", "{"},
      {"}", "}"},
      {"a { b", "a { b"},
      {"a } b {0}", "a } b 5"},
      {"{0", "{0"},
      {"{x}", "{x}"},
      {"{}", "{}"},
      {"{-1}", "{-1}"},
      {"{0,}", "{0,}"},
      {"{0 junk}", "{0 junk}"},
      {"{{0}", "{0}"},
      {"{0{0}}", "{05}"},
      {"{ 0 }", "5"},
      {"{0,99999999999}", "{0,99999999999}"},
  };
  for (const auto& c : cases) EXPECT_EQ(lw::formatComposite(c.in, one), c.out) << c.in;
  EXPECT_EQ(lw::formatComposite("{0} m", {}), "{0} m");
}

TEST(FormatComposite, AHugeWidthIsCapped) {
  const std::string out = lw::formatComposite("{0,999999999}", {1});
  // The cap is 1000 characters: 999 spaces and then the digit, so a format string cannot demand a
  // huge allocation.
  EXPECT_EQ(out.size(), 1000u);
  EXPECT_EQ(out.back(), '1');
}

}  // namespace
