/*
 * Rasterises glyphs with FreeType into a one-byte-per-texel atlas and lays out UTF-8 text as
 * rectangles that refer to it. layoutText decodes the text, breaks it into lines and places the
 * glyphs, while Font::glyph draws each one into the atlas on first use and caches it by size and
 * code point. A full atlas is emptied and refilled, which voids the positions given out before;
 * revision_ rises with each change to its texels. The FreeType face holds one pixel size at a
 * time, so useSize must come before anything that reads it at a size.
 */
#include "engine/render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "engine/core/log.h"

namespace lw {

// Malformed input does not stop the decoding: a bad byte becomes U+FFFD and the reading resumes
// one byte later, so a good character after it is kept. The cut-off pair E2 82 gives two
// replacements.
std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits tell how many bytes follow; -1 marks a byte that cannot start a
    // character.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = extra >= 0;
    for (int k = 1; ok && k <= extra; ++k) {
      if (i + std::size_t(k) >= s.size()) {
        ok = false;
        break;
      }
      auto c = static_cast<unsigned char>(s[i + std::size_t(k)]);
      if ((c >> 6) != 0x2) ok = false;
      // Each following byte adds six bits: E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // `ok` is tested first because `extra` may be -1, which must not index the table. C0 80
    // decodes to 0, below the 0x80 that two bytes must reach, and is refused.
    if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += std::size_t(extra) + 1;
  }
  return out;
}

// Owns the FreeType handles. The face goes before the library it came from, and either may be null
// when loading stopped halfway.
struct Font::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

FontSettings& Font::settings() {
  static FontSettings s;
  return s;
}

Font* Font::get(bool bold) {
  static std::unique_ptr<Font> fonts[2];
  static bool tried[2] = {false, false};
  int i = bold ? 1 : 0;
  if (tried[i]) return fonts[i].get();
  // Set before loading, so a failure is remembered too: later calls return null at once, without
  // another try or log line. The settings and the environment must therefore be in place before
  // the first call for each weight.
  tried[i] = true;
  const FontSettings& s = settings();
  // When set and not empty, the variable replaces the directory from the settings.
  const char* env = std::getenv("LANEWAY_FONTS");
  std::string path = (env && *env ? std::string(env) : s.directory) + "/" + (bold ? s.bold : s.regular);
  auto face = std::make_unique<Face>();
  if (FT_Init_FreeType(&face->library) != 0) {
    Log::line("Text: FreeType could not start; no text will be drawn");
    return nullptr;
  }
  if (FT_New_Face(face->library, path.c_str(), 0, &face->face) != 0) {
    Log::write("Text: cannot open the font ", path, "; no text will be drawn");
    return nullptr;
  }
  fonts[i].reset(new Font(std::move(face)));
  return fonts[i].get();
}

Font::Font(std::unique_ptr<Face> face) : face_(std::move(face)) {
  // The size is fixed here for the font's life; a later change to the setting does not reach this
  // atlas.
  atlasSize_ = settings().atlasSize;
  atlas_.assign(std::size_t(atlasSize_) * atlasSize_, 0);
  markSolidBlock();
}

namespace {
constexpr int kSolidTexels = 3;  // a side: a filtered lookup at the middle reads full coverage only
}  // namespace

// Fills the top left corner with full coverage and starts the first shelf to its right, so no
// glyph is packed over it.
void Font::markSolidBlock() {
  const int n = std::min(kSolidTexels, atlasSize_);
  for (int y = 0; y < n; ++y) std::fill_n(atlas_.begin() + std::ptrdiff_t(y) * atlasSize_, n, uint8_t(255));
  shelfX_ = kSolidTexels + settings().glyphPadding;
  shelfHeight_ = kSolidTexels + settings().glyphPadding;
}

// The centre of the block's middle texel: 1.5 / 512 in an atlas 512 wide.
vec2 Font::solidUv() const { return vec2(float(kSolidTexels) * 0.5f / float(atlasSize_)); }

Font::~Font() = default;

bool Font::hasGlyph(char32_t cp) const { return FT_Get_Char_Index(face_->face, FT_ULong(cp)) != 0; }

void Font::clearAtlas() {
  std::fill(atlas_.begin(), atlas_.end(), uint8_t(0));
  glyphs_.clear();
  // The shelves go back to zero before markSolidBlock, which then sets the first one's start and
  // height. The other way round, glyphs would overwrite the block.
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  markSolidBlock();
  ++revision_;
}

