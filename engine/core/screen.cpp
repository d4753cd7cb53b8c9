/*
 * Keeps the drawing surface's size and fullscreen flag in one function-local static, 1280 by 720
 * until set; a width or height below 1 becomes 1.
 */
#include "engine/core/screen.h"

namespace lw {
namespace {
struct ScreenState {
  int width = 1280, height = 720;
  bool fullscreen = false;
};
ScreenState& S() {
  static ScreenState s;
  return s;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
void Screen::setSize(int w, int h) {
  S().width = w > 0 ? w : 1;
  S().height = h > 0 ? h : 1;
}
bool Screen::fullscreen() { return S().fullscreen; }
void Screen::setFullscreen(bool f) { S().fullscreen = f; }

}  // namespace lw
