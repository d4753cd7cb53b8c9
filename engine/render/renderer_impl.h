#pragma once
// Inside the renderer: GPU copies of meshes and render textures, the passes' programs and
// targets. Only renderer*.cpp include this.
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/gl_util.h"
#include "engine/render/occlusion.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_gather.h"

namespace lw {

class UiRenderer;

/// A mesh's GPU copy, indexed: the corners a flat face shares are stored once, so the
/// vertex stage (one thread on a software rasteriser) shades a box's 24 corners, not 36.
struct GpuMesh {
  gl::Object vao, vbo, ibo;
  int indexCount = 0;
  GLenum indexType = GL_UNSIGNED_SHORT;
  long long lastFrame = 0;
};

struct GpuTexture {
  gl::Target target;
  long long lastFrame = 0;
  long long drawnFrame = -1;  // when a camera last drew into it; -1: never
};

/// One instance as the vertex shader reads it: model matrix columns, colour, params.
struct Instance {
  mat4 model;
  vec4 colour;
  vec4 params;  // x: unlit
};

struct LitUniforms {
  GLint viewProjection, lightViewProjection, lightDirection, lightColour, ambient, groundAmbient, cameraPosition,
      cameraForward, fogColour, sunColour, sunGlow, fog, shadowTexel, shadowFade, shadowBias, shadowMap, paneGrid,
      paneSize, paneGlass;
};

struct SkyUniforms {
  GLint forward, right, up, horizon, zenith, sunColour, toSun, sun;
};

/// The lit program built for one set of features: the shadow filter (0: no map, 1 or 4 taps,
/// -1: in the shade, no lookups) and the window panes.
struct LitProgram {
  gl::Program program;
  LitUniforms u{};
  bool build(int shadowTaps, bool panes);
};
constexpr int kLitVariants = 8;  // the filters 0, 1 and 4 taps and in the shade, each without and with panes
constexpr int kLitInShade = 3;   // the filter of faces turned from the light

/// A map camera's kept picture of the static items around it (static_backdrop.cpp): colour
/// and depth of a square of the ground seen from the camera's height, on a grid of texels
/// fixed in the world. The square wraps round its texture, so as the camera moves on, only
/// the strip that scrolls in is drawn.
struct KeptBackdrop {
  gl::Object fbo, colour, depth;
  int side = 0;             // texels a side
  float texel = 0;          // m a texel
  glm::ivec2 origin{0};     // world texel (x, z) of the square's low corner
  bool valid = false;
  bool unusable = false;    // its textures could not be made: the camera draws plainly
  uint64_t signature = 0;   // of the static items it shows
  int staticCount = 0;      // how many
  uint64_t staticVersion = 0;  // the frame's RenderFrame::staticVersion they were counted at
  float height = 0, nearClip = 0, farClip = 0;  // of the camera it was drawn for
  uint32_t cullingMask = 0;
  vec4 background{0};
  long long lastFrame = 0;
};

/// A run of instances drawn with one call.
struct Batch {
  const Mesh* mesh;
  int first, count;
  int lit = 0;  // the lit program's variant (litVariant)
};

struct Renderer::Impl {
  Window* window = nullptr;
  int outWidth = 1280, outHeight = 720;
  int level = 2;
  QualitySettings quality = QualitySettings::forLevel(2);
  ShadowSettings shadow;
  bool ready = false;

  std::array<LitProgram, kLitVariants> lit;  // built when first drawn with; [0] at the start
  std::array<bool, kLitVariants> litFailed{};
  gl::Program depth, blob, sky;
  GLint depthViewProjection = -1, blobViewProjection = -1;
  SkyUniforms skyU{};
  vec2 skyPowers{-1};  // the gradient's and the glow's powers the sky program was built for

  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::unordered_map<uint64_t, GpuTexture> textures;
  gl::Object instanceBuffer;
  std::size_t instanceCapacity = 0;  // bytes
  gl::Object lineVao, lineVbo;
  std::size_t lineCapacity = 0;  // bytes
  std::shared_ptr<Mesh> contactSquare;  // a unit square on y = 0 facing up
  std::shared_ptr<Mesh> skyTriangle;    // one triangle covering clip space

  gl::Target scene, resolve, final;
  gl::DepthTarget shadowMap;
  bool shadowValid = false;
  mat4 lightViewProjection{1};
  /// The camera pass's lit uniforms, uploaded to each variant the first time it is bound.
  struct LitPass {
    const RenderFrame* frame = nullptr;
    const CameraView* camera = nullptr;
    mat4 viewProjection{1};
    bool shadows = false;
    unsigned uploaded = 0;  // a bit per variant
    int bound = -1;
  } litPass;

