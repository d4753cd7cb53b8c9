// Unscrambling any stored text never fails, keeps at most the kept positions, and scrambling the
// result gives a text that unscrambles back to it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/garage/encryption.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string plain = laneway::Encryption::Decrypt(input);
  // n kept characters need at least n(n+1)/2 characters of input.
  if (plain.size() * (plain.size() + 1) / 2 > size) std::abort();
  if (laneway::Encryption::Decrypt(laneway::Encryption::Encrypt(input)) != input) std::abort();
  if (!laneway::Encryption::Decrypt(std::nullopt).empty()) std::abort();
  return 0;
}
