#include "game/garage/encryption.h"

#include "engine/core/random.h"

namespace laneway {
namespace {
constexpr std::string_view kFillerAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
}

std::string Encryption::Encrypt(std::string_view value) {
  const size_t n = value.size();
  std::string result;
  result.reserve(n + n * (n + 1) / 2);
  int fillers = 1;
  for (size_t i = n; i-- > 0; ++fillers) {
    result += value[i];
    result += randomChar(fillers);
  }
  return result;
}

std::string Encryption::Decrypt(std::optional<std::string_view> value) {
  if (!value) return "";
  // Step s takes the character s-1 places after the start of what is left, then drops s
  // characters; `start` is where what is left begins.
  const std::string_view text = *value;
  std::string collected;
  size_t start = 0;
  for (size_t s = 1; start + s - 1 < text.size(); ++s) {
    collected += text[start + s - 1];
    start += s;
  }
  return strrev(collected);
}

std::string Encryption::strrev(std::string_view value) { return std::string(value.rbegin(), value.rend()); }

std::string Encryption::randomChar(int length) {
  std::string out;
  if (length < 1) return out;
  out.reserve(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i)
    out += kFillerAlphabet[static_cast<size_t>(randomInt(0, static_cast<int>(kFillerAlphabet.size())))];
  return out;
}

int Encryption::randomInt(int min, int max) { return lw::Random::range(min, max); }

}  // namespace laneway
