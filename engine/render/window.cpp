/*
 * Opens an SDL window with an OpenGL context, turns SDL events into application state and paces
 * frames. The constructor stops at the first step that fails and leaves the context null, which is
 * how callers learn of failure. In each frame pumpEvents() passes events through handle() and on
 * to the listener, and present() swaps the buffers and sleeps off the time left. The offscreen
 * driver takes the same path but keeps the requested size and skips the sleep.
 */
#include "engine/render/window.h"

#include <epoxy/gl.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace lw {
namespace {
constexpr int kGlMajor = 3;
constexpr int kGlMinor = 3;
constexpr double kMillisecondsPerSecond = 1000.0;

bool isOffscreenDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") == 0;
}
}  // namespace

Window::Window(const WindowSettings& settings) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::write("Window: SDL video could not start: ", SDL_GetError());
    return;
  }
  // The driver's name is known only once the video subsystem has started.
  offscreen_ = isOffscreenDriver();
  // SDL reads these attributes when it creates the window and context, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMajor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinor);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws into its own targets and only copies colour here: a depth buffer on
  // the window would be 3.7 MB at 1280x720 that nothing reads.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (offscreen_) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(settings.title.c_str(), settings.x.value_or(SDL_WINDOWPOS_CENTERED),
                             settings.y.value_or(SDL_WINDOWPOS_CENTERED),
                             settings.width, settings.height, flags);
  if (!window_) {
    Log::write("Window: could not open a ", settings.width, "x", settings.height, " window: ", SDL_GetError());
    return;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    Log::write("Window: no OpenGL ", kGlMajor, ".", kGlMinor, " core context: ", SDL_GetError());
    return;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // The swap interval belongs to the current context, so this has to follow the line above.
  SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
  fullscreen_ = settings.fullscreen;
  width_ = settings.width;
  height_ = settings.height;
  // On a high-DPI display the drawable can have more pixels than the window has units, so the
  // requested size is only a starting value.
  if (!offscreen_) refreshSize();
  startTicks_ = SDL_GetTicks64();
  lastPresent_ = startTicks_;
}

Window::~Window() {
  // The context goes before the window it was made for.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::refreshSize() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // A size of zero is ignored, so users of width() and height() keep the last usable values.
  if (w > 0 && h > 0) {
    width_ = w;
    height_ = h;
  }
}

void Window::setFullscreen(bool on) {
  if (!window_ || on == fullscreen_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::write("Window: fullscreen could not be switched: ", SDL_GetError());
    return;
  }
  // Recorded only after SDL succeeds, so a failed switch can be tried again.
  fullscreen_ = on;
  if (!offscreen_) refreshSize();
}

void Window::handle(const SDL_Event& e) {
  if (e.type == SDL_QUIT) {
    Time::requestClose();
  } else if (e.type == SDL_WINDOWEVENT) {
    switch (e.window.event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED:
      case SDL_WINDOWEVENT_FOCUS_LOST: {
        bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        Time::setApplicationFocused(focused);
        if (focusListener_) focusListener_(focused);
        break;
      }
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (!offscreen_) refreshSize();
        break;
      case SDL_WINDOWEVENT_CLOSE:
        Time::requestClose();
        break;
      default:
        break;
    }
  } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
    bool altEnter = e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT);
    if (altEnter || e.key.keysym.sym == SDLK_F11) toggleFullscreen();
  }
}

void Window::pumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    handle(e);
    // Runs after handle(), so the listener already sees the new size or focus.
    if (listener_) listener_(e);
  }
}

void Window::present() {
  if (!window_) return;
  SDL_GL_SwapWindow(window_);
  int fps = Time::targetFrameRate();
  if (!offscreen_ && fps > 0) {
    // Whole milliseconds, rounded down: 60 fps gives 16, and a target above 1000 gives 0 and no
    // wait.
    Uint64 frameMs = static_cast<Uint64>(kMillisecondsPerSecond / fps);
    // Counts from the end of the previous present(), so the frame's work and the swap are
    // included: 10 ms spent out of 16 leaves a sleep of 6.
    Uint64 elapsed = SDL_GetTicks64() - lastPresent_;
    if (elapsed < frameMs) SDL_Delay(static_cast<Uint32>(frameMs - elapsed));
  }
  // Read after the sleep, or the wait would count as work in the next frame.
  lastPresent_ = SDL_GetTicks64();
}

void Window::placement(int& x, int& y, int& width, int& height) const {
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &width, &height);
}

double Window::clockSeconds() const {
  return static_cast<double>(SDL_GetTicks64() - startTicks_) / kMillisecondsPerSecond;
}

}  // namespace lw
