// The saved game's scrambler: lengths, kept positions, fillers that differ, and unscrambling
// absent or never-scrambled text without failing.
#include "game/garage/encryption.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <string>

namespace laneway {
namespace {

// Positions 0, 2, 5, 9, 14, ...: the k-th kept character (k from 1) stands at (k-1)(k+2)/2.
size_t keptPosition(size_t k) { return (k - 1) * (k + 2) / 2; }

// A text of n characters scrambles to n(n+3)/2, its own characters plus k fillers after the k-th
// kept one: "abc" gives 3 + 1 + 2 + 3 = 9.
TEST(Encryption, ScrambledLengthAndKeptPositions) {
  const struct {
    std::string plain;
    size_t length;
  } cases[] = {{"", 0}, {"0", 2}, {"abc", 9}, {"Purchased", 54}, {"Completed", 54}, {"InComplete", 65},
               {"-2147483648", 77}, {"0.4", 9}};
  for (const auto& c : cases) {
    const std::string scrambled = Encryption::Encrypt(c.plain);
    ASSERT_EQ(scrambled.size(), c.length) << c.plain;
    const size_t n = c.plain.size();
    std::set<size_t> kept;
    for (size_t k = 1; k <= n; ++k) {
      kept.insert(keptPosition(k));
      // Kept characters stand in reverse order, so k = 1 is the last of the plain text: for "abc",
      // c is at 0, b at 2 and a at 5.
      EXPECT_EQ(scrambled[keptPosition(k)], c.plain[n - k]) << c.plain << " character " << k;
    }
    for (size_t i = 0; i < scrambled.size(); ++i) {
      if (!kept.count(i)) {
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(scrambled[i]))) << "filler at " << i;
      }
    }
    EXPECT_EQ(Encryption::Decrypt(scrambled), c.plain);
  }
  EXPECT_EQ(keptPosition(4), 9u);
  EXPECT_EQ(keptPosition(5), 14u);
}

TEST(Encryption, FillersDifferButBothUnscramble) {
  const std::string a = Encryption::Encrypt("Purchased"), b = Encryption::Encrypt("Purchased");
  EXPECT_NE(a, b) << "45 random fillers drawn twice should not repeat";
  EXPECT_EQ(Encryption::Decrypt(a), "Purchased");
  EXPECT_EQ(Encryption::Decrypt(b), "Purchased");
  // Every one of the 62 letters and digits turns up as a filler, and nothing else does.
  std::set<char> seen;
  // Each round draws 55 fillers, 2200 in all, enough for an even draw to show every character. The
  // set also takes in the kept ones, which are letters and cannot push the count past 62.
  for (int i = 0; i < 40; ++i) {
    const std::string s = Encryption::Encrypt("InComplete");
    for (size_t k = 0; k < s.size(); ++k) seen.insert(s[k]);
  }
  EXPECT_EQ(seen.size(), 62u);
}

// Decrypt picks positions 0, 2, 5 and so on while they lie inside the text, then reverses the
// picks. "Purchased" yields P, r, a and so "arP"; position 9 is already past its end.
TEST(Encryption, DecryptOfAbsentOrNeverScrambledTextNeverFails) {
  const struct {
    std::optional<std::string> in;
    std::string out;
  } cases[] = {
      {std::nullopt, ""},  {"", ""},       {"x", "x"},          {"ab", "a"},
      {"abc", "ca"},       {"12345", "31"}, {"Purchased", "arP"}, {"c1b22a333", "abc"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string_view> in = c.in ? std::optional<std::string_view>(*c.in) : std::nullopt;
    EXPECT_EQ(Encryption::Decrypt(in), c.out) << c.in.value_or("<absent>");
  }
}

// The accented letters take several bytes each, and the reversal on the way in must be undone byte
// by byte on the way out.
TEST(Encryption, MultiByteTextComesBackByteForByte) {
  const std::string turkish = "Araç Fazla Hasar Aldı";
  EXPECT_EQ(Encryption::Decrypt(Encryption::Encrypt(turkish)), turkish);
}

}  // namespace
}  // namespace laneway
