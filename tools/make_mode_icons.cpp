// Draws the mode icons the result panels show (checkpoint, park, drift, highway, city) into
// assets/ModeIcons/ (or OUTDIR). Build and run from the repository root:
//   c++ -std=c++20 -O2 tools/make_mode_icons.cpp -o /tmp/make_mode_icons && /tmp/make_mode_icons [OUTDIR]
// Each icon is a flat rounded tile in the interface's colours with a white pictogram: a few
// shapes tested at 4x4 sample points a pixel, so edges stay smooth at the panel's size.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Rgba {
  float r, g, b, a;
};

constexpr int kSize = 192;     // px a side (the panel shows 140 reference px)
constexpr int kSamples = 4;    // per pixel side
constexpr float kCorner = 0.22f;  // tile corner radius, share of the side
constexpr float kPi = 3.14159265f;

Rgba hex(unsigned v, float a = 1.f) {
  return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, a};
}

// The interface's colours (engine/ui/theme.h).
const Rgba kWhite = hex(0xF5F7FF);
const Rgba kNavy = hex(0x171C29);     // the panel
const Rgba kAsphalt = hex(0x2A3140);  // a darker inset
const Rgba kAmber = hex(0xFFBD29);    // the accent
const Rgba kCyan = hex(0x27B8E0);     // the checkpoint marker
const Rgba kBlue = hex(0x2985F2);     // primary buttons
const Rgba kGreen = hex(0x26A85C);    // positive buttons
const Rgba kSlate = hex(0x3D4860);    // secondary buttons

// A pictogram: the colour at a point (x right, y down, both in [0, 1]) or nothing (the tile).
using Picture = std::function<std::optional<Rgba>(float x, float y)>;

bool inRoundedRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
  const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
  return x >= x0 && x <= x1 && y >= y0 && y <= y1 && std::hypot(x - cx, y - cy) <= r;
}
bool inRect(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
bool inCircle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) <= r; }

// Point (x, y) in the frame of a box centred at (cx, cy) turned by `deg` (clockwise on screen).
void toBox(float& x, float& y, float cx, float cy, float deg) {
  const float a = deg * kPi / 180, dx = x - cx, dy = y - cy;
  x = dx * std::cos(a) + dy * std::sin(a);
  y = -dx * std::sin(a) + dy * std::cos(a);
}

// A flag on a pole whose cloth is chequered and waves a little.
std::optional<Rgba> checkpointFlag(float x, float y) {
  constexpr float kPoleX = 0.30f, kPoleHalf = 0.03f, kTop = 0.20f, kFoot = 0.80f;
  constexpr float kClothEnd = 0.76f, kClothHeight = 0.32f, kWave = 0.035f;
  constexpr int kColumns = 4, kRows = 2;
  if (inRoundedRect(x, y, kPoleX - kPoleHalf, kTop - 0.02f, kPoleX + kPoleHalf, kFoot, kPoleHalf)) return kWhite;
  if (inRoundedRect(x, y, kPoleX - 0.1f, kFoot - 0.035f, kPoleX + 0.1f, kFoot + 0.02f, 0.02f)) return kWhite;
  if (x < kPoleX + kPoleHalf || x > kClothEnd) return std::nullopt;
  const float along = (x - kPoleX - kPoleHalf) / (kClothEnd - kPoleX - kPoleHalf);
  const float top = kTop + kWave * std::sin(along * 2 * kPi);
  if (y < top || y > top + kClothHeight) return std::nullopt;
  const int column = std::min(kColumns - 1, int(along * kColumns));
  const int row = std::min(kRows - 1, int((y - top) / kClothHeight * kRows));
  return (column + row) % 2 == 0 ? kWhite : kNavy;
}

