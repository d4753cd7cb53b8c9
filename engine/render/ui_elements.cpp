// The UI tree walk and each element's visuals.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/canvas.h"

namespace lw {
namespace {
// Scales the colour's own alpha instead of replacing it: alpha 0.5 with a = 0.5 gives 0.25, and a
// = 1 leaves the colour as it was.
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

TextAlign toAlign(TextAlignment a) {
  return a == TextAlignment::Left ? TextAlign::Left : a == TextAlignment::Right ? TextAlign::Right : TextAlign::Center;
}

/// Shrinks a rect about its centre to the picture's aspect.
Rect fitAspect(const Rect& r, float aspect) {
  vec2 s = r.size();
  // The side that is too long gives way. A 200x100 rect with aspect 1 becomes 100x100, and a
  // 100x200 rect with aspect 2 becomes 100x50. The 1e-6 keeps a rect of no height from dividing by
  // zero.
  vec2 fit = s.x / std::max(1e-6f, s.y) > aspect ? vec2(s.y * aspect, s.y) : vec2(s.x, s.x / aspect);
  vec2 c = r.center();
  return {c - fit * 0.5f, c + fit * 0.5f};
}
}  // namespace

void UiRenderer::drawCanvases(GLuint fbo, int width, int height) {
  // In sort order, equal ones in scene order: an insertion sort into a kept list, as
  // std::stable_sort would take a buffer from the heap every frame.
  std::vector<Canvas*>& canvases = canvasOrder_;
  canvases.clear();
  for (Canvas* c : Canvas::enabledInSceneOrder()) {
    canvases.push_back(c);
    // The strict > stops at an equal order, which is what keeps ties in scene order. With orders
    // 0, 2 and then 1, the 1 swaps past the 2 and rests after the 0.
    for (std::size_t i = canvases.size() - 1; i > 0 && canvases[i - 1]->sortOrder > c->sortOrder; --i)
      std::swap(canvases[i - 1], canvases[i]);
  }
  // Leaving before begin() means a frame without canvases touches neither the framebuffer binding
  // nor the blend state.
  if (canvases.empty()) return;
  // Only the height sets the scale: a reference height of 1080 on a target 2160 pixels high gives
  // 2. A wider target does not enlarge elements.
  float screenScale = float(height) / Canvas::settings().referenceResolution.y;
  begin(fbo, width, height);
  for (Canvas* c : canvases) drawTree(c->sceneObject(), screenScale, true);
  end();
}

void UiRenderer::drawTree(const SceneObject& object, float screenScale, bool isRoot) {
  if (!object.activeInHierarchy()) return;
  // The test is for the component's presence alone, so a disabled nested canvas also cuts its
  // subtree off from this walk.
  if (!isRoot && object.getComponent<Canvas>()) return;  // a nested canvas draws in its own turn
  drawElement(object, screenScale);
  const ScrollView* scroll = object.getComponent<ScrollView>();
  const RectTransform* rt = object.getComponent<RectTransform>();
  // The clip starts after the element's own visuals, so it limits the children and not the scroll
  // view itself. The flag is kept so that each push below meets exactly one pop.
  bool clip = scroll && scroll->isActiveAndEnabled() && rt;
  if (clip) {
    Rect r = rt->canvasRect();
    pushClip(r.min * screenScale, r.max * screenScale);
  }
  for (const auto& child : object.children()) drawTree(*child, screenScale, false);
  if (clip) popClip();
}

// Several graphics on one object stack in the order of the tests below, so a Text lands on top of
// an Image beside it. Nothing is drawn without a RectTransform.
void UiRenderer::drawElement(const SceneObject& object, float screenScale) {
  const RectTransform* rt = object.getComponent<RectTransform>();
  if (!rt) return;
  Rect local = rt->localRect();
  // The scale stands on the left, so it applies last: local units go to canvas units first and
  // then to screen pixels.
  mat4 toScreen = glm::scale(mat4(1), vec3(screenScale, screenScale, 1)) * rt->canvasMatrix();
  if (auto* img = object.getComponent<Image>(); img && img->isActiveAndEnabled()) drawImage(*img, local, toScreen);
  if (auto* raw = object.getComponent<RawImage>(); raw && raw->isActiveAndEnabled())
    drawRawImage(*raw, local, toScreen);
  if (auto* s = object.getComponent<Slider>(); s && s->isActiveAndEnabled()) drawSlider(*s, local, toScreen);
  if (auto* t = object.getComponent<Toggle>(); t && t->isActiveAndEnabled()) drawToggle(*t, local, toScreen);
  if (auto* text = object.getComponent<Text>(); text && text->isActiveAndEnabled())
    drawText(*text, local, toScreen, screenScale);
}

void UiRenderer::drawImage(const Image& image, const Rect& local, const mat4& toScreen) {
  if (image.color.a <= 0) return;  // a hit area or a hidden backing: nothing shows, so no pixel is worked out
  // A zero here covers both no sprite and a bitmap that spriteTexture() refuses. The image then
  // falls through to a plain shape in its colour, even when its type is Sliced.
  GLuint tex = image.sprite ? spriteTexture(*image.sprite) : 0;
  if (image.type == ImageType::Sliced && tex) {
    drawSliced(image, local, toScreen, tex);
    return;
  }
  Rect r = local;
  // A nonzero tex proves that the bitmap exists and has a positive width and height, so the
  // dereference and the division hold.
  if (image.preserveAspect && tex) r = fitAspect(r, float(image.sprite->image->width) / float(image.sprite->image->height));
  std::vector<vec2> pts, uvs;
  fillPolygon(image, r, pts, uvs);
  for (vec2& p : pts) p = vec2(toScreen * vec4(p, 0, 1));
  // Bitmaps are stored top row first: flip v so the picture stands upright.
  if (tex)
    for (vec2& uv : uvs) uv.y = 1 - uv.y;
  fan(pts, uvs, image.color, tex);
}

// Nine quads: the corners keep the sprite's border size (shrunk evenly when the rect is
// smaller than both borders), the edges stretch along one axis, the middle along both.
void UiRenderer::drawSliced(const Image& image, const Rect& local, const mat4& toScreen, GLuint tex) {
  // Needs the nonzero texture that drawImage() checks for; without it the image pointer could be
  // null.
  const Bitmap& bm = *image.sprite->image;
  const vec4 b = image.sprite->border;  // left, bottom, right, top (image px)
  vec2 size = local.size();
  // One factor serves both axes, so corners keep their proportions. Borders of 10 + 10 in a rect
  // 15 wide give 0.75, or 7.5 for each corner. Without borders the quotient is huge and the 1
  // wins.
  float shrink = std::min({1.f, size.x / std::max(1e-6f, b.x + b.z), size.y / std::max(1e-6f, b.y + b.w)});
  const float xs[4] = {local.min.x, local.min.x + b.x * shrink, local.max.x - b.z * shrink, local.max.x};
  const float ys[4] = {local.min.y, local.min.y + b.y * shrink, local.max.y - b.w * shrink, local.max.y};
  // Bitmap rows run top down: the image's bottom edge is at v = 1.
  const float us[4] = {0, b.x / float(bm.width), 1 - b.z / float(bm.width), 1};
  // Rows count upwards from the bottom. In a bitmap 64 high with a bottom border of 16 and a top
  // border of 8, the cuts fall at v = 0.75 and 0.125.
  const float vs[4] = {1, 1 - b.y / float(bm.height), b.w / float(bm.height), 0};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      // Drops cells with no extent, such as the column of a zero border or a middle squeezed out
      // by the shrink.
      if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
      if (row == 1 && col == 1 && (!image.fillCenter || image.sprite->hollow)) continue;  // nothing of it would show
      localQuad(toScreen, {xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row]}, {us[col + 1], vs[row + 1]},
                image.color, tex);
    }
}

