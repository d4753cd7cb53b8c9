// Offscreen pictures of UI canvases: fills, text, clipping, order, controls, raw images.
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/components.h"
#include "engine/render/font.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/theme.h"
#include "render_fixture.h"

namespace lw {
namespace {
constexpr int W = 320, H = 240;  // 1080 reference pixels are 240 screen pixels: x 2/9
// Converts a reference length to screen pixels for the sample positions below. The height alone
// sets it, so changing W moves the centre but not the sizes; 250 reference pixels become 55.6,
// which the int casts cut to 55.
constexpr float kScale = float(H) / 1080.f;

// One scene per test, so canvases and styles don't leak between tests. The member order matters:
// canvasObject is initialised by makeCanvas, which creates its object in world, so world must be
// declared before it.
struct UiScene {
  World world;
  std::unique_ptr<Renderer> renderer = test::makeRenderer(W, H);
  SceneObject& canvasObject = makeCanvas("Canvas", 0);

  // The returned reference is to an object that the world holds. Tests add elements under it and
  // may change its sort order later.
  SceneObject& makeCanvas(const char* name, int order) {
    SceneObject& o = world.createObject(name);
    o.addComponent<RectTransform>();
    o.addComponent<Canvas>().sortOrder = order;
    return o;
  }
  /// A child element of `parent`, `size` reference pixels, centred.
  SceneObject& element(SceneObject& parent, vec2 size, const char* name = "Element") {
    SceneObject& o = parent.createChild(name);
    o.addComponent<RectTransform>().sizeDelta = size;
    return o;
  }
  // Renders the scene as it stands now and reads the picture back, so a test can change a
  // component and call this again to see the effect.
  RgbImage draw() {
    renderer->draw();
    return renderer->capture();
  }
};

// The threshold leaves room for slightly darkened whites, yet rejects saturated colours, because
// all three channels must pass.
bool isWhite(glm::u8vec3 c) { return c.r > 200 && c.g > 200 && c.b > 200; }

TEST(UiRender, SimpleImageCoversItsRectScaledToTheScreenHeight) {
  UiScene s;
  LW_NEED_GL(s.renderer);
  s.element(s.canvasObject, vec2(540, 270)).addComponent<Image>().color = {1, 1, 1, 1};
  RgbImage img = s.draw();
  // 540 x 270 reference pixels are 120 x 60 on a 240-pixel-high screen, centred.
  int cx = W / 2, cy = H / 2;
  // The image's edges lie 60 pixels left and right of the centre and 30 above and below. Each
  // sample is 2 pixels inside or outside an edge, so a scale that is off by a few percent fails.
  EXPECT_TRUE(isWhite(img.at(cx - 58, cy + 28)));
  EXPECT_TRUE(isWhite(img.at(cx + 58, cy - 28)));
  EXPECT_FALSE(isWhite(img.at(cx - 62, cy)));
  EXPECT_FALSE(isWhite(img.at(cx, cy + 32)));
}

// A frame (a sliced box without its middle, or the outline sprite) leaves its middle to what
// lies under it, and still draws its borders.
TEST(UiRender, SlicedFramesWithoutAMiddleLeaveItToWhatLiesUnder) {
  UiScene s;
  LW_NEED_GL(s.renderer);
  // Created before the frames so that it is drawn beneath them. At about 222 x 200 pixels it
  // reaches past both boxes, so a white sample means the box above left that pixel alone.
  Image& under = s.element(s.canvasObject, vec2(1000, 900), "Under").addComponent<Image>();
  under.color = {1, 1, 1, 1};
  // Adds a black 360-pixel sliced box, 80 pixels on screen, shifted sideways by x. Black over
  // white makes every pixel the box draws fail isWhite.
  auto frame = [&](const char* name, SpriteRef sprite, float x, bool fillCenter) {
    SceneObject& o = s.element(s.canvasObject, vec2(360), name);
    o.getComponent<RectTransform>()->anchoredPosition = {x, 0};
    Image& img = o.addComponent<Image>();
    img.sprite = std::move(sprite);
    img.type = ImageType::Sliced;
    img.color = {0, 0, 0, 1};
    img.fillCenter = fillCenter;
  };
  frame("Filled", roundedBoxSprite(), -250, true);
  frame("Frame", roundedBoxSprite(), 250, false);
  EXPECT_TRUE(roundedOutlineSprite()->hollow);
  RgbImage img = s.draw();
  const int cy = H / 2, left = W / 2 - int(250 * kScale), right = W / 2 + int(250 * kScale);
  const int edge = int(170 * kScale);  // inside the border, 10 reference px from the edge
  EXPECT_FALSE(isWhite(img.at(left, cy))) << "a filled box covers its middle";
  EXPECT_TRUE(isWhite(img.at(right, cy))) << "a frame leaves it";
  EXPECT_FALSE(isWhite(img.at(right - edge, cy))) << "and still draws its left border";
  EXPECT_FALSE(isWhite(img.at(right + edge, cy))) << "and its right one";
}

TEST(UiRender, RadialFillOfHalfCoversHalfItsCircleOnTheClockwiseSide) {
  UiScene s;
  LW_NEED_GL(s.renderer);
  Image& image = s.element(s.canvasObject, vec2(540)).addComponent<Image>();
  image.type = ImageType::Filled;
  image.fillMethod = FillMethod::Radial360;
  image.fillOrigin = 0;  // from the bottom
  image.fillClockwise = true;
  image.setFillAmount(0.5f);
  RgbImage img = s.draw();
  test::savePicture("radial", img);
  // Clockwise from the bottom through the left to the top: the left half of the circle.
  int inCircle = 0, filled = 0, leftFilled = 0, left = 0, rightFilled = 0;
  // The image is a 120-pixel square, but only the circle inside it is counted. Its radius is 60
  // less 2 pixels, which keeps the image's own edges out of the count.
  float radius = 540 * kScale * 0.5f - 2;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // Offset of the pixel's centre from the middle of the screen. The half pixel makes left and
      // right mirror each other, so both halves hold the same number of pixels.
      vec2 d{float(x) + 0.5f - W / 2.f, float(y) + 0.5f - H / 2.f};
      // Columns at -0.5 and +0.5 touch the line where the fill starts and ends, so they are left
      // out; that lets the checks on each half below be exact.
      if (glm::length(d) > radius || std::abs(d.x) < 1.5f) continue;
      bool f = isWhite(img.at(x, y));
      ++inCircle;
      filled += f;
      if (d.x < 0) {
        ++left;
        leftFilled += f;
      } else {
        rightFilled += f;
      }
    }
  EXPECT_NEAR(double(filled) / inCircle, 0.5, 0.01);
  EXPECT_EQ(leftFilled, left);
  EXPECT_EQ(rightFilled, 0);