  // Per-camera scratch, kept to avoid allocations every frame.
  std::vector<int> visible;
  std::vector<const Mesh*> chosen;  // per item: the mesh drawn this pass (itself or its coarse stand-in)
  std::vector<int> chosenLit;       // per item: the lit variant it is drawn with this pass
  std::vector<Instance> instances;
  std::vector<Batch> batches;
  std::vector<MeshVertex> lineVertices;

  FrameStats stats;
  long long frame = 0;
  Occluders occluders;  // of the camera being drawn
  SceneFrame gathered;  // the scene's last frame, kept for the room of its lists
  std::unique_ptr<UiRenderer> ui;
  GLsync lastFrameDone = nullptr;  // signalled when the rasteriser has finished the last frame

  std::unordered_map<uint64_t, KeptBackdrop> backdrops;  // by their camera's target texture
  const KeptBackdrop* backdropUnder = nullptr;  // drawn first in the camera pass under way
  gl::Program backdropProgram;
  GLint backdropCentre = -1, backdropAcross = -1, backdropUpward = -1, backdropColour = -1, backdropDepth = -1;
  bool backdropFailed = false;  // its program did not build: such cameras draw everything each time
  gl::Object emptyVao;

  ~Impl();

  bool init();
  void ensureTargets();
  GpuMesh& gpuMesh(const Mesh& mesh);
  gl::Target* gpuTexture(const RenderTexture& texture);
  /// The texture a camera draws into this frame, or null when it keeps its last picture.
  gl::Target* textureToDraw(const CameraView& camera);
  void bindInstances(GLuint vao, int first);
  void uploadInstances();
  /// With `lit`, each batch is drawn with its lit variant (bindLit); otherwise with the program bound.
  void drawBatches(const std::vector<Batch>& batches, bool lit);

  void renderFrame(const RenderFrame& frame);
  void shadowPass(const RenderFrame& frame, const CameraView& main);
  /// The light's view for the shadow map, its square turned with the view's heading.
  mat4 shadowLightView(vec3 lightDirection, const CameraView& main) const;
  /// The middle of the shadow map's square.
  vec3 shadowFocus(const CameraView& main) const;
  void cameraPass(const RenderFrame& frame, const CameraView& camera, GLuint fbo, int width, int height);
  /// A camera with a target texture: with a kept backdrop where it keeps one, else a plain pass.
  void textureCameraPass(const RenderFrame& frame, const CameraView& camera, gl::Target& target);
  /// Brings the camera's backdrop up to date; false where it cannot keep one.
  bool updateBackdrop(KeptBackdrop& backdrop, const RenderFrame& frame, const CameraView& camera, int viewWidth,
                      int viewHeight);
  /// Follows the camera: draws what scrolls in, or all of it when it is not valid or jumped.
  void scrollBackdrop(KeptBackdrop& backdrop, const RenderFrame& frame, const CameraView& camera);
  /// Draws the static items of world texels [from, to) into the backdrop.
  void drawBackdropRect(KeptBackdrop& backdrop, const RenderFrame& frame, const CameraView& camera, glm::ivec2 from,
                        glm::ivec2 to);
  /// In a camera pass over a kept backdrop: that picture, with its depth, before anything else.
  void drawBackdropUnder(const CameraView& camera, float aspect);
  bool buildBackdropProgram();
  /// Culls and groups the camera's items; `viewHeight` in pixels picks coarse stand-ins.
  void collectBatches(const RenderFrame& frame, const Frustum& frustum, const CameraView& camera, float viewHeight,
                      std::vector<Batch>& opaque, std::vector<Batch>& transparent);
  /// The frame's contact shadows the camera sees, as instances; returns how many.
  int collectContactShadows(const RenderFrame& frame, const Frustum& frustum, const CameraView& camera);
  void drawSky(const RenderFrame& frame, const CameraView& camera, float aspect);
  /// Builds the sky program for these powers (kept as it was when that fails).
  bool buildSky(float gradientPower, float glowPower);
  int collectLines(const RenderFrame& frame, const CameraView& camera, std::vector<int>& firstVertex);
  /// Starts a camera pass's lit drawing: its uniforms go to each variant when first bound.
  void beginLit(const RenderFrame& frame, const CameraView& camera, const mat4& viewProjection);
  /// The variant for a draw with or without the shadow map's lookups and window panes;
  /// `inShade`: every face is turned from the light (no lookups, panes as in the shade).
  int litVariant(bool shadowed, bool panes, bool inShade = false) const;
  /// Makes the variant current (built and given the pass's uniforms on first use).
  void bindLit(int variant);
  /// The picture the screen cameras draw into at the far depth, and black with `colour`.
  void clearScreen(bool colour);
  void resolveToFinal();
  void dropUnused();
  /// Waits until the last frame is drawn: the software rasteriser would otherwise queue more
  /// frames behind a busy machine, each holding its binned triangles in memory.
  void waitForLastFrame();
  void markFrameEnd();
};

}  // namespace lw