void UiRenderer::drawRawImage(const RawImage& image, const Rect& local, const mat4& toScreen) {
  if (!image.texture || !renderer_ || image.color.a <= 0) return;
  GLuint tex = renderer_->textureOf(*image.texture);
  if (!tex) return;
  vec4 uv = image.uvRect;
  // uvRect holds an origin and a size, so {0.25, 0.25, 0.5, 0.5} samples from 0.25 to 0.75. Unlike
  // sprites, v is not flipped here.
  localQuad(toScreen, local.min, local.max, {uv.x, uv.y}, {uv.x + uv.z, uv.y + uv.w}, image.color, tex);
}

void UiRenderer::drawText(const Text& text, const Rect& local, const mat4& toScreen, float screenScale) {
  if (text.text().empty() || text.color.a <= 0) return;
  Font* font = Font::get(text.bold);
  if (!font) return;
  // Text is laid out at its size on the target, so font size 24 at scale 1.5 asks for 36 px glyphs
  // instead of stretching smaller ones. The floor of 1 keeps tiny text from asking for size 0.
  int px = std::max(1, int(std::lround(text.fontSize * screenScale)));
  float widthPx = local.size().x * screenScale;
  TextLayout layout = layoutText(*font, text.text(), px, widthPx, toAlign(text.alignment));
  // Asked for after the layout, so the atlas revision that the layout leaves behind is the one
  // uploaded.
  GLuint tex = fontTexture(*font);
  // The layout is in screen pixels but toScreen scales local units, so glyph offsets are divided
  // by the scale first.
  float inv = 1.f / screenScale;
  // A block 20 high in a rect 40 high starts 10 below the top edge. A taller block sticks out
  // equally above and below.
  float top = local.max.y - (local.size().y - layout.size.y * inv) * 0.5f;  // the block sits centred
  float A = float(font->atlasSize());
  for (const PlacedGlyph& g : layout.glyphs) {
    vec2 mn{local.min.x + g.min.x * inv, top + g.min.y * inv};
    vec2 mx{local.min.x + g.max.x * inv, top + g.max.y * inv};
    // Atlas rows run top down, so the quad's lower corner takes the glyph's last row, y + height.
    vec2 uvMin{float(g.glyph.x) / A, float(g.glyph.y + g.glyph.height) / A};
    vec2 uvMax{float(g.glyph.x + g.glyph.width) / A, float(g.glyph.y) / A};
    localQuad(toScreen, mn, mx, uvMin, uvMax, text.color, tex);
  }
}

