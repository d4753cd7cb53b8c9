#pragma once
// What one frame draws, as plain data gathered from the scene's components (or built by hand
// in tests and benchmarks). Nothing here touches GL, so visibility works headless too.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace lw {

/// The light, ambient light and fog of a scene.
struct RenderSettings {
  vec3 lightDirection = glm::normalize(vec3(-0.4f, -1.0f, 0.6f));  // the way the light travels
  vec3 lightColour{1.0f, 0.96f, 0.9f};  // linear RGB x intensity of the directional light
  vec3 ambientColour{0.35f, 0.38f, 0.45f};  // linear RGB added to every lit surface
  bool fog = true;
  vec3 fogColour{0.62f, 0.66f, 0.72f};
  float fogStart = 60.f;  // m ahead of the camera (view depth) where fog begins
  float fogEnd = 400.f;   // m ahead where fog hides everything
};

/// The picture quality levels, 1 (Low) to 3 (High).
struct QualitySettings {
  float resolutionScale = 1.f;  // 3D drawn at this fraction of the window, then scaled up
  bool shadowMap = true;        // false: blob shadows under small objects
  int shadowMapSize = 1024;     // px a side
  int shadowFilterTaps = 1;     // 1: hard edges, 4: a 2x2 filtered edge
  int msaaSamples = 0;          // 0 or 1: no anti-aliasing
  static QualitySettings forLevel(int level);
};

struct DrawItem {
  const Mesh* mesh = nullptr;
  mat4 world{1};
  vec4 colour{1};
  bool unlit = false;
  bool receiveShadows = true;
  bool castShadows = true;
  uint32_t layer = 0;  // 0..31, tested against a camera's culling mask
  Bounds worldBounds;  // filled by RenderFrame::finish()
};

struct CameraView {
  vec3 position{0};
  quat rotation{1, 0, 0, 0};
  float fieldOfView = 60.f;  // degrees, vertical
  float nearClip = 0.3f;     // m
  float farClip = 1000.f;    // m
  bool orthographic = false;
  float orthographicSize = 10.f;  // m, half the view's height
  bool clearColour = true;        // false: keeps the colour below, clears depth only
  vec4 background{0.62f, 0.66f, 0.72f, 1};
  uint32_t cullingMask = 0xffffffffu;
  int depth = 0;                  // lower draws first
  std::shared_ptr<RenderTexture> target;  // null: the screen
  vec4 viewport{0, 0, 1, 1};      // normalised x, y, width, height of the target

  mat4 viewMatrix() const;
  mat4 projectionMatrix(float aspect) const;
};

enum class LineAlignment { View, TransformZ };

struct LineDraw {
  std::vector<vec3> points;  // world space
  float width = 1.f;         // m (width x width multiplier)
  vec4 colour{0.1f, 0.1f, 0.1f, 1};
  LineAlignment alignment = LineAlignment::View;
  vec3 normal = kUp;  // the strip's face normal for TransformZ alignment
  uint32_t layer = 0;
};

/// Frustum planes (x, y, z, d) with normals pointing inwards.
struct Frustum {
  vec4 planes[6];
  explicit Frustum(const mat4& viewProjection);
  bool intersects(const Bounds& b) const;
};

struct RenderFrame {
  std::vector<DrawItem> items;
  std::vector<CameraView> cameras;
  std::vector<LineDraw> lines;
  RenderSettings settings;
  /// Fills each item's world bounds; call once after filling items.
  void finish();
};

struct FrameStats {
  int drawCalls = 0;
  long long triangles = 0;
  int visibleItems = 0;
};

}  // namespace lw
