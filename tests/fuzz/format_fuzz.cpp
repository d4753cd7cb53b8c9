// Composite formats and number patterns from any text: never a crash, never a runaway size.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first 8 bytes are a number to format, the rest the text.
  double number = 0;
  int64_t whole = 0;
  if (size >= sizeof number) {
    std::memcpy(&number, data, sizeof number);
    std::memcpy(&whole, data, sizeof whole);
    data += sizeof number;
    size -= sizeof number;
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<lw::FormatArg> args{whole, number, std::string("text"), -1};
  const std::string out = lw::formatComposite(text, args);
  // Each placeholder grows to at most a field width or a formatted number; a bound well above both.
  if (out.size() > 4096 + size * 1100) std::abort();
  (void)lw::formatNumber(number, text);
  (void)lw::formatNumber(whole, text);
  double parsed = 0;
  if (lw::parseFloat(text, parsed) && !std::isfinite(parsed)) std::abort();
  return 0;
}