void UiRenderer::drawSlider(const Slider& slider, const Rect& local, const mat4& toScreen) {
  float t = std::clamp(slider.normalizedValue(), 0.f, 1.f);
  vec2 mn = local.min, mx = local.max;
  float h = mx.y - mn.y, handleW = h * style_.sliderHandleWidth;
  float x = mn.x + (mx.x - mn.x) * t;
  // Taken off both top and bottom, this leaves the track the middle 40% of the height: 8 of 20.
  float trackInset = h * 0.3f;
  localQuad(toScreen, {mn.x, mn.y + trackInset}, {mx.x, mx.y - trackInset}, {0, 0}, {1, 1}, style_.sliderTrack, 0);
  localQuad(toScreen, {mn.x, mn.y + trackInset}, {x, mx.y - trackInset}, {0, 0}, {1, 1}, style_.sliderFill, 0);
  // The handle is centred on the value, so at either end half of it reaches outside the rect.
  if (slider.showHandle)
    localQuad(toScreen, {x - handleW * 0.5f, mn.y}, {x + handleW * 0.5f, mx.y}, {0, 0}, {1, 1}, style_.sliderHandle, 0);
}

void UiRenderer::drawToggle(const Toggle& toggle, const Rect& local, const mat4& toScreen) {
  // The box is the largest square that fits, held to the left edge and centred vertically.
  float side = std::min(local.size().x, local.size().y);
  vec2 mn{local.min.x, local.center().y - side * 0.5f};
  vec2 mx = mn + vec2(side);
  localQuad(toScreen, mn, mx, {0, 0}, {1, 1}, style_.toggleBox, 0);
  if (!toggle.isOn()) return;
  // Applied on all four sides: a box of 20 with an inset of 0.2 loses 4 on each, leaving a check
  // of 12.
  float inset = side * style_.toggleCheckInset;
  localQuad(toScreen, mn + inset, mx - inset, {0, 0}, {1, 1}, withAlpha(style_.toggleCheck, 1), 0);
}

}  // namespace lw
