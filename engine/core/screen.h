#pragma once
// The size of the drawing surface in pixels, set by the platform (headless: a setting).

namespace lw {

class Screen {
 public:
  static int width();
  static int height();
  static void setSize(int width, int height);
  static bool fullscreen();
  static void setFullscreen(bool fullscreen);  // the platform applies it
};

}  // namespace lw