// Packs glyphs left to right on shelves, each as tall as its tallest glyph plus padding. In an
// atlas of 512 with padding 1, a glyph 20 wide at x 500 would need 521, so it opens a new shelf
// below. False means no room, with x and y untouched.
bool Font::place(int w, int h, int& x, int& y) {
  int pad = settings().glyphPadding;
  if (w + pad > atlasSize_ || h + pad > atlasSize_) return false;
  if (shelfX_ + w + pad > atlasSize_) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + pad > atlasSize_) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + pad;
  shelfHeight_ = std::max(shelfHeight_, h + pad);
  return true;
}

// Caps a size at a quarter of the atlas, so 1024 texels allow 256 pixels. Glyphs, kerning and
// metrics all use this clamp and so agree on the size.
int Font::clampedSize(int pixelSize) const { return std::clamp(pixelSize, 1, atlasSize_ / 4); }

void Font::useSize(int pixelSize) {
  if (currentSize_ == pixelSize) return;
  FT_Set_Pixel_Sizes(face_->face, 0, FT_UInt(pixelSize));
  currentSize_ = pixelSize;
}

// A later call may empty the atlas, which ends the returned reference; copy the glyph to keep it
// longer.
const Glyph& Font::glyph(char32_t cp, int pixelSize) {
  pixelSize = clampedSize(pixelSize);
  // The size fills the upper 32 bits and the code point the lower, so one character at two sizes
  // has two entries.
  uint64_t key = (uint64_t(pixelSize) << 32) | uint64_t(cp);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  FT_Face f = face_->face;
  useSize(pixelSize);
  Glyph g;
  FT_UInt index = FT_Get_Char_Index(f, FT_ULong(cp));
  // Index 0 is the font's own shape for a missing character, which is still drawn below. Each code
  // point is logged once, across both weights and all sizes.
  if (index == 0) {
    g.missing = true;
    static std::unordered_set<char32_t> reported;
    if (reported.insert(cp).second) Log::write("Text: the font has no glyph for U+", std::hex, uint32_t(cp));
  }
  if (FT_Load_Glyph(f, index, FT_LOAD_RENDER) == 0) {
    FT_GlyphSlot slot = f->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = int(bm.width);
    g.height = int(bm.rows);
    g.bearingX = slot->bitmap_left;
    g.bearingY = slot->bitmap_top;
    // FreeType counts in 1/64 pixel: 672 is 10.5 pixels. A space has no bitmap and skips the
    // packing but keeps this advance.
    g.advance = float(slot->advance.x) / 64.f;
    if (g.width > 0 && g.height > 0) {
      if (!place(g.width, g.height, g.x, g.y)) {
        Log::line("Text: the glyph atlas is full; starting it afresh");
        clearAtlas();
        place(g.width, g.height, g.x, g.y);
      }
      // Copied row by row because a bitmap row can be padded: `pitch` steps through the source,
      // the atlas width through the target.
      for (int row = 0; row < g.height; ++row)
        std::copy_n(bm.buffer + std::ptrdiff_t(row) * bm.pitch, g.width,
                    atlas_.begin() + std::ptrdiff_t(g.y + row) * atlasSize_ + g.x);
      ++revision_;
    }
  }
  return glyphs_.emplace(key, g).first->second;
}

// Kerning in font units, scaled here: the face's own scaled kerning is for whichever size was
// set last, and glyphs already in the atlas set none.
float Font::kerning(char32_t left, char32_t right, int pixelSize) {
  FT_Face f = face_->face;
  if (!FT_HAS_KERNING(f)) return 0;
  FT_Vector k{};
  FT_UInt a = FT_Get_Char_Index(f, left), b = FT_Get_Char_Index(f, right);
  // A pair with a character the font lacks gets no kerning.
  if (!a || !b || FT_Get_Kerning(f, a, b, FT_KERNING_UNSCALED, &k) != 0) return 0;
  // -100 units in a font of 2048 to the em come to -1.56 at 32 pixels, rounded to -2.
  return std::round(float(k.x) * float(clampedSize(pixelSize)) / float(f->units_per_EM));
}

// The line metrics of each size are read once, with that size set: the face's metrics belong
// to the size set last, which is not this one when this size's glyphs are all in the atlas.
const Font::SizeMetrics& Font::metrics(int pixelSize) {
  pixelSize = clampedSize(pixelSize);
  if (auto it = metrics_.find(pixelSize); it != metrics_.end()) return it->second;
  useSize(pixelSize);
  const FT_Size_Metrics& m = face_->face->size->metrics;
  return metrics_.emplace(pixelSize, SizeMetrics{float(m.ascender) / 64.f, float(m.height) / 64.f}).first->second;
}

