// A map camera's kept backdrop: the static items it sees drawn once into a texture of the
// ground around it, and each frame that picture (colour and depth) under what moves. From
// high above, a city's streets and buildings cost the map's camera some forty draw calls and
// thousands of triangles on every picture, for a view that only slides and turns.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/renderer_impl.h"

namespace lw {
namespace {
constexpr float kOversample = 2;  // backdrop texels a picture pixel across: sharp when turned
constexpr int kScrollStep = 64;   // texels the camera moves before the kept square follows it
constexpr int kEdgeTexels = 2;    // spare texels round the view, for the filter's reach
constexpr int kMaxSide = 2048;    // texels (24 MB): a bigger square draws the camera plainly
constexpr float kStraightDown = 0.9999f;  // the camera's forward.y at most minus this

// Full-screen triangle; each corner's place on the backdrop's texture (which wraps).
constexpr const char* kBackdropVertex = R"(
uniform vec2 uCentre;   // the view's centre on the backdrop's texture
uniform vec2 uAcross;   // from the centre to the right edge
uniform vec2 uUpward;   // from the centre to the top edge
out vec2 vUv;
void main() {
  vec2 corner = vec2(gl_VertexID == 2 ? 3.0 : -1.0, gl_VertexID == 1 ? 3.0 : -1.0);
  vUv = uCentre + uAcross * corner.x + uUpward * corner.y;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// The kept depth goes on into the depth buffer, so what moves is hidden where a static thing
// stands over it (a car under a tree's crown), as when all is drawn together.
constexpr const char* kBackdropFragment = R"(
in vec2 vUv;
uniform sampler2D uColour;
uniform sampler2D uDepth;
layout(location = 0) out vec4 fragColour;
void main() {
  fragColour = texture(uColour, vUv);
  gl_FragDepth = texture(uDepth, vUv).r;
}
)";

int floorDiv(float v, float step) { return int(std::floor(v / step)); }
int wrapped(int v, int side) { return ((v % side) + side) % side; }

// A fingerprint of what the static items look like from a camera: a change of any (moved,
// recoloured, enabled, gone) redraws its backdrop.
struct Fingerprint {
  uint64_t hash = 1469598103934665603ull;
  int count = 0;
  void add(const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i + 4 <= bytes; i += 4) {
      uint32_t w;
      std::memcpy(&w, p + i, 4);
      hash = (hash ^ w) * 1099511628211ull;
    }
  }
};

Fingerprint staticFingerprint(const RenderFrame& rf, const CameraView& cam) {
  Fingerprint f;
  for (const DrawItem& it : rf.items) {
    if (!it.isStatic || !it.mesh || !cam.draws(it.layer, true)) continue;
    const uint64_t mesh = it.mesh->id();
    const uint32_t flags = uint32_t(it.unlit) | uint32_t(it.receiveShadows) << 1 | it.layer << 2;
    f.add(&mesh, sizeof mesh);
    f.add(&it.world, sizeof it.world);
    f.add(&it.colour, sizeof it.colour);
    f.add(&flags, sizeof flags);
    ++f.count;
  }
  for (const ContactShadowDraw& c : rf.contactShadows) {
    if (!c.isStatic || !cam.draws(c.layer, true)) continue;
    f.add(&c.placement, sizeof c.placement);
    f.add(&c.inner, sizeof c.inner);
    f.add(&c.strength, sizeof c.strength);
    ++f.count;
  }
  return f;
}

// A square texture that repeats (the backdrop wraps round it).
void repeatingSquare(const gl::Object& texture, int side, GLenum internal, GLenum format, GLenum type, GLint filter) {
  glBindTexture(GL_TEXTURE_2D, texture.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), side, side, 0, format, type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

bool makeBackdropTextures(KeptBackdrop& b, int side) {
  b.fbo = gl::makeFramebuffer();
  b.colour = gl::makeTexture();
  b.depth = gl::makeTexture();
  repeatingSquare(b.colour, side, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
  // 16 bits: a step of about a millimetre over a map camera's depth range.
  repeatingSquare(b.depth, side, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, b.fbo.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.colour.id(), 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, b.depth.id(), 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status == GL_FRAMEBUFFER_COMPLETE) return true;
  Log::write("Renderer: a ", side, "x", side, " map backdrop is incomplete (0x", std::hex, status,
             "); the map is drawn whole each time");
  return false;
}
}  // namespace

bool Renderer::Impl::buildBackdropProgram() {
  if (backdropProgram.ok()) return true;
  if (backdropFailed) return false;
  backdropProgram = gl::Program(kBackdropVertex, kBackdropFragment, "backdrop");
  if (!backdropProgram.ok()) {
    backdropFailed = true;
    Log::line("Renderer: the map backdrop's program did not build; maps are drawn whole each time");
    return false;
  }
  backdropCentre = backdropProgram.uniform("uCentre");
  backdropAcross = backdropProgram.uniform("uAcross");
  backdropUpward = backdropProgram.uniform("uUpward");
  backdropColour = backdropProgram.uniform("uColour");
  backdropDepth = backdropProgram.uniform("uDepth");
  emptyVao = gl::makeVertexArray();
  return true;
}

void Renderer::Impl::textureCameraPass(const RenderFrame& rf, const CameraView& cam, gl::Target& t) {
  const int vw = std::max(1, int(cam.viewport.z * float(t.width())));
  const int vh = std::max(1, int(cam.viewport.w * float(t.height())));
  const bool fromAbove = cam.keepsBackdrop && (cam.rotation * kForward).y <= -kStraightDown;
  if (fromAbove && buildBackdropProgram()) {
    KeptBackdrop& b = backdrops[cam.target->id()];
    b.lastFrame = frame;
    if (updateBackdrop(b, rf, cam, vw, vh)) {
      CameraView moving = cam;
      moving.statics = StaticItems::Skipped;
      backdropUnder = &b;
      cameraPass(rf, moving, t.fbo(), t.width(), t.height());
      backdropUnder = nullptr;
      return;
    }
  }
  cameraPass(rf, cam, t.fbo(), t.width(), t.height());
}

bool Renderer::Impl::updateBackdrop(KeptBackdrop& b, const RenderFrame& rf, const CameraView& cam, int vw, int vh) {
  // A frame that knows when its static items change spares comparing them one by one.
  if (rf.staticVersion == 0 || rf.staticVersion != b.staticVersion || cam.cullingMask != b.cullingMask) {
    const Fingerprint print = staticFingerprint(rf, cam);
    if (print.hash != b.signature || print.count != b.staticCount) b.valid = false;
    b.signature = print.hash;
    b.staticCount = print.count;
    b.staticVersion = rf.staticVersion;
  }
  if (b.staticCount == 0) return false;  // nothing stands still: nothing to keep
  const float texel = 2 * cam.orthographicSize / float(vh) / kOversample;
  // The view turns with the camera: the square must hold its corners at any heading, with a
  // scroll step to spare.
  const float halfDiagonal = cam.orthographicSize * std::hypot(1.f, float(vw) / float(vh));
  const int needed = 2 * (int(std::ceil(halfDiagonal / texel)) + kScrollStep + kEdgeTexels);
  const int side = std::max(1, needed);
  if (side > kMaxSide || !(texel > 0)) return false;
  if (side != b.side || texel != b.texel) {
    KeptBackdrop made;
    made.lastFrame = frame;
    made.signature = b.signature;
    made.staticCount = b.staticCount;
    made.staticVersion = b.staticVersion;
    b = std::move(made);
    b.unusable = !makeBackdropTextures(b, side);
    b.side = side;
    b.texel = texel;
  }
  if (b.unusable) return false;
  const bool sameCamera = b.height == cam.position.y && b.nearClip == cam.nearClip && b.farClip == cam.farClip &&
                          b.cullingMask == cam.cullingMask && b.background == cam.background;
  if (!sameCamera) b.valid = false;
  b.height = cam.position.y;
  b.nearClip = cam.nearClip;
  b.farClip = cam.farClip;
  b.cullingMask = cam.cullingMask;
  b.background = cam.background;
  scrollBackdrop(b, rf, cam);
  return true;
}

void Renderer::Impl::scrollBackdrop(KeptBackdrop& b, const RenderFrame& rf, const CameraView& cam) {
  const int side = b.side;
  const glm::ivec2 wanted =
      glm::ivec2(floorDiv(cam.position.x, b.texel), floorDiv(cam.position.z, b.texel)) - side / 2;
  const glm::ivec2 shift = wanted - b.origin;
  if (!b.valid || std::max(std::abs(shift.x), std::abs(shift.y)) >= side) {
    b.origin = wanted;
    drawBackdropRect(b, rf, cam, b.origin, b.origin + side);
    b.valid = true;
    return;
  }
  // Along x, the columns that scroll in (over the rows kept so far); then along z, the rows
  // that scroll in, across the new columns.
  if (std::abs(shift.x) >= kScrollStep) {
    const int from = shift.x > 0 ? b.origin.x + side : wanted.x, to = shift.x > 0 ? wanted.x + side : b.origin.x;
    drawBackdropRect(b, rf, cam, {from, b.origin.y}, {to, b.origin.y + side});
    b.origin.x = wanted.x;
  }
  if (std::abs(shift.y) >= kScrollStep) {
    const int from = shift.y > 0 ? b.origin.y + side : wanted.y, to = shift.y > 0 ? wanted.y + side : b.origin.y;
    drawBackdropRect(b, rf, cam, {b.origin.x, from}, {b.origin.x + side, to});
    b.origin.y = wanted.y;
  }
}

void Renderer::Impl::drawBackdropRect(KeptBackdrop& b, const RenderFrame& rf, const CameraView& cam, glm::ivec2 from,
                                      glm::ivec2 to) {
  // The rect in pieces that do not wrap on the texture; each piece is one pass from above,
  // north up, with the camera's height and depth range, so its depth means what the camera's does.
  for (int x = from.x; x < to.x;) {
    const int slotX = wrapped(x, b.side), width = std::min(to.x - x, b.side - slotX);
    for (int z = from.y; z < to.y;) {
      const int slotZ = wrapped(z, b.side), height = std::min(to.y - z, b.side - slotZ);
      CameraView piece;
      piece.position = {(float(x) + float(width) * 0.5f) * b.texel, cam.position.y,
                        (float(z) + float(height) * 0.5f) * b.texel};
      piece.rotation = lookRotation(vec3(0, -1, 0), kForward);
      piece.orthographic = true;
      piece.orthographicSize = float(height) * b.texel * 0.5f;
      piece.nearClip = cam.nearClip;
      piece.farClip = cam.farClip;
      piece.background = cam.background;
      piece.cullingMask = cam.cullingMask;
      piece.shadows = false;
      piece.statics = StaticItems::Only;
      // A quarter texel in: the pass rounds its viewport's corner and size down to whole texels.
      const float s = float(b.side), in = 0.25f;
      piece.viewport = {(float(slotX) + in) / s, (float(slotZ) + in) / s, (float(width) + in) / s, (float(height) + in) / s};
      cameraPass(rf, piece, b.fbo.id(), b.side, b.side);
      z += height;
    }
    x += width;
  }
}

void Renderer::Impl::drawBackdropUnder(const CameraView& cam, float aspect) {
  if (!backdropUnder) return;
  const KeptBackdrop& b = *backdropUnder;
  // The camera's right and up on the ground, as its view matrix has them.
  const vec3 forward = cam.rotation * kForward, up = cam.rotation * kUp;
  const vec3 right = glm::normalize(glm::cross(up, forward));
  const float span = float(b.side) * b.texel;  // m the texture covers before it repeats
  const vec2 centre = vec2(cam.position.x, cam.position.z) / span;
  const vec2 across = vec2(right.x, right.z) * (cam.orthographicSize * aspect / span);
  const vec2 upward = vec2(up.x, up.z) * (cam.orthographicSize / span);
  glUseProgram(backdropProgram.id());
  litPass.bound = -1;
  glUniform2fv(backdropCentre, 1, &centre[0]);
  glUniform2fv(backdropAcross, 1, &across[0]);
  glUniform2fv(backdropUpward, 1, &upward[0]);
  glUniform1i(backdropColour, 0);
  glUniform1i(backdropDepth, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, b.depth.id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, b.colour.id());
  glBindVertexArray(emptyVao.id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Neither texture stays bound: the next backdrop update draws into them.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  ++stats.drawCalls;
  ++stats.triangles;
}

}  // namespace lw