// The parking sign: a bold "P" inside a thin white border.
std::optional<Rgba> parkSign(float x, float y) {
  constexpr float kInset = 0.075f, kBorder = 0.03f;
  const bool outer = inRoundedRect(x, y, kInset, kInset, 1 - kInset, 1 - kInset, kCorner - kInset);
  const bool inner = inRoundedRect(x, y, kInset + kBorder, kInset + kBorder, 1 - kInset - kBorder, 1 - kInset - kBorder,
                                   kCorner - kInset - kBorder);
  if (outer && !inner) return kWhite;
  constexpr float kLeft = 0.33f, kStem = 0.13f, kTop = 0.22f, kBottom = 0.78f;
  constexpr float kBowlX = 0.53f, kBowlY = 0.385f, kBowlR = 0.165f, kHoleR = 0.055f;
  const bool stem = inRect(x, y, kLeft, kTop, kLeft + kStem, kBottom);
  const bool bowl = inRect(x, y, kLeft, kTop, kBowlX, kBowlY + kBowlR) || (x >= kBowlX && inCircle(x, y, kBowlX, kBowlY, kBowlR));
  const bool hole = inRect(x, y, kLeft + kStem, kBowlY - kHoleR, kBowlX, kBowlY + kHoleR) ||
                    (x >= kBowlX && inCircle(x, y, kBowlX, kBowlY, kHoleR));
  if (stem || (bowl && !hole)) return kWhite;
  return std::nullopt;
}

// A car seen from above, sliding round a bend with its tail out, and the two dark tracks its
// rear wheels leave behind it.
std::optional<Rgba> driftSlide(float x, float y) {
  constexpr float kCx = 0.83f, kCy = 1.12f;        // centre of the bend
  constexpr float kCarAngle = 250, kSlip = 28;      // deg: where the car is on the bend, nose turned in
  constexpr float kRadius = 0.74f;                  // of the car's path
  constexpr float kHalfWidth = 0.125f, kHalfLength = 0.215f, kRearAxle = 0.13f, kMarkHalf = 0.024f;
  constexpr float kMarkSpan = 48;                   // deg of bend the marks cover
  const float carA = kCarAngle * kPi / 180;
  const float carX = kCx + kRadius * std::cos(carA), carY = kCy + kRadius * std::sin(carA);
  const float turn = kCarAngle + 180 + kSlip;  // the nose (the box's -y) along the bend, turned in
  float bx = x, by = y;
  toBox(bx, by, carX, carY, turn);
  // Wheels peeking out of the body, then the body with its windscreen and rear window.
  const bool wheel = std::fabs(std::fabs(bx) - kHalfWidth) < 0.03f && std::fabs(std::fabs(by) - kRearAxle) < 0.055f;
  if (wheel) return kNavy;
  if (inRoundedRect(bx, by, -kHalfWidth, -kHalfLength, kHalfWidth, kHalfLength, 0.07f)) {
    if (inRoundedRect(bx, by, -0.095f, -0.1f, 0.095f, -0.015f, 0.03f)) return kNavy;
    if (inRoundedRect(bx, by, -0.085f, 0.085f, 0.085f, 0.145f, 0.025f)) return kNavy;
    return kWhite;
  }
  // The marks: arcs about the bend's centre through each rear wheel, fading out behind.
  const float a = turn * kPi / 180;
  float angle = std::atan2(y - kCy, x - kCx) * 180 / kPi;
  if (angle < 0) angle += 360;
  const float r = std::hypot(x - kCx, y - kCy);
  for (float side : {-1.f, 1.f}) {
    const float lx = side * kHalfWidth, ly = kRearAxle;  // the rear wheel in the box, then on the tile
    const float wx = carX + lx * std::cos(a) - ly * std::sin(a), wy = carY + lx * std::sin(a) + ly * std::cos(a);
    float wheelAngle = std::atan2(wy - kCy, wx - kCx) * 180 / kPi;
    if (wheelAngle < 0) wheelAngle += 360;
    const float behind = angle - (wheelAngle - kMarkSpan);  // 0 where a mark starts, kMarkSpan at its wheel
    if (behind < 0 || behind > kMarkSpan || std::fabs(r - std::hypot(wx - kCx, wy - kCy)) > kMarkHalf) continue;
    Rgba c = kNavy;
    c.a = 0.2f + 0.8f * behind / kMarkSpan;
    return c;
  }
  return std::nullopt;
}

// A road running to the horizon: dark asphalt between white edges and a dashed middle line.
std::optional<Rgba> highwayRoad(float x, float y) {
  constexpr float kTop = 0.2f, kBottom = 0.84f, kTopHalf = 0.035f, kBottomHalf = 0.36f, kEdge = 0.12f;
  if (y < kTop || y > kBottom) return std::nullopt;
  const float t = (y - kTop) / (kBottom - kTop);  // 0 far, 1 near
  const float half = kTopHalf + (kBottomHalf - kTopHalf) * t;
  const float dx = std::fabs(x - 0.5f);
  if (dx > half) return std::nullopt;
  if (dx > half * (1 - kEdge)) return kWhite;
  // Dashes spaced evenly along the road in depth: the nearer, the longer.
  const float depth = 1 / (0.25f + 0.75f * t);  // 1 near, 4 far
  const bool dash = std::fmod(depth * 2.2f, 1.f) < 0.5f;
  if (dash && dx < half * 0.06f) return kWhite;
  return kAsphalt;
}