// The spacing is applied outside the cached metrics, so a changed setting counts at the next call.
float Font::lineHeight(int pixelSize) { return metrics(pixelSize).lineHeight * settings().lineSpacing; }

float Font::ascender(int pixelSize) { return metrics(pixelSize).ascender; }

namespace {
// Plain vectors rather than u32string: GCC 12 misreports string appends here (-Wrestrict).
using Chars = std::vector<char32_t>;
struct Line {
  Chars text;
  float width = 0;
};

float advanceOf(Font& font, const Chars& s, int px) {
  float w = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    w += font.glyph(s[i], px).advance;
    if (i + 1 < s.size()) w += font.kerning(s[i], s[i + 1], px);
  }
  return w;
}

// Breaks text at newlines and, when maxWidth is above 0, between words. It starts with one line,
// so empty text still gives one. A word and each space are added separately, which lets a break
// drop the spaces around it.
std::vector<Line> wrapLines(Font& font, const std::u32string& text, int px, float maxWidth) {
  std::vector<Line> lines(1);
  Chars word;
  auto flushWord = [&]() {
    if (word.empty()) return;
    float ww = advanceOf(font, word, px);
    Line& cur = lines.back();
    bool isSpace = word.size() == 1 && word[0] == U' ';
    // With a limit of 100, a word of 30 after 90 goes to a new line. An empty line takes any word,
    // so one wider than the limit stands alone and sticks out instead of breaking forever.
    if (maxWidth > 0 && cur.width > 0 && cur.width + ww > maxWidth) {
      // Trailing spaces of the broken line do not count toward its width.
      while (!cur.text.empty() && cur.text.back() == U' ') {
        cur.width -= font.glyph(U' ', px).advance;
        cur.text.pop_back();
      }
      lines.push_back({});
      if (isSpace) {
        word.clear();
        return;
      }
    }
    // push_back may have moved the lines, so `cur` can no longer be used here.
    lines.back().text.insert(lines.back().text.end(), word.begin(), word.end());
    lines.back().width += ww;
    word.clear();
  };
  for (char32_t c : text) {
    if (c == U'\n') {
      flushWord();
      // A newline at the end leaves an empty last line, which counts toward the height.
      lines.push_back({});
    } else if (c == U' ') {
      flushWord();
      word.push_back(U' ');
      flushWord();
    } else {
      word.push_back(c);
    }
  }
  flushWord();
  return lines;
}
}  // namespace

TextLayout layoutText(Font& font, std::string_view utf8, int px, float maxWidth, TextAlign align) {
  TextLayout out;
  // Measuring the words already rasterises their glyphs, so the placing loop normally finds them
  // in the cache.
  std::vector<Line> lines = wrapLines(font, decodeUtf8(utf8), px, maxWidth);
  float lineH = font.lineHeight(px), asc = font.ascender(px);
  float blockW = 0;
  for (const Line& l : lines) blockW = std::max(blockW, l.width);
  // With a limit the text is aligned within it, and the reported width is that limit even when the
  // lines are shorter.
  float alignW = maxWidth > 0 ? maxWidth : blockW;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    float x = align == TextAlign::Left ? 0 : align == TextAlign::Center ? (alignW - l.width) * 0.5f : alignW - l.width;
    // y grows upward from 0 at the top of the block: an ascender of 12 and a line height of 16 put
    // the baselines at -12 and -28.
    float baseline = -(asc + lineH * float(li));
    for (std::size_t i = 0; i < l.text.size(); ++i) {
      const Glyph& g = font.glyph(l.text[i], px);
      if (g.width > 0) {
        // Only the drawn position is rounded to a whole pixel; x keeps its fraction, so the
        // rounding does not add up along the line. A glyph 13 tall with bearingY 10 reaches 3
        // below the baseline.
        vec2 mn{std::round(x) + float(g.bearingX), baseline + float(g.bearingY - g.height)};
        out.glyphs.push_back({g, mn, mn + vec2(g.width, g.height)});
      }
      x += g.advance;
      if (i + 1 < l.text.size()) x += font.kerning(l.text[i], l.text[i + 1], px);
    }
  }
  out.lines = int(lines.size());
  out.size = {alignW, lineH * float(lines.size())};
  return out;
}

}  // namespace lw
