#pragma once
// Text through FreeType with the DejaVu fonts: UTF-8 decoding, glyphs rasterised on first use
// into one coverage atlas, and line layout with pair kerning, word wrap and alignment.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace lw {

struct FontSettings {
  std::string directory = "/usr/share/fonts/truetype/dejavu";  // $LANEWAY_FONTS overrides
  std::string regular = "DejaVuSans.ttf";
  std::string bold = "DejaVuSans-Bold.ttf";
  int atlasSize = 1024;   // px a side of the glyph atlas
  int glyphPadding = 1;   // px between glyphs in the atlas, against bleeding
  float lineSpacing = 1;  // x the font's own line height
};

/// Decodes UTF-8; a malformed sequence becomes U+FFFD (the replacement character).
std::u32string decodeUtf8(std::string_view text);

struct Glyph {
  int x = 0, y = 0, width = 0, height = 0;  // px in the atlas (y down from the atlas top)
  int bearingX = 0, bearingY = 0;           // px from the pen to the bitmap's left and top
  float advance = 0;                        // px
  bool missing = false;                     // the font has no glyph: drawn as its missing box
};

class Font {
 public:
  /// The shared regular or bold face; null if the font file cannot be opened (logged).
  static Font* get(bool bold = false);
  static FontSettings& settings();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool hasGlyph(char32_t codepoint) const;
  /// The glyph at a pixel size, rasterised into the atlas on first use.
  const Glyph& glyph(char32_t codepoint, int pixelSize);
  /// The pair kerning between two letters at a pixel size, px (negative pulls them together).
  float kerning(char32_t left, char32_t right, int pixelSize);
  /// The line's height and the baseline's depth below the line's top, px, at a pixel size.
  float lineHeight(int pixelSize);
  float ascender(int pixelSize);

  /// The atlas: one byte of coverage a pixel, top row first; `revision` changes on writes.
  const std::vector<uint8_t>& atlas() const { return atlas_; }
  int atlasSize() const { return atlasSize_; }
  /// The middle of a small block of full coverage in the atlas's corner: plain boxes drawn with
  /// it share the text's texture, and so its draw call.
  vec2 solidUv() const;
  uint64_t revision() const { return revision_; }

 private:
  struct Face;
  struct SizeMetrics {
    float ascender = 0, lineHeight = 0;  // px
  };
  explicit Font(std::unique_ptr<Face> face);
  int clampedSize(int pixelSize) const;
  void useSize(int pixelSize);
  const SizeMetrics& metrics(int pixelSize);
  bool place(int w, int h, int& x, int& y);
  void clearAtlas();
  /// The solid block in the top-left corner; glyphs go on beside it.
  void markSolidBlock();

  std::unique_ptr<Face> face_;
  std::unordered_map<uint64_t, Glyph> glyphs_;  // key: pixel size << 32 | codepoint
  std::unordered_map<int, SizeMetrics> metrics_;  // key: pixel size
  std::vector<uint8_t> atlas_;
  int atlasSize_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  uint64_t revision_ = 1;
  int currentSize_ = -1;
};

/// One laid-out glyph: its atlas cell and its place (px, y up, from the text's top-left).
struct PlacedGlyph {
  Glyph glyph;
  vec2 min, max;  // px, y up, relative to the block's top-left corner
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  vec2 size{0};  // px of the whole block
  int lines = 0;
};

enum class TextAlign { Left, Center, Right };

/// Lays text out at a pixel size, wrapping words to `maxWidth` px (<= 0: no wrap) and
/// aligning each line within it.
TextLayout layoutText(Font& font, std::string_view utf8, int pixelSize, float maxWidth, TextAlign align);

}  // namespace lw
