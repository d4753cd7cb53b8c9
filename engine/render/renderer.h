#pragma once
// The renderer: draws a frame's meshes, lines and shadows for every active camera (the
// minimap camera into its texture first), then the UI canvases, into an offscreen picture
// that is shown in the window and can be captured.
//
// Drawing many meshes fast on a software rasteriser: items are culled against each camera's
// frustum on the CPU, grouped by mesh and drawn instanced (one draw call a mesh, the colour
// and matrix per instance), with as few state changes as the passes allow.
//
// Use (the app's drawing phase):
//   Window window;                 // GL context current
//   Renderer renderer(&window);    // picks up the window's size every frame
//   ...each frame: window.pumpEvents(); ...; renderer.draw(); window.present();
// Without a window (tests, --screenshot): SDL_VIDEODRIVER=offscreen still opens a Window.
#include <memory>
#include <string>

#include "engine/render/capture.h"
#include "engine/render/frame.h"

namespace lw {

class Window;
class UiRenderer;

/// Tunables of the shadow passes.
struct ShadowSettings {
  float behindNearest = 3.f;   // m: the map's square starts this far before the nearest ground in view
  float headingStep = 10.f;    // deg: the map's square turns with the view's heading in steps of this
  float groundHeight = 0.f;    // m: the plane on which the ground in view is found
  float farthestFocus = 150.f; // m ahead of the camera's foot, at most, for the map's middle
  float fadeShare = 0.08f;     // share of the map's side over which its shadows fade out toward its far edge
  float depthBias = 0.0015f;   // in the map's 0..1 depth, against acne
  float contactWithoutMap = 1.3f;  // contact shadows darker by this where there is no shadow map (Low)
};

class Renderer {
 public:
  /// Needs a current GL context (the window's). Check ok(): a failure is logged.
  explicit Renderer(Window* window = nullptr);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool ok() const;
  /// The renderer the application draws with (the latest one created), or null.
  static Renderer* current();

  /// The picture size when there is no window (a window's size wins otherwise).
  void setOutputSize(int width, int height);
  int width() const;
  int height() const;

  /// Quality levels 1 (Low), 2 (Medium), 3 (High): resolution scale, shadows and
  /// anti-aliasing change together. Out-of-range levels are clamped.
  void setQualityLevel(int level);
  int qualityLevel() const;
  const QualitySettings& quality() const;
  /// Draws with these settings in place of the level's until the level is set again (for
  /// benchmarks that weigh one change, such as edge smoothing at Medium).
  void setQualitySettings(const QualitySettings& settings);
  ShadowSettings& shadowSettings();

  /// The app's drawing phase: gathers the loaded scenes' cameras, renderers, lines and light,
  /// raises visibility events, draws 3D and then the UI canvases, and shows the picture.
  void draw();
  /// Draws a frame built by hand (no UI), into the picture.
  void render(const RenderFrame& frame);
  /// Shows the picture in the window's back buffer (draw() does this itself).
  void presentToWindow();

  UiRenderer& ui();
  const FrameStats& stats() const;

  /// The last picture as 24-bit RGB, top row first.
  RgbImage capture() const;
  /// The last picture drawn into a camera's texture.
  RgbImage capture(const RenderTexture& texture) const;
  bool writePng(const std::string& path, std::string* error = nullptr) const;

  /// GL texture name of a render texture (created on first use), for the UI.
  unsigned textureOf(const RenderTexture& texture);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace lw