  image.setFillAmount(0.25f);  // a quarter: bottom-left only
  RgbImage quarter = s.draw();
  // Rows count upwards, so H / 2 - 20 is below the centre. The fill has turned from the bottom to
  // the left, which covers this sample but not the one 20 pixels above the centre.
  EXPECT_TRUE(isWhite(quarter.at(W / 2 - 20, H / 2 - 20)));
  EXPECT_FALSE(isWhite(quarter.at(W / 2 - 20, H / 2 + 20)));
  image.fillMethod = FillMethod::Horizontal;
  image.setFillAmount(0.3f);  // 36 of 120 pixels from the left edge
  RgbImage bar = s.draw();
  EXPECT_TRUE(isWhite(bar.at(W / 2 - 60 + 30, H / 2)));
  EXPECT_FALSE(isWhite(bar.at(W / 2 - 60 + 42, H / 2)));
}

/// The picture of one text drawn big in the middle of the screen.
RgbImage drawText(UiScene& s, Text& text, const std::string& value) {
  text.setText(value);
  return s.draw();
}
// Counts pixels by their red channel alone, stepping over three bytes per pixel. That is enough
// for light text on the black screen.
int ink(const RgbImage& img) {
  int n = 0;
  for (std::size_t i = 0; i < img.rgb.size(); i += 3) n += img.rgb[i] > 128;
  return n;
}

TEST(UiRender, EveryTurkishLetterDrawsItsOwnGlyph) {
  UiScene s;
  LW_NEED_GL(s.renderer);
  Font* font = Font::get();
  ASSERT_NE(font, nullptr);
  Text& text = s.element(s.canvasObject, vec2(1000, 400)).addComponent<Text>();
  text.fontSize = 200;
  const std::string letters = "İıĞğŞşÇçÖöÜü";
  const char32_t kMissing = U'\U0010FFFD';
  // The box picture is the yardstick for the loop below, so the font must really lack this
  // character; otherwise a real glyph would be compared instead.
  ASSERT_FALSE(font->hasGlyph(kMissing));
  RgbImage missingBox = drawText(s, text, "\xF4\x8F\xBF\xBD");  // U+10FFFD
  ASSERT_GT(ink(missingBox), 0) << "the missing glyph draws a box";

  std::u32string decoded = decodeUtf8(letters);
  ASSERT_EQ(decoded.size(), 12u);
  // Plain counterparts in the same order as the decoded letters, since the loop pairs them by
  // index.
  const char* plain[] = {"I", "i", "G", "g", "S", "s", "C", "c", "O", "o", "U", "u"};
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(font->hasGlyph(decoded[i]));
    // Re-encode the one letter (all of them are two bytes of UTF-8).
    char32_t c = decoded[i];
    // Holds for U+0080 to U+07FF only. For İ, U+0130, the lead byte is C0 | 4 = C4 and the second
    // is 80 | 30 = B0.
    std::string one{char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    RgbImage letter = drawText(s, text, one);
    EXPECT_GT(ink(letter), 50);
    EXPECT_NE(letter.rgb, missingBox.rgb) << "not the missing-glyph box";
    // Compares whole pictures of the same element at the same size, so any difference comes from
    // the glyph itself.
    EXPECT_NE(letter.rgb, drawText(s, text, plain[i]).rgb) << "its marks are drawn, not the plain letter";
  }
  // A width of 0 means no wrapping, so the twelve letters stay on one line and each must have its
  // own placed glyph.
  TextLayout all = layoutText(*font, letters, 40, 0, TextAlign::Left);
  EXPECT_EQ(all.glyphs.size(), 12u);
  for (const PlacedGlyph& g : all.glyphs) EXPECT_FALSE(g.glyph.missing);
  test::savePicture("turkish", drawText(s, text, letters));
}

/// Rows (y up, screen pixels) of the white ink inside a rect of the screen.
struct InkRows {
  // Starts as an empty range. With no ink found top stays -1, which callers must check before
  // trusting bottom or centre().
  int bottom = 1 << 20, top = -1;
  // Both rows are inclusive, hence the 1: ink in rows 10 to 19 covers heights 10 to 20 and is
  // centred at 15.
  float centre() const { return (float(bottom) + float(top) + 1) * 0.5f; }
};
// Corners are cut to whole pixels and max is exclusive. There is no clamping here, so the rect
// must lie inside the picture.
InkRows inkRows(const RgbImage& img, vec2 min, vec2 max) {
  InkRows rows;
  for (int y = int(min.y); y < int(max.y); ++y)
    for (int x = int(min.x); x < int(max.x); ++x)
      if (isWhite(img.at(x, y))) {
        rows.bottom = std::min(rows.bottom, y);
        rows.top = std::max(rows.top, y);
      }
  return rows;
}

// Captions sit in their pills by the font's line, whatever else was drawn before them: a big
// label rasterised after a small caption once left the caption placed by the big size's line.
TEST(UiRender, CaptionsSitCentredInTheirPillsOnOneBaseline) {
  UiScene s;
  LW_NEED_GL(s.renderer);
  const vec2 pillSize{600, 120};  // reference pixels
  const float pillY = 250;
  // The label is a child of the pill with the same size, so its text is laid out in the pill's own
  // rect. The dark blue fill fails isWhite, which leaves the caption as the only ink measured.
  auto pill = [&](float x, const char* caption) {
    SceneObject& o = s.element(s.canvasObject, pillSize, caption);
    o.getComponent<RectTransform>()->anchoredPosition = {x, pillY};
    o.addComponent<Image>().color = {0.1f, 0.2f, 0.6f, 1};
    SceneObject& label = s.element(o, pillSize);
    Text& text = label.addComponent<Text>(caption);
    text.fontSize = 80;
  };
  pill(-350, "SKOR");
  pill(350, "SÜRE");
  // Created after the pills so its large glyphs come after the small captions. It sits in the
  // lower half of the screen, clear of the rows measured for the pills.
  SceneObject& big = s.element(s.canvasObject, {900, 400}, "Speed");
  big.getComponent<RectTransform>()->anchoredPosition = {0, -250};
  big.addComponent<Text>("00").fontSize = 300;

  const float pillCentreY = H * 0.5f + pillY * kScale;
  const vec2 half = pillSize * kScale * 0.5f;
  // Screen position of the centre of the pill at reference offset x; for -350 that is about (82,
  // 176).
  auto box = [&](float x) { return vec2(W * 0.5f + x * kScale, pillCentreY); };
  RgbImage first = s.draw();
  RgbImage again = s.draw();  // every glyph is in the atlas now
  test::savePicture("captions", again);
  EXPECT_EQ(first.rgb, again.rgb) << "the same captions move between frames";
  for (const RgbImage* frame : {&first, &again}) {
    const InkRows plain = inkRows(*frame, box(-350) - half, box(-350) + half);
    const InkRows dotted = inkRows(*frame, box(350) - half, box(350) + half);
    ASSERT_GE(plain.top, 0) << "the caption is drawn inside its pill";
    ASSERT_GE(dotted.top, 0);
    EXPECT_NEAR(plain.centre(), pillCentreY, 1.5f) << "capitals centred in the pill";
    EXPECT_NEAR(dotted.bottom, plain.bottom, 1) << "both captions stand on the same baseline";
    // The dots must reach at least two rows above the plain capitals. They also raise the middle
    // of the ink, which is why the centre check after this one allows 3 pixels instead of 1.5.
    EXPECT_GT(dotted.top, plain.top + 1) << "the dots above the Ü are drawn above the capitals";
    EXPECT_NEAR(dotted.centre(), pillCentreY, 3) << "the dotted caption stays within its pill's middle";
  }
}

// Works on layouts and decoding alone, so it needs a font but no scene or renderer.
TEST(UiRender, TextWrapsAndAligns) {
  Font* font = Font::get();
  ASSERT_NE(font, nullptr);
  TextLayout one = layoutText(*font, "Level Completed", 30, 0, TextAlign::Left);
  EXPECT_EQ(one.lines, 1);
  // Seven tenths of the unwrapped width can't hold both words, so the line breaks at the space.
  TextLayout wrapped = layoutText(*font, "Level Completed", 30, one.size.x * 0.7f, TextAlign::Left);
  EXPECT_EQ(wrapped.lines, 2);
  TextLayout right = layoutText(*font, "ab", 30, 400, TextAlign::Right);
  ASSERT_EQ(right.glyphs.size(), 2u);
  // The line is pushed against the right of a 400-wide box; left-aligned, two letters at size 30
  // would end far short of 380.
  EXPECT_GT(right.glyphs[1].max.x, 380);
  // The newline at the end opens a third, empty line that still counts.
  EXPECT_EQ(layoutText(*font, "a\nb\n", 30, 0, TextAlign::Left).lines, 3);
  EXPECT_EQ(decodeUtf8("a\xC3"), U"a\uFFFD") << "a cut sequence becomes the replacement character";
  // One replacement character comes out for each of the two bytes, not one for the pair.
  EXPECT_EQ(decodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD") << "an overlong form is malformed";
}

TEST(UiRender, ScrollViewClipsItsContent) {
  UiScene s;
  LW_NEED_GL(s.renderer);
  SceneObject& view = s.element(s.canvasObject, vec2(450), "View");
  view.addComponent<ScrollView>();
  SceneObject& content = s.element(view, vec2(2000), "Content");
  content.addComponent<Image>().color = {1, 0, 0, 1};
  RgbImage img = s.draw();
  // The view is 100 px square in the middle; the content is larger than the screen.
  EXPECT_EQ(img.at(W / 2 + 45, H / 2), glm::u8vec3(255, 0, 0));
  EXPECT_EQ(img.at(W / 2 + 55, H / 2), glm::u8vec3(0, 0, 0));
  EXPECT_EQ(img.at(W / 2, H / 2 - 55), glm::u8vec3(0, 0, 0));
}

TEST(UiRender, CanvasesDrawInSortOrder) {
  UiScene s;
  LW_NEED_GL(s.renderer);
  Canvas& first = *s.canvasObject.getComponent<Canvas>();
  // Both canvases begin with order 0 and their squares overlap exactly, so the colour in the
  // middle tells which canvas was drawn last. A higher order is drawn later, on top.
  SceneObject& second = s.makeCanvas("Second", 0);
  s.element(s.canvasObject, vec2(400)).addComponent<Image>().color = {0, 0, 1, 1};
  s.element(second, vec2(400)).addComponent<Image>().color = {1, 0, 0, 1};
  first.sortOrder = 1;
  EXPECT_EQ(s.draw().at(W / 2, H / 2), glm::u8vec3(0, 0, 255));
  first.sortOrder = -1;
  EXPECT_EQ(s.draw().at(W / 2, H / 2), glm::u8vec3(255, 0, 0));
  second.setActive(false);
  EXPECT_EQ(s.draw().at(W / 2, H / 2), glm::u8vec3(0, 0, 255));
}

TEST(UiRender, SliderAndToggleShowTheirValues) {
  UiScene s;
  LW_NEED_GL(s.renderer);
  // A reference into this scene's renderer, so the edits apply to its later draws. Pure colours
  // let the samples be compared exactly.
  UiStyle& style = s.renderer->ui().style();
  style.sliderFill = {1, 0, 0, 1};
  style.sliderTrack = {0, 0, 1, 1};
  style.toggleBox = {1, 1, 1, 1};
  style.toggleCheck = {0, 1, 0, 1};
  SceneObject& so = s.element(s.canvasObject, vec2(900, 90), "Slider");
  so.getComponent<RectTransform>()->anchoredPosition = vec2(0, 200);
  Slider& slider = so.addComponent<Slider>();
  slider.setValue(0.25f);
  SceneObject& to = s.element(s.canvasObject, vec2(90), "Toggle");
  to.getComponent<RectTransform>()->anchoredPosition = vec2(0, -200);
  Toggle& toggle = to.addComponent<Toggle>();
  RgbImage img = s.draw();
  int left = W / 2 - 100, y = H / 2 + int(200 * kScale);  // the slider spans 200 px
  // A value of 0.25 fills 50 of the 200 pixels. The samples at 30 and 150 stay well away from that
  // boundary.
  EXPECT_EQ(img.at(left + 30, y), glm::u8vec3(255, 0, 0)) << "filled up to a quarter";
  EXPECT_EQ(img.at(left + 150, y), glm::u8vec3(0, 0, 255)) << "the track beyond";
  int ty = H / 2 - int(200 * kScale);
  // The toggle is still off, so its middle shows the box colour; switching it on puts the check
  // colour there.
  EXPECT_EQ(img.at(W / 2, ty), glm::u8vec3(255, 255, 255));
  toggle.setIsOn(true);
  EXPECT_EQ(s.draw().at(W / 2, ty), glm::u8vec3(0, 255, 0));
}

TEST(UiRender, RawImageShowsTheMinimapCamerasPicture) {
  UiScene s;
  LW_NEED_GL(s.renderer);
  // Shared by the camera, which draws into it, and the raw image, which shows it.
  auto texture = std::make_shared<RenderTexture>(64, 64);
  SceneObject& camObject = s.world.createObject("Minimap camera");
  Camera& cam = camObject.addComponent<Camera>();
  cam.targetTexture = texture;
  cam.backgroundColor = {0, 1, 0, 1};
  // Glass half across the camera's view: blended over the picture, it leaves the picture opaque.
  SceneObject& glass = s.world.createObject("Glass");
  // The box is 5 wide and centred at x = -2.5, so it spans -5 to 0 and ends at the middle of the
  // view. The right half of the picture stays plain background.
  glass.transform().setPosition({-2.5f, 0, 5});
  glass.addComponent<MeshRenderer>(Mesh::box(vec3(5, 20, 0.1f)), Material::make({1, 0, 0, 0.5f}));
  // Created before the raw image, so it lies beneath it, and it is twice as large, so it backs the
  // whole picture.
  Image& under = s.element(s.canvasObject, vec2(600)).addComponent<Image>();
  under.color = {0, 0, 0, 1};
  s.element(s.canvasObject, vec2(300)).addComponent<RawImage>().texture = texture;
  RgbImage img = s.draw();
  const int across = int(100 * kScale);  // 100 reference px either side of the middle
  EXPECT_EQ(img.at(W / 2 + across, H / 2), glm::u8vec3(0, 255, 0));
  EXPECT_EQ(img.at(5, 5), glm::u8vec3(0, 0, 0)) << "no screen camera: the screen stays black";
  const glm::u8vec3 glassOverBlack = img.at(W / 2 - across, H / 2);
  EXPECT_GT(glassOverBlack.r, 60) << "the glass's half shows it";
  under.color = {1, 1, 1, 1};
  // Only the backing changed from black to white. If blending the glass had lowered the texture's
  // alpha, this pixel would now be brighter.
  EXPECT_EQ(s.draw().at(W / 2 - across, H / 2), glassOverBlack) << "nothing under the picture shows through the glass";
}

}  // namespace
}  // namespace lw
