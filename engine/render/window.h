#pragma once
// The desktop window and its OpenGL context (SDL2). The same path serves pictures without a
// display: with SDL_VIDEODRIVER=offscreen SDL gives a real GL core context through EGL and no
// X server, and the window is never shown.
#include <SDL2/SDL.h>

#include <functional>
#include <optional>
#include <string>

namespace lw {

struct WindowSettings {
  std::string title = "Laneway";
  int width = 1280;          // px, the drawable size asked for at creation
  int height = 720;          // px
  std::optional<int> x, y;   // px, the top-left corner on the desktop; unset: centred
  bool resizable = true;
  bool fullscreen = false;   // desktop fullscreen (the display's own mode)
  bool vsync = false;        // the frame-rate target paces frames when off
};

class Window {
 public:
  using EventListener = std::function<void(const SDL_Event&)>;

  /// Opens the window and makes its GL 3.3 core context current. Check ok() afterwards;
  /// a failure is logged with SDL's reason.
  explicit Window(const WindowSettings& settings = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool ok() const { return context_ != nullptr; }
  /// The drawable size in pixels (follows resizes).
  int width() const { return width_; }
  int height() const { return height_; }
  bool fullscreen() const { return fullscreen_; }
  /// The window's size in screen units and its top-left corner on the desktop (the windowed
  /// placement to remember; meaningless while fullscreen).
  void placement(int& x, int& y, int& width, int& height) const;
  void setFullscreen(bool on);
  void toggleFullscreen() { setFullscreen(!fullscreen_); }
  /// True for the offscreen video driver: nothing is shown and nothing paces frames.
  bool offscreen() const { return offscreen_; }

  /// Drains SDL's queue: focus changes go to Time's focus state, closing the window asks the
  /// application to quit, a resize updates the drawable size, Alt+Enter and F11 toggle
  /// fullscreen. Every event is also handed to the listener (input reads them there).
  void pumpEvents();
  void setEventListener(EventListener listener) { listener_ = std::move(listener); }
  /// Called with the new focus state when the window gains or loses focus.
  void setFocusListener(std::function<void(bool)> listener) { focusListener_ = std::move(listener); }

  /// Shows the frame, then waits out the rest of the frame-rate target (Time::targetFrameRate;
  /// <= 0 is unlimited). Offscreen windows never wait.
  void present();
  /// Seconds on the platform clock since the window opened.
  double clockSeconds() const;

  SDL_Window* sdlWindow() const { return window_; }

 private:
  void handle(const SDL_Event& e);
  void refreshSize();

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  int width_ = 0, height_ = 0;
  bool fullscreen_ = false;
  bool offscreen_ = false;
  unsigned long long startTicks_ = 0;
  unsigned long long lastPresent_ = 0;
  EventListener listener_;
  std::function<void(bool)> focusListener_;
};

}  // namespace lw
