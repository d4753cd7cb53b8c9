#pragma once
// The desktop platform: an SDL window with its GL context, the renderer, the mouse and
// touch fingers as pointers. With SDL_VIDEODRIVER=offscreen the same path draws pictures
// without a display at a fixed frame time (--screenshot, render tests).
#include <memory>
#include <vector>

#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/input/input_sdl.h"
#include "engine/platform/screen_capture.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace lw {

struct DesktopSettings {
  WindowSettings window;
  double offscreenFrameTime = 1.0 / 60.0;  // s a frame when offscreen (repeatable pictures)
};

/// While it lives (with a working renderer) it is the game's screen capture.
class DesktopPlatform : public Platform, public ScreenCapture {
 public:
  explicit DesktopPlatform(const DesktopSettings& settings = {});
  ~DesktopPlatform() override;

  /// False when the window or its GL context could not be made (logged).
  bool ok() const;
  Window& window() { return *window_; }
  Renderer& renderer() { return *renderer_; }

  void pollEvents() override;
  double frameSeconds() override;
  double now() override;
  std::vector<PointerSample> pointers() override;
  void present() override;
  bool headless() const override { return false; }
  RgbImage captureScreen() override;

 private:
  void onEvent(const SDL_Event& e);
  vec2 toScreen(float windowX, float windowY) const;
  void setPointer(int id, vec2 position, bool down, bool up);

  DesktopSettings settings_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<InputSdl> input_;
  std::unique_ptr<Renderer> renderer_;
  double lastClock_ = 0, offscreenClock_ = 0;
  bool firstFrame_ = true;
  std::vector<PointerSample> pointers_;
};

/// The drawing phase: draws the scene with the renderer, or (headless, no renderer) only
/// raises the renderers' visibility events.
class RenderSystem : public EngineSystem {
 public:
  explicit RenderSystem(Renderer* renderer = nullptr) : renderer_(renderer) {}
  void draw() override;

 private:
  Renderer* renderer_;
};

}  // namespace lw
