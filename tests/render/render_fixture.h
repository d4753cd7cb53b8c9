#pragma once
// One offscreen GL window for the whole test program (SDL starts once), and helpers to
// project world points to picture pixels and to read colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace lw::test {

inline Window& offscreenWindow(int width = 320, int height = 240) {
  // Never closed: closing unloads the GL driver, whose own small leaks then cannot be told
  // apart from ours by the leak checker (see tests/support/gl_leak_suppressions.cpp).
  static Window* w = [&] {
    // Pictures without a display: the offscreen driver gives a real GL context through EGL.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowSettings s;
    s.width = width;
    s.height = height;
    return new Window(s);
  }();
  return *w;
}

/// A renderer drawing `width` x `height` pictures without following the window's size.
inline std::unique_ptr<Renderer> makeRenderer(int width = 320, int height = 240, int quality = 2) {
  Window& w = offscreenWindow();
  if (!w.ok()) return nullptr;
  auto r = std::make_unique<Renderer>();
  r->setOutputSize(width, height);
  r->setQualityLevel(quality);
  return r;
}

/// Where a world point lands in a width x height picture seen by the camera.
inline glm::ivec2 project(const CameraView& cam, vec3 world, int width, int height) {
  vec4 clip = cam.projectionMatrix(float(width) / float(height)) * cam.viewMatrix() * vec4(world, 1);
  vec3 ndc = vec3(clip) / clip.w;
  return {int((ndc.x * 0.5f + 0.5f) * float(width)), int((ndc.y * 0.5f + 0.5f) * float(height))};
}

/// Keeps a test's picture when $LANEWAY_TEST_PICTURES names a folder (for looking at them).
inline void savePicture(const std::string& name, const RgbImage& img) {
  const char* dir = std::getenv("LANEWAY_TEST_PICTURES");
  if (dir && *dir) writePng(img, std::string(dir) + "/" + name + ".png");
}

inline float brightness(glm::u8vec3 c) { return (float(c.r) + float(c.g) + float(c.b)) / 3.f; }
inline float colourDistance(glm::u8vec3 a, vec3 b) {
  return glm::length(vec3(a) / 255.f - b);
}

}  // namespace lw::test

#define LW_NEED_GL(renderer)                                          \
  do {                                                                \
    ASSERT_TRUE(renderer) << "no offscreen GL context";               \
    ASSERT_TRUE((renderer)->ok()) << "the renderer did not start";    \
  } while (0)
