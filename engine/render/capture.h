#pragma once
// Screen capture: a 24-bit RGB picture, top row first, and its PNG file.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace lw {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, top row first

  bool empty() const { return rgb.empty(); }
  /// The pixel at (x, y) with y counted from the bottom, as screen coordinates are.
  glm::u8vec3 at(int x, int y) const {
    std::size_t i = (std::size_t(height - 1 - y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

/// Writes the image as PNG; false (with the reason in `error`) when it cannot.
bool writePng(const RgbImage& image, const std::string& path, std::string* error = nullptr);
/// PNG bytes in memory (for the share sheet and tests).
std::vector<uint8_t> encodePng(const RgbImage& image);

}  // namespace lw
