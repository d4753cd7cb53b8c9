// Draws the game's application icon (a car on a lane of road under an evening sky, in a
// rounded square) at the sizes the desktop's icon theme asks for, into packaging/icons/.
// Build and run from the repository root:
//   c++ -std=c++20 -O2 tools/make_app_icon.cpp -o /tmp/make_app_icon && /tmp/make_app_icon [OUTDIR]
// Every pixel is a few shapes tested at 4x4 sample points, so edges are smooth at any size.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Rgba {
  float r, g, b, a;
};

constexpr int kSizes[] = {64, 128, 256};  // px, the hicolor theme's sizes we ship
constexpr int kSamples = 4;               // per pixel side
constexpr float kCorner = 0.2f;           // corner radius of the rounded square, share of the side

Rgba hex(unsigned v, float a = 1.f) {
  return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, a};
}
Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool insideRoundedSquare(float x, float y) {
  const float cx = std::clamp(x, kCorner, 1 - kCorner), cy = std::clamp(y, kCorner, 1 - kCorner);
  return std::hypot(x - cx, y - cy) <= kCorner;
}

bool insideEllipse(float x, float y, float cx, float cy, float rx, float ry) {
  const float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy <= 1;
}

// A rectangle with rounded corners: centre, half sizes, corner radius.
bool insideRoundedRect(float x, float y, float cx, float cy, float hw, float hh, float r) {
  const float qx = std::abs(x - cx) - (hw - r), qy = std::abs(y - cy) - (hh - r);
  return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) <= r;
}

// The scene at a point (x to the right, y down, both in [0, 1]); transparent outside.
Rgba scene(float x, float y) {
  if (!insideRoundedSquare(x, y)) return {0, 0, 0, 0};
  constexpr float horizon = 0.46f;
  // Sky: deep blue above, warm near the horizon, with a low sun.
  Rgba c = mix(hex(0x1b2a6b), hex(0xff9a5a), std::pow(std::clamp(y / horizon, 0.f, 1.f), 1.6f));
  if (insideEllipse(x, y, 0.72f, horizon - 0.04f, 0.11f, 0.11f)) c = hex(0xffe3a0);
  if (y >= horizon) {
    // Ground, and a road narrowing to the horizon with a dashed centre line.
    c = hex(0x2f7d4f);
    const float depth = (y - horizon) / (1 - horizon);  // 0 at the horizon, 1 at the bottom
    const float half = 0.04f + 0.46f * depth;
    if (std::abs(x - 0.5f) < half) c = hex(0x3a3f4b);
    if (std::abs(x - 0.5f) > half * 0.92f && std::abs(x - 0.5f) < half) c = hex(0xf2f2f2);
    const bool dash = std::fmod(std::pow(depth, 0.5f) * 6.f, 1.f) < 0.5f;
    if (dash && std::abs(x - 0.5f) < 0.006f + 0.02f * depth) c = hex(0xffd34d);
  }
  // The car, seen from behind: shadow, body, cabin, rear window, tail lights, wheels.
  if (insideEllipse(x, y, 0.5f, 0.86f, 0.3f, 0.05f)) c = mix(c, hex(0x000000), 0.45f);
  if (insideRoundedRect(x, y, 0.33f, 0.83f, 0.05f, 0.06f, 0.02f)) c = hex(0x15171c);
  if (insideRoundedRect(x, y, 0.67f, 0.83f, 0.05f, 0.06f, 0.02f)) c = hex(0x15171c);
  if (insideRoundedRect(x, y, 0.5f, 0.58f, 0.17f, 0.08f, 0.06f)) c = hex(0xd8313a);
  if (insideRoundedRect(x, y, 0.5f, 0.6f, 0.13f, 0.05f, 0.035f)) c = hex(0x8fc3e8);
  if (insideRoundedRect(x, y, 0.5f, 0.74f, 0.27f, 0.1f, 0.05f)) c = hex(0xe23b44);
  if (insideRoundedRect(x, y, 0.34f, 0.72f, 0.06f, 0.022f, 0.012f)) c = hex(0xffe066);
  if (insideRoundedRect(x, y, 0.66f, 0.72f, 0.06f, 0.022f, 0.012f)) c = hex(0xffe066);
  if (insideRoundedRect(x, y, 0.5f, 0.79f, 0.07f, 0.018f, 0.006f)) c = hex(0xf5f5f5);
  return c;
}

bool writeIcon(const std::string& path, int size) {
  std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      Rgba sum{0, 0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const Rgba s = scene((px + (sx + 0.5f) / kSamples) / size, (py + (sy + 0.5f) / kSamples) / size);
          // Premultiplied, so edge samples against transparency do not darken the colour.
          sum = {sum.r + s.r * s.a, sum.g + s.g * s.a, sum.b + s.b * s.a, sum.a + s.a};
        }
      unsigned char* out = &pixels[(static_cast<size_t>(py) * size + px) * 4];
      const float n = kSamples * kSamples;
      const float a = sum.a / n;
      const auto byte = [](float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
      out[0] = byte(a > 0 ? sum.r / sum.a : 0);
      out[1] = byte(a > 0 ? sum.g / sum.a : 0);
      out[2] = byte(a > 0 ? sum.b / sum.a : 0);
      out[3] = byte(a);
    }
  return stbi_write_png(path.c_str(), size, size, 4, pixels.data(), size * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "packaging/icons";
  for (int size : kSizes) {
    const std::string path = dir + "/laneway-" + std::to_string(size) + ".png";
    if (!writeIcon(path, size)) {
      std::fprintf(stderr, "make_app_icon: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
