#pragma once
// The saved game's scrambler: a fixed, keyless transformation that keeps money, purchase and
// progress records from being readable at a glance in the store. It is not a cipher.
//
// A text of n characters scrambles to n + n(n+1)/2 characters: its characters in reverse order,
// the k-th of them (k = 1 … n) followed by k random letters or digits. The kept characters
// therefore stand at positions 0, 2, 5, 9, 14, … ((k-1)(k+2)/2): "abc" -> c•b••a•••.
// Characters are bytes; a UTF-8 text scrambles and unscrambles back byte for byte.
#include <optional>
#include <string>
#include <string_view>

namespace laneway {

class Encryption {
 public:
  static std::string Encrypt(std::string_view value);
  /// The plain text of a scrambled text. Never fails: an absent value (std::nullopt) gives "",
  /// and a text that was never scrambled gives the characters at the kept positions, reversed
  /// ("12345" -> "31").
  static std::string Decrypt(std::optional<std::string_view> value);

 private:
  static std::string strrev(std::string_view value);
  /// `length` random filler characters from the 62 digits and letters; "" below 1.
  static std::string randomChar(int length);
  /// A random integer in [min, max), from the engine's random source.
  static int randomInt(int min, int max);
};

}  // namespace laneway
