// Any bytes as an icon image: decoding answers a picture or an error naming the file, never a
// crash, and a picture's pixels are all there.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lw::ResourceError error;
  const auto image = lw::Resources::decodeImage(std::string_view(reinterpret_cast<const char*>(data), size), "icon.png", &error);
  if (!image) {
    if (error.message.find("icon.png") == std::string::npos) std::abort();
    return 0;
  }
  if (image->width <= 0 || image->height <= 0 ||
      image->rgba.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4)
    std::abort();
  return 0;
}
