// Draws the flag icons of the languages in assets/languages.xml into assets/LanguageIcons/.
// Build and run from the repository root:
//   c++ -std=c++20 -O2 tools/make_language_icons.cpp -o /tmp/make_language_icons && /tmp/make_language_icons
// Each flag is a few shapes tested per pixel, 4x4 samples a pixel for smooth edges.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Rgb {
  float r, g, b;
};

constexpr int kWidth = 96, kHeight = 64;  // pixels, a 3:2 flag
constexpr int kSamples = 4;               // per pixel side

// A flag: the colour at a point (x to the right, y down, both in [0, 1]).
using Flag = std::function<Rgb(float x, float y)>;

Rgb hex(unsigned v) { return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f}; }

Flag horizontalBands(std::vector<std::pair<float, Rgb>> bands) {  // (height share, colour), top first
  return [bands](float, float y) {
    float total = 0, at = 0;
    for (auto& b : bands) total += b.first;
    for (auto& b : bands) {
      at += b.first / total;
      if (y < at) return b.second;
    }
    return bands.back().second;
  };
}

Flag verticalBands(std::array<Rgb, 3> colours) {
  return [colours](float x, float) { return colours[std::min(2, static_cast<int>(x * 3))]; };
}

// Distance from (x, y) in flag units (width 1.5, height 1) to the diagonal through (0,0)-(w,h).
float diagonalDistance(float x, float y, bool rising) {
  const float w = 1.5f, h = 1.f;
  const float px = x * w, py = rising ? (1 - y) * h : y * h;
  return std::fabs(px * h - py * w) / std::sqrt(w * w + h * h);
}

Rgb unionFlag(float x, float y) {
  const Rgb blue = hex(0x012169), white = hex(0xFFFFFF), red = hex(0xC8102E);
  const float fx = (x - 0.5f) * 1.5f, fy = y - 0.5f;  // from the centre, flag units
  if (std::fabs(fx) < 0.067f || std::fabs(fy) < 0.067f) return red;
  if (std::fabs(fx) < 0.111f || std::fabs(fy) < 0.111f) return white;
  const float d1 = diagonalDistance(x, y, false), d2 = diagonalDistance(x, y, true);
  if (std::min(d1, d2) < 0.033f) return red;
  if (std::min(d1, d2) < 0.1f) return white;
  return blue;
}

// Whether (px, py) lies inside a five-pointed star centred at (cx, cy) with outer radius r,
// one point towards -x (towards the crescent's opening faces away from it).
bool inStar(float px, float py, float cx, float cy, float r) {
  const float kPi = 3.14159265f;
  std::array<std::pair<float, float>, 10> v;
  for (int i = 0; i < 10; ++i) {
    const float a = kPi + i * kPi / 5, rr = i % 2 ? r * 0.382f : r;
    v[i] = {cx + rr * std::cos(a), cy + rr * std::sin(a)};
  }
  bool inside = false;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    const auto [xi, yi] = v[i];
    const auto [xj, yj] = v[j];
    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

Rgb turkishFlag(float x, float y) {
  const Rgb red = hex(0xE30A17), white = hex(0xFFFFFF);
  const float px = x * 1.5f, py = y;  // flag units
  auto inCircle = [&](float cx, float r) { return (px - cx) * (px - cx) + (py - 0.5f) * (py - 0.5f) < r * r; };
  if (inCircle(0.5f, 0.25f) && !inCircle(0.5625f, 0.2f)) return white;
  if (inStar(px, py, 0.8333f, 0.5f, 0.125f)) return white;
  return red;
}

bool write(const std::string& path, const Flag& flag) {
  std::vector<unsigned char> pixels(kWidth * kHeight * 4);
  for (int j = 0; j < kHeight; ++j)
    for (int i = 0; i < kWidth; ++i) {
      Rgb sum{0, 0, 0};
      for (int sj = 0; sj < kSamples; ++sj)
        for (int si = 0; si < kSamples; ++si) {
          const Rgb c = flag((i + (si + 0.5f) / kSamples) / kWidth, (j + (sj + 0.5f) / kSamples) / kHeight);
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
      const float n = kSamples * kSamples;
      unsigned char* p = &pixels[(j * kWidth + i) * 4];
      p[0] = static_cast<unsigned char>(std::lround(sum.r / n * 255));
      p[1] = static_cast<unsigned char>(std::lround(sum.g / n * 255));
      p[2] = static_cast<unsigned char>(std::lround(sum.b / n * 255));
      p[3] = 255;
    }
  return stbi_write_png(path.c_str(), kWidth, kHeight, 4, pixels.data(), kWidth * 4) != 0;
}

}  // namespace

int main() {
  const std::string dir = "assets/LanguageIcons/";
  const std::vector<std::pair<std::string, Flag>> flags = {
      {"en", unionFlag},
      {"tr", turkishFlag},
      {"de", horizontalBands({{1, hex(0x000000)}, {1, hex(0xDD0000)}, {1, hex(0xFFCE00)}})},
      {"es", horizontalBands({{1, hex(0xAA151B)}, {2, hex(0xF1BF00)}, {1, hex(0xAA151B)}})},
      {"fr", verticalBands({hex(0x002395), hex(0xFFFFFF), hex(0xED2939)})},
  };
  int failures = 0;
  for (const auto& [code, flag] : flags) {
    if (!write(dir + code + ".png", flag)) {
      std::fprintf(stderr, "cannot write %s%s.png (run from the repository root)\n", dir.c_str(), code.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
