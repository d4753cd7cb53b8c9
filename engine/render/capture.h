#pragma once
// Screen capture: a 24-bit RGB picture, top row first, and its PNG file.
#include <cstdint>
#include <functional>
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
/// Writes a width x height PNG row by row, top row first: `fillRow(y, rgb)` puts row y's
/// width * 3 bytes in `rgb`. Only a row and the compressor's window are held at once, so a
/// screen capture never sits whole in memory.
bool writePngRows(const std::string& path, int width, int height,
                  const std::function<void(int y, uint8_t* rgb)>& fillRow, std::string* error = nullptr);
/// PNG bytes in memory (for the share sheet and tests).
std::vector<uint8_t> encodePng(const RgbImage& image);

}  // namespace lw
