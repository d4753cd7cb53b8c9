/*
 * Turns SDL window events into the pointers and screen state that a frame reads, and supplies the
 * frame's clock. Each frame begins with pollEvents, which retires old pointers and pumps the
 * window; the listener set in the constructor hands every event to the input and to onEvent, which
 * updates the pointer list. Offscreen, time moves by a fixed step in present instead of following
 * the window's clock. The drawing phase works with or without a usable renderer.
 */
#include "engine/app/desktop_platform.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/render/scene_gather.h"

namespace lw {
namespace {
constexpr int kMousePointer = 0;
constexpr int kFirstFingerPointer = 1;  // fingers follow the mouse in the pointer ids
constexpr double kFirstFrameSeconds = 1.0 / 60.0;
}  // namespace

DesktopPlatform::DesktopPlatform(const DesktopSettings& settings) : settings_(settings) {
  window_ = std::make_unique<Window>(settings.window);
  // Without a working window no renderer is made, so ok() is false and captureScreen returns an
  // empty image.
  if (window_->ok()) {
    renderer_ = std::make_unique<Renderer>(window_.get());
    Screen::setSize(window_->width(), window_->height());
    Screen::setFullscreen(window_->fullscreen());
    ScreenCaptureService::install(this);
  }
  input_ = std::make_unique<InputSdl>();
  window_->setEventListener([this](const SDL_Event& e) {
    input_->handleEvent(e);
    onEvent(e);
  });
  lastClock_ = window_->clockSeconds();
}

DesktopPlatform::~DesktopPlatform() { ScreenCaptureService::uninstall(this); }

RgbImage DesktopPlatform::captureScreen() { return renderer_ && renderer_->ok() ? renderer_->capture() : RgbImage{}; }

bool DesktopPlatform::ok() const { return window_->ok() && renderer_ && renderer_->ok(); }

vec2 DesktopPlatform::toScreen(float x, float y) const {
  // SDL gives window points from the top left; the screen is drawable pixels from the bottom left.
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_->sdlWindow(), &ww, &wh);
  // The scale matters on high-density displays: with a 1280x720 window and 2560x1440 pixels, the
  // point (100, 50) becomes (200, 1440 - 100) = (200, 1340).
  float sx = ww > 0 ? float(window_->width()) / float(ww) : 1.f;
  float sy = wh > 0 ? float(window_->height()) / float(wh) : 1.f;
  return {x * sx, float(window_->height()) - y * sy};
}

void DesktopPlatform::setPointer(int id, vec2 position, bool down, bool up) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const PointerSample& p) { return p.id == id; });
  if (it == pointers_.end()) {
    // Only a press creates an entry, so a mouse moving with no button held leaves no pointer.
    if (!down) return;
    pointers_.push_back({id, position, false, false, false});
    it = pointers_.end() - 1;
  }
  it->screenPosition = position;
  if (down) it->down = it->held = true;
  // A press and release within one frame leave down and up both set and held false; the tap can
  // still be read until the next pollEvents drops it.
  if (up) {
    it->up = true;
    it->held = false;
  }
}

void DesktopPlatform::onEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL can also report touches as mouse events; skipping those keeps one finger from becoming
      // two pointers.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      setPointer(kMousePointer, toScreen(float(e.button.x), float(e.button.y)), e.type == SDL_MOUSEBUTTONDOWN,
                 e.type == SDL_MOUSEBUTTONUP);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) setPointer(kMousePointer, toScreen(float(e.motion.x), float(e.motion.y)), false, false);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Finger positions are 0..1 of the window, top down.
      vec2 p{e.tfinger.x * float(window_->width()), (1 - e.tfinger.y) * float(window_->height())};
      // A finger id of 1007 gives 1 + 7 = 8; the remainder fits SDL's 64-bit id into an int.
      setPointer(kFirstFingerPointer + int(e.tfinger.fingerId % 1000), p, e.type == SDL_FINGERDOWN,
                 e.type == SDL_FINGERUP);
      break;
    }
    default:
      break;
  }
}

void DesktopPlatform::pollEvents() {
  // Last frame's lifted pointers are gone; the edges of held ones are spent.
  std::erase_if(pointers_, [](const PointerSample& p) { return !p.held; });
  for (PointerSample& p : pointers_) p.down = p.up = false;
  // A requested mode must reach the window before the window's actual mode is copied back below,
  // or the request would be overwritten.
  if (Screen::fullscreen() != window_->fullscreen()) window_->setFullscreen(Screen::fullscreen());
  input_->beginFrame();
  window_->pumpEvents();
  Screen::setSize(window_->width(), window_->height());
  Screen::setFullscreen(window_->fullscreen());
}

double DesktopPlatform::frameSeconds() {
  if (window_->offscreen()) return settings_.offscreenFrameTime;
  double nowClock = window_->clockSeconds();
  // The first frame takes a nominal 1/60 s, because lastClock_ dates from construction and the
  // difference would include all the loading since then.
  double dt = firstFrame_ ? kFirstFrameSeconds : nowClock - lastClock_;
  firstFrame_ = false;
  lastClock_ = nowClock;
  return dt;
}

double DesktopPlatform::now() { return window_->offscreen() ? offscreenClock_ : window_->clockSeconds(); }

std::vector<PointerSample> DesktopPlatform::pointers() { return pointers_; }

void DesktopPlatform::present() {
  window_->present();
  // Advancing here keeps now() constant throughout an offscreen frame.
  offscreenClock_ += settings_.offscreenFrameTime;
}

void RenderSystem::draw() {
  if (renderer_ && renderer_->ok())
    renderer_->draw();
  else
    updateSceneVisibility();
}

}  // namespace lw
