/*
 * Collects UI shapes as triangles on the CPU and sends them to OpenGL in batches, painting in call
 * order with no depth test. begin() sets the GL state and must come before any drawing, and end()
 * sends what is left. Shapes pass through fan(), which queues vertices until the texture changes;
 * a clip change or a new font atlas also forces a flush, because queued vertices must be drawn
 * under the state they were queued for. Textures for sprites and fonts are made on first use and
 * kept between frames.
 */
#include "engine/render/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/render/shaders.h"
#include "engine/ui/canvas.h"

namespace lw {
namespace {
constexpr float kOriginAngles[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left

/// A point on the border of the square [-1, 1]^2 in direction `degrees` (math angle).
vec2 squareBorder(float degrees) {
  float r = degrees * kDeg2Rad;
  vec2 d{std::cos(r), std::sin(r)};
  // Dividing by the larger component pushes the point out to the nearest side: 30 degrees gives
  // (0.866, 0.5) and then (1, 0.577). That component is at least about 0.707, so it never divides
  // by zero.
  float s = 1.f / std::max(std::abs(d.x), std::abs(d.y));
  return d * s;
}

float wrap360(float a) {
  // fmod keeps the sign of its input, so -135 stays negative and needs the added turn to become
  // 225.
  a = std::fmod(a, 360.f);
  return a < 0 ? a + 360.f : a;
}

// Lists the centre, the start of the sweep, each square corner passed on the way, and the end.
// Half a turn counter-clockwise from the bottom has corners at 45 and 135 degrees of sweep, which
// outlines the right half. Without the corners the fan would cut straight across them.
void radialFan(float amount, int origin, bool clockwise, std::vector<vec2>& unitPoints) {
  // The mask keeps any origin inside the table: 5 reads entry 1.
  float start = kOriginAngles[origin & 3];
  float sign = clockwise ? -1.f : 1.f;
  float sweep = amount * 360.f;
  std::vector<float> ts{0.f};
  for (float corner : {45.f, 135.f, 225.f, 315.f}) {
    float t = wrap360((corner - start) * sign);
    // Strict at both ends, since the start and the end are added separately and would otherwise
    // appear twice.
    if (t > 0 && t < sweep) ts.push_back(t);
  }
  // The corners were tested in a fixed order, not in sweep order, and the outline would cross
  // itself unsorted.
  std::sort(ts.begin(), ts.end());
  ts.push_back(sweep);
  // The centre must be first: fan() shares the first point among its triangles, which keeps sweeps
  // over half a turn correct although their outline is not convex.
  unitPoints.push_back(vec2(0));
  for (float t : ts) unitPoints.push_back(squareBorder(start + sign * t));
}
}  // namespace

UiRenderer::UiRenderer() = default;
UiRenderer::~UiRenderer() = default;

// Needs a current GL context. If the program fails to build, it returns before any buffer or
// texture is made.
bool UiRenderer::init() {
  program_ = gl::Program(shaders::kUiVertex, shaders::kUiFragment, "ui");
  if (!program_.ok()) return false;
  uScreen_ = program_.uniform("uScreen");
  uTexture_ = program_.uniform("uTexture");
  vao_ = gl::makeVertexArray();
  vbo_ = gl::makeBuffer();
  glBindVertexArray(vao_.id());
  // The attribute pointers below record the buffer bound at that moment, so it has to be bound
  // before them. Their offsets follow the field order of UiVertex and must change with it.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(sizeof(vec2)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(2 * sizeof(vec2)));
  glBindVertexArray(0);
  white_ = gl::makeTexture();
  const uint8_t px[4] = {255, 255, 255, 255};
  glBindTexture(GL_TEXTURE_2D, white_.id());
  // flush() binds this single white texel for batches with texture 0, so plain shapes use the same
  // program as pictures.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

void UiRenderer::begin(GLuint fbo, int width, int height) {
  width_ = width;
  height_ = height;
  vertices_.clear();
  clips_.clear();
  batchTexture_ = 0;
  batchSolid_ = vec2(-1);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Colour blends normally; the picture's alpha stays opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glUseProgram(program_.id());
  glUniform2f(uScreen_, float(width), float(height));
  glUniform1i(uTexture_, 0);
  // Uploads in the middle of a frame bind to this unit too, which is why flush() binds the batch's
  // texture again before drawing.
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_.id());
}

void UiRenderer::flush() {
  if (vertices_.empty()) return;
  std::size_t bytes = vertices_.size() * sizeof(UiVertex);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
  // Grows to at least double, so slowly rising sizes do not reallocate each time: a capacity of
  // 1000 needing 1200 becomes 2000, while 5000 is taken as it is.
  if (bytes > vboCapacity_) vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
  // Passing null asks for fresh storage, so the driver need not wait for an earlier draw that
  // still reads the old contents.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
  glBindTexture(GL_TEXTURE_2D, batchTexture_ ? batchTexture_ : white_.id());
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
  vertices_.clear();
}

void UiRenderer::end() {
  // Must come before the scissor test goes off, or the last batch would escape its clip.
  flush();
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void UiRenderer::applyClip() {
  if (clips_.empty()) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  vec4 c = clips_.back();
  glEnable(GL_SCISSOR_TEST);
  // Rounds outwards so that partly covered pixels stay: 10.4 to 20.2 becomes x = 10 with a width
  // of 11.
  int x0 = int(std::floor(c.x)), y0 = int(std::floor(c.y));
  // Clips that do not overlap give a maximum below the minimum. A negative size is a GL error that
  // would leave the old box in force, whereas 0 lets nothing through.
  glScissor(x0, y0, std::max(0, int(std::ceil(c.z)) - x0), std::max(0, int(std::ceil(c.w)) - y0));
}

void UiRenderer::pushClip(vec2 mn, vec2 mx) {
  flush();
  vec4 c{mn, mx};
  if (!clips_.empty()) {
    vec4 p = clips_.back();
    // The stored rect is already cut by its parents, so applyClip() needs only the top one: 0..100
    // inside 50..200 is kept as 50..100.
    c = vec4(glm::max(vec2(c), vec2(p)), glm::min(vec2(c.z, c.w), vec2(p.z, p.w)));
  }
  clips_.push_back(c);
  applyClip();
}

void UiRenderer::popClip() {
  flush();
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

// Takes n points as n - 2 triangles around the first, so a quad queues six vertices. uvs must be
// as long as pts.
void UiRenderer::fan(const std::vector<vec2>& pts, const std::vector<vec2>& uvs, Color colour, GLuint texture) {
  if (pts.size() < 3 || colour.a <= 0) return;
  // A plain shape after text keeps the font's texture, at its solid block: one draw for both.
  const bool onSolid = texture == 0 && batchSolid_.x >= 0;
  if (!onSolid && texture != batchTexture_) {
    // Draws with the old batchTexture_, so it has to run before the new one is stored.
    flush();
    batchTexture_ = texture;
    batchSolid_ = vec2(-1);
    for (const auto& [font, ft] : fontTextures_)
      if (texture && ft.texture.id() == texture) batchSolid_ = ft.solid;
  }
  for (std::size_t i = 1; i + 1 < pts.size(); ++i)
    for (std::size_t k : {std::size_t(0), i, i + 1}) vertices_.push_back({pts[k], onSolid ? batchSolid_ : uvs[k], colour});
}

void UiRenderer::rect(vec2 mn, vec2 mx, Color colour) {
  fan({mn, {mx.x, mn.y}, mx, {mn.x, mx.y}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, colour, 0);
}

void UiRenderer::localQuad(const mat4& m, vec2 mn, vec2 mx, vec2 uvMin, vec2 uvMax, Color c, GLuint tex) {
  auto P = [&](float x, float y) { return vec2(m * vec4(x, y, 0, 1)); };
  fan({P(mn.x, mn.y), P(mx.x, mn.y), P(mx.x, mx.y), P(mn.x, mx.y)},
      {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}}, c, tex);
}

void UiRenderer::fillPolygon(const Image& image, const Rect& r, std::vector<vec2>& pts, std::vector<vec2>& uvs) {
  pts.clear();
  uvs.clear();
  float a = image.type == ImageType::Filled ? std::clamp(image.fillAmount(), 0.f, 1.f) : 1.f;
  // An empty fill returns empty lists, which fan() then ignores.
  if (a <= 0) return;
  std::vector<vec2> unit;  // in [-1, 1]^2
  if (a >= 1 || image.type != ImageType::Filled) {
    unit = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  } else if (image.fillMethod == FillMethod::Radial360) {
    radialFan(a, image.fillOrigin, image.fillClockwise, unit);
  } else {
    bool horizontal = image.fillMethod == FillMethod::Horizontal;
    // Origin 0 grows from the low side and any other from the high side. An amount of 0.25 spans
    // -1 to -0.5, or 0.5 to 1.
    float lo = image.fillOrigin == 0 ? -1.f : 1.f - 2 * a, hi = lo + 2 * a;
    unit = horizontal ? std::vector<vec2>{{lo, -1}, {hi, -1}, {hi, 1}, {lo, 1}}
                      : std::vector<vec2>{{-1, lo}, {1, lo}, {1, hi}, {-1, hi}};
  }
  for (vec2 u : unit) {
    // The same fraction places the point and picks its uv, so a partial fill uncovers the picture
    // instead of squeezing it.
    vec2 t = (u + 1.f) * 0.5f;
    uvs.push_back(t);
    pts.push_back(r.min + r.size() * t);
  }
}

GLuint UiRenderer::spriteTexture(const Sprite& sprite) {
  const Bitmap* bm = sprite.image.get();
  // A buffer shorter than width x height x 4 would make the upload read past its end. Widening
  // before the product avoids int overflow.
  if (!bm || bm->width <= 0 || bm->height <= 0 ||
      bm->rgba.size() < std::size_t(bm->width) * std::size_t(bm->height) * 4)
    return 0;
  auto it = sprites_.find(bm);
  // A freed bitmap's address can be reused by a new one, so a matching key counts only while the
  // weak pointer is alive. Pixels are uploaded once per bitmap, so a changed picture needs a new
  // Bitmap.
  if (it != sprites_.end() && !it->second.bitmap.expired()) return it->second.texture.id();
  std::erase_if(sprites_, [](const auto& e) { return e.second.bitmap.expired(); });
  SpriteTexture& st = sprites_[bm];
  st.bitmap = sprite.image;
  st.texture = gl::makeTexture();
  glBindTexture(GL_TEXTURE_2D, st.texture.id());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bm->width, bm->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bm->rgba.data());
  // The default minification filter expects mipmaps, and only level 0 is uploaded.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return st.texture.id();
}

GLuint UiRenderer::fontTexture(Font& font) {
  FontTexture& ft = fontTextures_[&font];
  if (!ft.texture) {
    ft.solid = font.solidUv();
    ft.texture = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, ft.texture.id());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Coverage in red becomes white with that alpha.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  }
  if (ft.revision != font.revision()) {
    flush();  // queued glyphs use the texture as it was
    glBindTexture(GL_TEXTURE_2D, ft.texture.id());
    // Atlas rows are one byte per pixel with no padding. The default alignment of 4 would misread
    // any width that is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasSize(), font.atlasSize(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.atlas().data());
    ft.revision = font.revision();
  }
  return ft.texture.id();
}

}  // namespace lw
