#pragma once
// Draws the UI canvases over the 3D picture: images (with horizontal, vertical and radial
// fill), raw images of render textures (the minimap), text, sliders, toggles and scroll views
// that clip their content; canvases in sort order, each tree parent before children.
// Layout is in reference pixels (1080 high) scaled to the screen's height.
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/gl_util.h"
#include "engine/render/material.h"
#include "engine/render/raw_image.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"

namespace lw {

class Renderer;
class SceneObject;
class Canvas;

/// Colours of the built-in slider and toggle visuals.
struct UiStyle {
  Color sliderTrack{0.15f, 0.15f, 0.18f, 0.9f};
  Color sliderFill{0.95f, 0.65f, 0.1f, 1};
  Color sliderHandle{1, 1, 1, 1};
  float sliderHandleWidth = 0.5f;  // x the slider's height
  Color toggleBox{1, 1, 1, 1};
  Color toggleCheck{0.1f, 0.6f, 0.2f, 1};
  float toggleCheckInset = 0.2f;   // fraction of the box left around the check
};

struct UiVertex {
  vec2 position;  // screen px, origin bottom left
  vec2 uv;
  vec4 colour;
};

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool init();
  void setRenderer(Renderer* r) { renderer_ = r; }
  UiStyle& style() { return style_; }

  /// Draws every active canvas of the loaded scenes into the framebuffer.
  void drawCanvases(GLuint fbo, int width, int height);

  // The drawing primitives (screen px), used by drawCanvases and by tools and tests.
  void begin(GLuint fbo, int width, int height);
  /// A filled polygon fan (the first point is shared) with uvs, in one colour.
  void fan(const std::vector<vec2>& points, const std::vector<vec2>& uvs, Color colour, GLuint texture);
  void rect(vec2 min, vec2 max, Color colour);
  /// Clips what follows to a screen rect (intersected with the current clip).
  void pushClip(vec2 min, vec2 max);
  void popClip();
  void end();

  /// Draws one element's own visuals (not its children).
  void drawElement(const SceneObject& object, float screenScale);
  /// The fill polygon of a filled image in its local rect (pivot origin), uvs in 0..1.
  static void fillPolygon(const Image& image, const Rect& local, std::vector<vec2>& points, std::vector<vec2>& uvs);

 private:
  struct SpriteTexture {
    std::weak_ptr<const Bitmap> bitmap;
    gl::Object texture;
  };
  void drawTree(const SceneObject& object, float screenScale, bool isRoot);
  // Each takes the element's local rect and its local-to-screen matrix.
  void drawImage(const Image& image, const Rect& local, const mat4& toScreen);
  void drawSliced(const Image& image, const Rect& local, const mat4& toScreen, GLuint texture);
  void drawRawImage(const RawImage& image, const Rect& local, const mat4& toScreen);
  void drawText(const Text& text, const Rect& local, const mat4& toScreen, float screenScale);
  void drawSlider(const Slider& slider, const Rect& local, const mat4& toScreen);
  void drawToggle(const Toggle& toggle, const Rect& local, const mat4& toScreen);
  /// A quad of the local rect [min, max] with uvs [uvMin, uvMax] (v up).
  void localQuad(const mat4& toScreen, vec2 min, vec2 max, vec2 uvMin, vec2 uvMax, Color c, GLuint tex);
  GLuint spriteTexture(const Sprite& sprite);
  GLuint fontTexture(Font& font);
  void flush();
  void applyClip();

  Renderer* renderer_ = nullptr;
  UiStyle style_;
  gl::Program program_;
  GLint uScreen_ = -1, uTexture_ = -1;
  gl::Object vao_, vbo_, white_;
  std::size_t vboCapacity_ = 0;
  std::vector<UiVertex> vertices_;
  GLuint batchTexture_ = 0;
  vec2 batchSolid_{-1};  // the batch's font texture's solid block, or negative
  int width_ = 0, height_ = 0;
  std::vector<vec4> clips_;  // min x, min y, max x, max y
  std::vector<Canvas*> canvasOrder_;  // the canvases drawn this frame
  std::unordered_map<const Bitmap*, SpriteTexture> sprites_;
  struct FontTexture {
    gl::Object texture;
    uint64_t revision = 0;
    vec2 solid{-1};  // uv of the font's solid block
  };
  std::unordered_map<const Font*, FontTexture> fontTextures_;
};

}  // namespace lw
