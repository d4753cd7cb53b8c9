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

/// The sky drawn behind everything: a gradient from the horizon, which is the fog colour so
/// that far things melt into it, up to the zenith, and the sun where the light comes from.
struct SkySettings {
  bool enabled = true;               // false: the camera's clear colour
  vec3 zenith{0.24f, 0.45f, 0.78f};  // linear RGB straight up
  float gradientPower = 0.5f;        // lower: the zenith's blue reaches further down
  vec3 sunColour{1.0f, 0.96f, 0.86f};
  float sunRadius = 1.4f;            // deg, the sun's disc
  float glowStrength = 0.3f;         // halo around the sun, in the sky and in the fog
  float glowPower = 10.f;            // higher: a tighter halo
};

/// Windows drawn on the walls of meshes whose surface is MeshSurface::Windows: a grid of
/// panes, rows counted from the ground (y = 0) and columns from each object's origin, so a
/// wall whose ends lie on whole cells from its object's origin shows whole panes.
struct WindowPattern {
  float cellWidth = 3.2f;       // m between window centres along a wall
  float floorHeight = 3.4f;     // m between floors
  float groundFloor = 1.2f;     // m above the ground where the first row of cells starts
  float paneWidth = 0.62f;      // share of a cell
  float paneHeight = 0.56f;     // share of a floor
  vec3 glass{0.16f, 0.22f, 0.3f};   // linear RGB of a pane in the shade
  float skyReflection = 0.35f;  // share of the fog colour a pane mirrors
  float variation = 0.35f;      // how much panes differ from each other (blinds, lights)
};

/// The light, ambient light, fog and sky of a scene.
struct RenderSettings {
  vec3 lightDirection = glm::normalize(vec3(-0.25f, -1.0f, 0.32f));  // the way the light travels: a high sun
  vec3 lightColour{1.0f, 0.96f, 0.9f};  // linear RGB x intensity of the directional light
  vec3 ambientColour{0.42f, 0.47f, 0.56f};  // linear RGB from the sky onto surfaces facing up
  vec3 groundAmbient{0.3f, 0.29f, 0.27f};   // linear RGB bounced from the ground onto those facing down
  bool fog = true;
  vec3 fogColour{0.7f, 0.78f, 0.86f};  // also the sky's horizon
  float fogStart = 60.f;  // m ahead of the camera (view depth) where fog begins
  float fogEnd = 400.f;   // m ahead where fog hides everything
  SkySettings sky;
  WindowPattern windows;
};

/// A soft dark patch on the ground under an object (a car, a building): the light the
/// object keeps from the ground around its foot.
struct ContactShadowDraw {
  mat4 placement{1};  // a unit square on y = 0 moved onto the ground: centre, heading, full size
  vec2 inner{0.5f};   // share of the square, from its centre, that is fully dark
  float strength = 0.5f;  // alpha where it is darkest
  uint32_t layer = 0;
  bool isStatic = false;  // never moves: kept in a backdrop (CameraView::keepsBackdrop)
};

/// The picture quality levels, 1 (Low) to 3 (High).
struct QualitySettings {
  float resolutionScale = 1.f;  // 3D drawn at this fraction of the window, then scaled up
  bool shadowMap = true;        // false: contact shadows alone
  int shadowMapSize = 1024;     // px a side
  float shadowSide = 56.f;      // m, the side of the square the map covers, from the nearest ground in view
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
  bool occluder = false;  // a solid box filling its mesh's bounds: hides what is behind it (occlusion.h)
  bool isStatic = false;  // never moves nor changes: kept in a backdrop (CameraView::keepsBackdrop)
  uint32_t layer = 0;  // 0..31, tested against a camera's culling mask
  Bounds worldBounds;  // filled by RenderFrame::finish()
};

/// Which items a camera pass draws, by whether they stand still (DrawItem::isStatic).
enum class StaticItems { Drawn, Only, Skipped };

struct CameraView {
  vec3 position{0};
  quat rotation{1, 0, 0, 0};
  float fieldOfView = 60.f;  // degrees, vertical
  float nearClip = 0.3f;     // m
  float farClip = 1000.f;    // m
  bool orthographic = false;
  float orthographicSize = 10.f;  // m, half the view's height
  bool clearColour = true;        // false: keeps the colour below, clears depth only
  bool shadows = true;            // false: surfaces take no shadow-map shadows (a map's picture)
  vec4 background{0.62f, 0.66f, 0.72f, 1};
  uint32_t cullingMask = 0xffffffffu;
  int depth = 0;                  // lower draws first
  std::shared_ptr<RenderTexture> target;  // null: the screen
  int drawEveryFrames = 1;        // with a target: redrawn on every this many frames, kept between
  vec4 viewport{0, 0, 1, 1};      // normalised x, y, width, height of the target
  /// An orthographic view straight down into a texture (a map) keeps a picture of the static
  /// items around it and each frame draws only that picture and what moves over it.
  bool keepsBackdrop = false;
  StaticItems statics = StaticItems::Drawn;

  /// Whether this pass draws something on `layer` that is static or not.
  bool draws(uint32_t layer, bool isStatic) const {
    if (!(cullingMask & (1u << (layer & 31u)))) return false;
    return statics == StaticItems::Drawn || (statics == StaticItems::Only) == isStatic;
  }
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
  std::vector<ContactShadowDraw> contactShadows;
  RenderSettings settings;
  /// Changes whenever the static items do (a scene's kept list of them); 0: not known, so a
  /// kept backdrop compares the static items themselves.
  uint64_t staticVersion = 0;
  /// Fills each item's world bounds; call once after filling items.
  void finish();
};

/// What one pass of a frame drew.
struct PassStats {
  const char* name = "";  // "shadow", "screen camera" or "texture camera"
  int drawCalls = 0;
  long long triangles = 0;
};

struct FrameStats {
  int drawCalls = 0;
  long long triangles = 0;
  int visibleItems = 0;
  std::vector<PassStats> passes;  // in the order drawn
};

}  // namespace lw