// A row of towers against the tile, their windows lit.
std::optional<Rgba> citySkyline(float x, float y) {
  struct Tower {
    float left, right, top;
  };
  constexpr float kGround = 0.8f, kWindow = 0.045f, kPitch = 0.085f;
  const Tower towers[] = {{0.16f, 0.34f, 0.42f}, {0.36f, 0.58f, 0.2f}, {0.6f, 0.74f, 0.34f}, {0.76f, 0.86f, 0.52f}};
  if (inRoundedRect(x, y, 0.12f, kGround, 0.88f, kGround + 0.04f, 0.02f)) return kWhite;
  for (const Tower& t : towers) {
    if (!inRect(x, y, t.left, t.top, t.right, kGround)) continue;
    // Windows in a grid from the tower's top-left, leaving a margin round the edge.
    const float wx = x - t.left - 0.035f, wy = y - t.top - 0.04f;
    const float width = t.right - t.left - 0.07f;
    const int columns = std::max(1, int((width + kPitch - kWindow) / kPitch));
    const float inset = (width - (float(columns - 1) * kPitch + kWindow)) * 0.5f;
    const float cx = wx - inset;
    if (cx >= 0 && wy >= 0 && y < kGround - 0.05f && int(cx / kPitch) < columns && std::fmod(cx, kPitch) < kWindow &&
        std::fmod(wy, kPitch) < kWindow)
      return kAmber;
    return kWhite;
  }
  return std::nullopt;
}

bool write(const std::string& path, Rgba tile, const Picture& picture) {
  std::vector<unsigned char> pixels(kSize * kSize * 4);
  for (int j = 0; j < kSize; ++j)
    for (int i = 0; i < kSize; ++i) {
      float r = 0, g = 0, b = 0, a = 0;  // premultiplied sums
      for (int sj = 0; sj < kSamples; ++sj)
        for (int si = 0; si < kSamples; ++si) {
          const float x = (i + (si + 0.5f) / kSamples) / kSize, y = (j + (sj + 0.5f) / kSamples) / kSize;
          if (!inRoundedRect(x, y, 0, 0, 1, 1, kCorner)) continue;
          Rgba c = tile;
          if (auto p = picture(x, y)) c = {p->r * p->a + tile.r * (1 - p->a), p->g * p->a + tile.g * (1 - p->a),
                                           p->b * p->a + tile.b * (1 - p->a), 1};
          r += c.r;
          g += c.g;
          b += c.b;
          a += 1;
        }
      unsigned char* p = &pixels[(j * kSize + i) * 4];
      const float n = kSamples * kSamples;
      p[0] = static_cast<unsigned char>(std::lround(a > 0 ? r / a * 255 : 0));
      p[1] = static_cast<unsigned char>(std::lround(a > 0 ? g / a * 255 : 0));
      p[2] = static_cast<unsigned char>(std::lround(a > 0 ? b / a * 255 : 0));
      p[3] = static_cast<unsigned char>(std::lround(a / n * 255));
    }
  return stbi_write_png(path.c_str(), kSize, kSize, 4, pixels.data(), kSize * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = std::string(argc > 1 ? argv[1] : "assets/ModeIcons") + "/";
  struct Icon {
    const char* name;
    Rgba tile;
    Picture picture;
  };
  const std::vector<Icon> icons = {
      {"checkpoint", kCyan, checkpointFlag}, {"park", kBlue, parkSign},   {"drift", kAmber, driftSlide},
      {"highway", kGreen, highwayRoad},      {"city", kSlate, citySkyline},
  };
  int failures = 0;
  for (const Icon& icon : icons) {
    if (!write(dir + icon.name + ".png", icon.tile, icon.picture)) {
      std::fprintf(stderr, "cannot write %s%s.png (run from the repository root)\n", dir.c_str(), icon.name);
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
