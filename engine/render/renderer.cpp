/*
 * Sets up the GL programs and targets, makes GPU copies of meshes and textures on demand, runs
 * each frame in a fixed order and reads pictures back. The finished picture lives in `final`: the
 * UI canvases are drawn over it, presentToWindow copies it to the window, and the captures read
 * from it. GPU copies are found by id and stamped with the frame of their last use, which is what
 * dropUnused goes by. Until init succeeds `ready` stays false, and then drawing does nothing and
 * captures come back empty. Everything here that touches GL needs its context current on the
 * calling thread.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/render/components.h"
#include "engine/render/quality.h"
#include "engine/render/renderer_impl.h"
#include "engine/render/scene_gather.h"
#include "engine/render/shaders.h"
#include "engine/render/ui_renderer.h"
#include "engine/render/window.h"

namespace lw {
namespace {
// Set at the end of the constructor, so a renderer whose window has no GL context never becomes
// current.
Renderer* gCurrent = nullptr;
constexpr long long kUnusedFrames = 120;  // GPU copies not drawn for this long are dropped
constexpr GLuint64 kLastFrameWaitNs = 1'000'000'000;  // then the frame goes ahead regardless
}  // namespace

// The features are compiled in: both stages get the same #define lines in front of their source,
// so each combination is a program of its own. On failure `u` keeps its old values.
bool LitProgram::build(int shadowTaps, bool panes) {
  std::string defines = "#define SHADOW_TAPS " + std::to_string(shadowTaps) + "\n#define PANES " + (panes ? "1" : "0") + "\n";
  std::string vertex = defines + shaders::kLitVertex, fragment = defines + shaders::kLitFragment;
  program = gl::Program(vertex.c_str(), fragment.c_str(), "lit");
  if (!program.ok()) return false;
  const gl::Program& p = program;
  // Filled by position, so this list must keep the field order of LitUniforms; two swapped entries
  // would still compile but send values to the wrong uniforms.
  u = {p.uniform("uViewProjection"), p.uniform("uLightViewProjection"), p.uniform("uLightDirection"),
       p.uniform("uLightColour"),    p.uniform("uAmbient"),             p.uniform("uGroundAmbient"),
       p.uniform("uCameraPosition"), p.uniform("uCameraForward"),       p.uniform("uFogColour"),
       p.uniform("uSunColour"),      p.uniform("uSunGlow"),             p.uniform("uFog"),
       p.uniform("uShadowTexel"),    p.uniform("uShadowFade"),          p.uniform("uShadowBias"),
       p.uniform("uShadowMap"),      p.uniform("uPaneGrid"),            p.uniform("uPaneSize"),
       p.uniform("uPaneGlass")};
  return true;
}

bool Renderer::Impl::init() {
  depth = gl::Program(shaders::kDepthVertex, shaders::kDepthFragment, "depth");
  blob = gl::Program(shaders::kBlobVertex, shaders::kBlobFragment, "blob");
  const SkySettings skyDefaults;
  // Only lit variant 0 (no shadow map, no panes) has to build for the renderer to start.
  if (!lit[0].build(0, false) || !depth.ok() || !blob.ok() || !buildSky(skyDefaults.gradientPower, skyDefaults.glowPower))
    return false;
  depthViewProjection = depth.uniform("uViewProjection");
  blobViewProjection = blob.uniform("uViewProjection");
  instanceBuffer = gl::makeBuffer();
  lineVbo = gl::makeBuffer();
  lineVao = gl::makeVertexArray();
  glBindVertexArray(lineVao.id());
  // glVertexAttribPointer records the buffer bound at that moment, so the line buffer has to be
  // bound before the attributes are described. It has no storage yet.
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo.id());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(1);
  // The offset relies on the normal following the position directly in MeshVertex.
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(sizeof(vec3)));
  glBindVertexArray(0);
  contactSquare = Mesh::plane(vec2(1), 1);
  // Clip-space corners; the face is listed so it faces the viewer under the renderer's winding.
  skyTriangle = std::make_shared<Mesh>(std::vector<vec3>{vec3(-1, -1, 0), vec3(-1, 3, 0), vec3(3, -1, 0)});
  ui = std::make_unique<UiRenderer>();
  if (!ui->init()) return false;
  return true;
}

Renderer::Impl::~Impl() {
  if (lastFrameDone) glDeleteSync(lastFrameDone);
}

void Renderer::Impl::waitForLastFrame() {
  if (!lastFrameDone) return;
  // The flush bit makes sure the fence itself has been submitted; otherwise the wait could run its
  // full second for nothing. The result is ignored, so a timeout is treated like a finished frame.
  glClientWaitSync(lastFrameDone, GL_SYNC_FLUSH_COMMANDS_BIT, kLastFrameWaitNs);
  glDeleteSync(lastFrameDone);
  lastFrameDone = nullptr;
}

void Renderer::Impl::markFrameEnd() {
  if (lastFrameDone) glDeleteSync(lastFrameDone);
  lastFrameDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

Renderer::Renderer(Window* window) : impl_(std::make_unique<Impl>()) {
  impl_->window = window;
  impl_->level = QualityLevel::current();
  impl_->quality = QualitySettings::forLevel(impl_->level);
  if (window && !window->ok()) {
    Log::line("Renderer: the window has no GL context; nothing will be drawn");
    return;
  }
  impl_->ready = impl_->init();
  if (!impl_->ready) Log::line("Renderer: could not start; nothing will be drawn");
  impl_->ui->setRenderer(this);
  gCurrent = this;
}

Renderer::~Renderer() {
  if (gCurrent == this) gCurrent = nullptr;
}

bool Renderer::ok() const { return impl_->ready; }
Renderer* Renderer::current() { return gCurrent; }

void Renderer::setOutputSize(int width, int height) {
  // At least one pixel a side, so the targets made from this size are never empty.
  impl_->outWidth = std::max(1, width);
  impl_->outHeight = std::max(1, height);
}
int Renderer::width() const { return impl_->window ? impl_->window->width() : impl_->outWidth; }
int Renderer::height() const { return impl_->window ? impl_->window->height() : impl_->outHeight; }

void Renderer::setQualityLevel(int level) {
  QualityLevel::set(level);
  // Read back instead of using the argument, so the level held here is the one QualityLevel
  // settled on. The line below also replaces anything given to setQualitySettings.
  impl_->level = QualityLevel::current();
  impl_->quality = QualitySettings::forLevel(impl_->level);
}
// Leaves `level` alone, so the comparison in draw() sees no change and does not overwrite these
// settings.
void Renderer::setQualitySettings(const QualitySettings& settings) { impl_->quality = settings; }
int Renderer::qualityLevel() const { return impl_->level; }
const QualitySettings& Renderer::quality() const { return impl_->quality; }
ShadowSettings& Renderer::shadowSettings() { return impl_->shadow; }
UiRenderer& Renderer::ui() { return *impl_->ui; }
const FrameStats& Renderer::stats() const { return impl_->stats; }

// Sizes the targets for the current window and quality, remaking only those that no longer match.
// For example, 1280x720 at scale 0.75 with 4 samples gives a multisampled 960x540 `scene`, a plain
// 960x540 `resolve` and a 1280x720 `final`. At scale 1 without multisampling only `final` is kept.
void Renderer::Impl::ensureTargets() {
  int w = window ? window->width() : outWidth, h = window ? window->height() : outHeight;
  int sw = std::max(1, int(float(w) * quality.resolutionScale + 0.5f));
  int sh = std::max(1, int(float(h) * quality.resolutionScale + 0.5f));
  int samples = quality.msaaSamples > 1 ? quality.msaaSamples : 0;
  if (!final.matches(w, h, 0)) final.create(w, h, 0);
  bool direct = sw == w && sh == h && samples == 0;
  if (direct) {
    scene = gl::Target{};
  } else if (!scene.matches(sw, sh, samples)) {
    scene.create(sw, sh, samples);
  }
  // GL cannot resolve samples and change the size in one blit, so needing both takes a target in
  // between.
  bool needResolve = samples > 0 && (sw != w || sh != h);
  if (!needResolve) resolve = gl::Target{};
  else if (!resolve.matches(sw, sh, 0)) resolve.create(sw, sh, 0);
  if (quality.shadowMap && shadowMap.size() != quality.shadowMapSize) shadowMap.create(quality.shadowMapSize);
}

namespace {
/// The mesh's triangle list as unique vertices and indices; a vertex is shared only where
/// position and normal are both equal, so flat faces stay flat.
struct IndexedMesh {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
};

// Numbers the vertices in order of first appearance and keeps the triangle order. A flat square
// listed as A B C, A C D becomes four vertices with indices 0 1 2 0 2 3.
IndexedMesh indexMesh(const std::vector<MeshVertex>& list) {
  struct Key {
    std::array<float, 6> v;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    std::size_t operator()(const Key& k) const {
      std::size_t h = 0;
      for (float f : k.v) h = h * 1000003u ^ std::hash<float>()(f);
      return h;
    }
  };
  IndexedMesh out;
  out.indices.reserve(list.size());
  std::unordered_map<Key, uint32_t, Hash> seen;
  for (const MeshVertex& v : list) {
    Key k{{v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z}};
    // The index offered is the slot the vertex would take if new; for a known vertex try_emplace
    // ignores it and the earlier index is used.
    auto [it, added] = seen.try_emplace(k, uint32_t(out.vertices.size()));
    if (added) out.vertices.push_back(v);
    out.indices.push_back(it->second);
  }
  return out;
}
}  // namespace

GpuMesh& Renderer::Impl::gpuMesh(const Mesh& mesh) {
  // Creates an empty entry on first use; a set `vbo` marks it as uploaded. After that the mesh's
  // vertices are not read again, so changes under the same id would not show. The reference stays
  // good while other meshes are added, but not once dropUnused erases the entry.
  GpuMesh& g = meshes[mesh.id()];
  g.lastFrame = frame;
  if (g.vbo) return g;
  IndexedMesh m = indexMesh(mesh.vertices());
  g.vbo = gl::makeBuffer();
  g.ibo = gl::makeBuffer();
  g.vao = gl::makeVertexArray();
  g.indexCount = int(m.indices.size());
  glBindVertexArray(g.vao.id());
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo.id());
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(MeshVertex)), m.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(sizeof(vec3)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo.id());  // recorded in the vertex array
  // With at most 65535 vertices the highest index is 65534, which fits 16 bits and halves the
  // index buffer.
  if (m.vertices.size() <= 0xffff) {
    std::vector<uint16_t> small(m.indices.begin(), m.indices.end());
    g.indexType = GL_UNSIGNED_SHORT;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(small.size() * sizeof(uint16_t)), small.data(), GL_STATIC_DRAW);
  } else {
    g.indexType = GL_UNSIGNED_INT;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                 GL_STATIC_DRAW);
  }
  // Unbound so that a later element buffer binding does not replace the one recorded here.
  glBindVertexArray(0);
  return g;
}

gl::Target* Renderer::Impl::gpuTexture(const RenderTexture& texture) {
  GpuTexture& t = textures[texture.id()];
  // Asking for the texture counts as use, so one the UI still shows is kept even when no camera
  // draws into it.
  t.lastFrame = frame;
  if (t.target.matches(texture.width(), texture.height(), 0)) return &t.target;
  t.drawnFrame = -1;
  if (!t.target.create(std::max(1, texture.width()), std::max(1, texture.height()), 0)) return nullptr;
  return &t.target;
}

// The camera must have a target. A null means the texture could not be made or is not due, and a
// second camera sharing the texture within one frame also gets null.
gl::Target* Renderer::Impl::textureToDraw(const CameraView& camera) {
  gl::Target* t = gpuTexture(*camera.target);
  if (!t) return nullptr;
  GpuTexture& g = textures[camera.target->id()];
  // A texture made anew (first use, or resized) has no picture to keep yet.
  const bool due = g.drawnFrame < 0 || frame - g.drawnFrame >= std::max(1, camera.drawEveryFrames);
  // With drawEveryFrames 3 and a picture from frame 10, frames 11 and 12 stop here and frame 13
  // draws. Zero or less counts as 1.
  if (!due) return nullptr;
  // Marked as drawn before any drawing happens, so the caller has to go on and draw into it.
  g.drawnFrame = frame;
  return t;
}

unsigned Renderer::textureOf(const RenderTexture& texture) {
  gl::Target* t = impl_->gpuTexture(texture);
  return t ? t->colourTexture() : 0;
}

void Renderer::Impl::dropUnused() {
  // An entry last used in frame 100 survives a call in frame 220 and goes in frame 221.
  std::erase_if(meshes, [&](const auto& e) { return frame - e.second.lastFrame > kUnusedFrames; });
  std::erase_if(textures, [&](const auto& e) { return frame - e.second.lastFrame > kUnusedFrames; });
  std::erase_if(backdrops, [&](const auto& e) { return frame - e.second.lastFrame > kUnusedFrames; });
}

// Only the 3D part of draw(): no check for a changed quality level, no Screen size, no wait for
// the last frame and no fence.
void Renderer::render(const RenderFrame& frame) {
  if (!impl_->ready) return;
  impl_->renderFrame(frame);
}

void Renderer::draw() {
  SceneFrame& frame = impl_->gathered;
  // Gathering and visibility come before the `ready` check, so game code still gets its visibility
  // updates when nothing can be drawn.
  gatherScene(frame);
  updateSceneVisibility();
  for (const ContactShadow* c : enabledContactShadows())
    if (c->isActiveAndEnabled()) frame.contactShadows.push_back(c->draw());
  if (!impl_->ready) return;
  // Picks up a level set through QualityLevel directly, before this frame's sizes are worked out.
  if (QualityLevel::current() != impl_->level) setQualityLevel(QualityLevel::current());
  Screen::setSize(width(), height());
  // The game's step and the gathering above ran beside the last frame's rasterising; its
  // drawing does not.
  impl_->waitForLastFrame();
  impl_->renderFrame(frame);
  impl_->ui->drawCanvases(impl_->final.fbo(), impl_->final.width(), impl_->final.height());
  presentToWindow();
  // Placed after the UI and the window copy, so the fence covers all of this frame's GL work.
  impl_->markFrameEnd();
}

void Renderer::presentToWindow() {
  // An offscreen window has nothing to show; the picture stays in `final` for capture.
  if (!impl_->ready || !impl_->window || impl_->window->offscreen()) return;
  const gl::Target& f = impl_->final;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, f.fbo());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, f.width(), f.height(), 0, 0, f.width(), f.height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

namespace {
RgbImage readPixels(GLuint fbo, int w, int h) {
  RgbImage img;
  // A target that was never made gives an empty image, not an error.
  if (!fbo || w <= 0 || h <= 0) return img;
  std::vector<uint8_t> rgba(std::size_t(w) * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  img.width = w;
  img.height = h;
  img.rgb.resize(std::size_t(w) * h * 3);
  // GL rows run bottom to top; the picture is stored top row first.
  for (int y = 0; y < h; ++y) {
    // At height 720, picture row 0 comes from GL row 719.
    const uint8_t* src = &rgba[std::size_t(h - 1 - y) * w * 4];
    uint8_t* dst = &img.rgb[std::size_t(y) * w * 3];
    for (int x = 0; x < w; ++x) {
      dst[x * 3] = src[x * 4];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return img;
}
}  // namespace

RgbImage Renderer::capture() const {
  if (!impl_->ready) return {};
  return readPixels(impl_->final.fbo(), impl_->final.width(), impl_->final.height());
}

RgbImage Renderer::capture(const RenderTexture& texture) const {
  if (!impl_->ready) return {};
  // Looks the texture up without gpuTexture, so capturing neither creates it nor prolongs its
  // life; an unknown or dropped one gives an empty image.
  auto it = impl_->textures.find(texture.id());
  if (it == impl_->textures.end()) return {};
  const gl::Target& t = it->second.target;
  return readPixels(t.fbo(), t.width(), t.height());
}

bool Renderer::writePng(const std::string& path, std::string* error) const {
  // Read back a band of rows at a time and write each row as it comes: the whole picture in
  // memory (read back, turned to RGB, then encoded) was 10 MB on top of the game at 1280x720.
  constexpr int kBandRows = 32;
  const gl::Target& f = impl_->final;
  if (!impl_->ready || !f.fbo()) return lw::writePng(RgbImage{}, path, error);  // says it is empty
  const int w = f.width(), h = f.height();
  std::vector<uint8_t> band(std::size_t(w) * 4 * kBandRows);
  int bandTop = 0, bandRows = 0;  // picture rows [bandTop, bandTop + bandRows) are in `band`
  glBindFramebuffer(GL_READ_FRAMEBUFFER, f.fbo());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Relies on rows being asked for from 0 upward, as the band only moves forward. The framebuffer
  // must stay bound throughout, since the callback reads from it.
  const bool written = writePngRows(path, w, h, [&](int y, uint8_t* rgb) {
    if (y >= bandTop + bandRows) {  // GL rows run bottom to top: the band ends at row h - y
      bandTop = y;
      // At height 720 the first band reads GL rows 688 to 719; the last starts at picture row 704
      // and has just 16 rows, read from GL row 0.
      bandRows = std::min(kBandRows, h - y);
      glReadPixels(0, h - y - bandRows, w, bandRows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
    }
    // The band is bottom row first too, so its last row is picture row bandTop.
    const uint8_t* src = &band[std::size_t(bandRows - 1 - (y - bandTop)) * w * 4];
    for (int x = 0; x < w; ++x) std::copy_n(src + x * 4, 3, rgb + x * 3);
  }, error);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return written;
}

}  // namespace lw
