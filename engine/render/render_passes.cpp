// The 3D passes: the shadow map, then each camera's opaque meshes, the sky behind them,
// contact shadows, lines and blended meshes.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/render/renderer_impl.h"
#include "engine/render/shaders.h"

namespace lw {
namespace {
constexpr float kShadowDepthRange = 300.f;  // m either side of the shadow centre along the light
constexpr GLfloat kDecalOffsetFactor = -1.f;  // polygon offset for ground decals (lines, contact shadows)
constexpr GLfloat kDecalOffsetUnits = -4.f;
// A software rasteriser starts on a pass's draws only once they are flushed to it. Flushing
// every few draws lets its threads rasterise the first draws while the rest are still being
// set up, instead of all waiting for the pass's end: on two cores the frame is ~10% shorter.
constexpr int kDrawsPerFlush = 8;

bool isScreen(const CameraView& c) { return !c.target; }

// The sky is drawn behind everything this camera draws, so it leaves no pixel of its viewport
// unwritten: the camera's background colour is never seen.
bool skyFills(const RenderFrame& rf, const CameraView& c) {
  return rf.settings.sky.enabled && c.clearColour && !c.orthographic && isScreen(c);
}

bool coversPicture(const CameraView& c) { return c.viewport == vec4(0, 0, 1, 1); }

// A GLSL float literal of the value, whatever the program's locale: "5e-01".
std::string glslFloat(float value) {
  char text[32] = {};
  std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific);
  return text;
}

// The mesh to draw for an item seen at `pixelsPerMetre`: its coarse stand-in while the item's
// drawn width (the middle side of its bounds) covers too few pixels for the finer facets to show.
const Mesh* meshAtScale(const DrawItem& it, float pixelsPerMetre) {
  const Mesh* coarse = it.mesh->coarse();
  if (!coarse) return it.mesh;
  vec3 s = it.worldBounds.size();
  float middle = std::max(std::min(s.x, s.y), std::min(std::max(s.x, s.y), s.z));
  return middle * pixelsPerMetre < it.mesh->coarseBelowPixels() ? coarse : it.mesh;
}

std::vector<const CameraView*> drawOrder(const RenderFrame& frame) {
  std::vector<const CameraView*> order;
  for (const CameraView& c : frame.cameras) order.push_back(&c);
  // Cameras that draw into textures come first, so the screen cameras' UI can show them.
  std::stable_sort(order.begin(), order.end(), [](const CameraView* a, const CameraView* b) {
    if (isScreen(*a) != isScreen(*b)) return !isScreen(*a);
    return a->depth < b->depth;
  });
  return order;
}
}  // namespace

void Renderer::Impl::uploadInstances() {
  std::size_t bytes = instances.size() * sizeof(Instance);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.id());
  if (bytes > instanceCapacity) {
    instanceCapacity = std::max(bytes, instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);
  } else {
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);  // orphan
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances.data());
}

void Renderer::Impl::bindInstances(GLuint vao, int first) {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.id());
  auto base = std::size_t(first) * sizeof(Instance);
  for (int i = 0; i < 6; ++i) {
    GLuint loc = GLuint(2 + i);
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + std::size_t(i) * sizeof(vec4)));
    glVertexAttribDivisor(loc, 1);
  }
}

void Renderer::Impl::drawBatches(const std::vector<Batch>& list, bool lit) {
  for (const Batch& b : list) {
    GpuMesh& g = gpuMesh(*b.mesh);
    if (!g.indexCount) continue;
    if (lit) bindLit(b.lit);
    bindInstances(g.vao.id(), b.first);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, g.indexType, nullptr, b.count);
    stats.triangles += (long long)(g.indexCount / 3) * b.count;
    if (++stats.drawCalls % kDrawsPerFlush == 0) glFlush();
  }
}

void Renderer::Impl::renderFrame(const RenderFrame& rf) {
  ++frame;
  stats = {};
  ensureTargets();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Left-handed view and projection keep the world's handedness, so outward faces listed
  // counter-clockwise about their normal appear clockwise on screen.
  glFrontFace(GL_CW);

  shadowValid = false;
  // Each pass's share of the frame's draw calls and triangles.
  auto measured = [&](const char* name, auto&& pass) {
    PassStats before{name, stats.drawCalls, stats.triangles};
    pass();
    stats.passes.push_back({name, stats.drawCalls - before.drawCalls, stats.triangles - before.triangles});
  };
  std::vector<const CameraView*> order = drawOrder(rf);
  for (const CameraView* c : order)
    if (isScreen(*c)) {
      if (quality.shadowMap) measured("shadow", [&] { shadowPass(rf, *c); });
      break;
    }
  bool screenCleared = false;
  for (const CameraView* c : order) {
    if (c->target) {
      gl::Target* t = textureToDraw(*c);
      if (t) measured("texture camera", [&] { textureCameraPass(rf, *c, *t); });
      continue;
    }
    // Cleared only once the textures are drawn: a software rasteriser carries out a clear
    // when it leaves a target, so a clear made earlier would be done and then redone by the
    // camera's own.
    // Nor is the colour cleared where the sky will cover every pixel.
    if (!screenCleared) clearScreen(!(skyFills(rf, *c) && coversPicture(*c)));
    screenCleared = true;
    const gl::Target& t = scene.fbo() ? scene : final;
    measured("screen camera", [&] { cameraPass(rf, *c, t.fbo(), t.width(), t.height()); });
  }
  if (!screenCleared) clearScreen(true);
  resolveToFinal();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  dropUnused();
}

void Renderer::Impl::clearScreen(bool colour) {
  // A picture drawn at another size or with several samples covers the whole of the final
  // one when it is copied over: only the picture drawn into needs the clear.
  glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo() ? scene.fbo() : final.fbo());
  glClearColor(0, 0, 0, 1);
  glClear(colour ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
}

void Renderer::Impl::resolveToFinal() {
  if (!scene.fbo()) return;
  GLuint from = scene.fbo();
  if (resolve.fbo()) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve.fbo());
    glBlitFramebuffer(0, 0, scene.width(), scene.height(), 0, 0, resolve.width(), resolve.height(),
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    from = resolve.fbo();
  }
  bool sameSize = scene.width() == final.width() && scene.height() == final.height();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, final.fbo());
  glBlitFramebuffer(0, 0, scene.width(), scene.height(), 0, 0, final.width(), final.height(), GL_COLOR_BUFFER_BIT,
                    sameSize ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

mat4 Renderer::Impl::shadowLightView(vec3 d, const CameraView& main) const {
  vec3 up0 = std::abs(d.y) > 0.99f ? kForward : kUp;
  mat4 fixed = glm::lookAtLH(vec3(0), d, up0);
  // The square's far side faces the way the view looks: turned about the light in steps, so
  // that its texels keep still (and the shadow edges with them) while the heading holds.
  vec3 right0 = vec3(fixed[0][0], fixed[1][0], fixed[2][0]), upAxis = vec3(fixed[0][1], fixed[1][1], fixed[2][1]);
  vec3 look = main.rotation * kForward;
  if (std::abs(glm::dot(look, d)) > 0.99f) look = main.rotation * kUp;  // looking along the light
  float angle = std::atan2(glm::dot(look, right0), glm::dot(look, upAxis));
  float step = glm::radians(std::max(shadow.headingStep, 1e-3f));
  angle = std::round(angle / step) * step;
  return glm::lookAtLH(vec3(0), d, upAxis * std::cos(angle) + right0 * std::sin(angle));
}

vec3 Renderer::Impl::shadowFocus(const CameraView& main) const {
  // The square starts a little before the nearest ground in view (the picture's bottom edge)
  // and reaches as far ahead as its side allows; where less ground than that is in view (a
  // view from above), it is centred on what is.
  const float side = quality.shadowSide, kNone = 1e9f;
  vec3 look = main.rotation * kForward;
  vec2 heading(look.x, look.z);
  if (glm::length(heading) < 1e-3f) heading = vec2((main.rotation * kUp).x, (main.rotation * kUp).z);
  heading = glm::length(heading) > 1e-6f ? glm::normalize(heading) : vec2(0, 1);
  const float height = main.position.y - shadow.groundHeight;
  // m along the heading from the camera's foot to where a ray meets the ground.
  auto groundAt = [&](vec3 ray) {
    return ray.y < -1e-4f && height > 0 ? height / -ray.y * glm::dot(vec2(ray.x, ray.z), heading) : kNone;
  };
  float halfFov = main.orthographic ? 0.f : glm::radians(main.fieldOfView) * 0.5f;
  vec3 right = main.rotation * kRight;
  float nearest = groundAt(glm::angleAxis(halfFov, right) * look);
  float farthest = std::min(groundAt(glm::angleAxis(-halfFov, right) * look), shadow.farthestFocus);
  float ahead = nearest >= kNone ? side * 0.5f - shadow.behindNearest
                : farthest - nearest > side - shadow.behindNearest ? nearest - shadow.behindNearest + side * 0.5f
                                                                  : (nearest + farthest) * 0.5f;
  ahead = std::min(ahead, shadow.farthestFocus);
  return vec3(main.position.x + heading.x * ahead, shadow.groundHeight, main.position.z + heading.y * ahead);
}

void Renderer::Impl::shadowPass(const RenderFrame& rf, const CameraView& main) {
  if (!shadowMap.fbo()) return;
  vec3 d = glm::normalize(rf.settings.lightDirection);
  float radius = quality.shadowSide * 0.5f;
  vec3 centre = shadowFocus(main);
  mat4 lightView = shadowLightView(d, main);
  // Snap the centre to whole texels in light space so the shadow edges do not crawl as the
  // camera moves.
  vec3 c = vec3(lightView * vec4(centre, 1));
  float texel = 2 * radius / float(shadowMap.size());
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  mat4 proj = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - kShadowDepthRange,
                              c.z + kShadowDepthRange);
  lightViewProjection = proj * lightView;
  Frustum frustum(lightViewProjection);

  instances.clear();
  batches.clear();
  visible.clear();
  for (int i = 0; i < int(rf.items.size()); ++i) {
    const DrawItem& it = rf.items[std::size_t(i)];
    if (it.mesh && it.castShadows && it.colour.a >= 1 && frustum.intersects(it.worldBounds)) visible.push_back(i);
  }
  float texelsPerMetre = float(shadowMap.size()) / (2 * radius);
  chosen.assign(rf.items.size(), nullptr);
  for (int i : visible) chosen[std::size_t(i)] = meshAtScale(rf.items[std::size_t(i)], texelsPerMetre);
  std::sort(visible.begin(), visible.end(), [&](int a, int b) {
    uint64_t ma = chosen[std::size_t(a)]->id(), mb = chosen[std::size_t(b)]->id();
    return ma != mb ? ma < mb : a < b;
  });
  for (int i : visible) {
    const DrawItem& it = rf.items[std::size_t(i)];
    const Mesh* m = chosen[std::size_t(i)];
    if (batches.empty() || batches.back().mesh != m) batches.push_back({m, int(instances.size()), 0});
    ++batches.back().count;
    instances.push_back({it.world, it.colour, vec4(0)});
  }
  uploadInstances();
  glBindFramebuffer(GL_FRAMEBUFFER, shadowMap.fbo());
  glViewport(0, 0, shadowMap.size(), shadowMap.size());
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(depth.id());
  glUniformMatrix4fv(depthViewProjection, 1, GL_FALSE, &lightViewProjection[0][0]);
  // Only the faces turned to the light go into the map: a closed solid's far side lies behind
  // its near side there, so leaving it out changes no shadow and saves about a third of the
  // pass's pixels (the city's shadow map: 1.18M depth writes a frame, 0.80M). The culling is
  // the screen's: the light's view has the same handedness.
  // The border texels stay at the far depth: lookups outside the map clamp onto them and
  // read as lit, so the lit shader needs no bounds test.
  glEnable(GL_SCISSOR_TEST);
  glScissor(1, 1, shadowMap.size() - 2, shadowMap.size() - 2);
  drawBatches(batches, false);
  glDisable(GL_SCISSOR_TEST);
  shadowValid = true;
}

void Renderer::Impl::collectBatches(const RenderFrame& rf, const Frustum& frustum, const CameraView& cam,
                                    float viewHeight, std::vector<Batch>& opaque, std::vector<Batch>& transparent) {
  // Pixels a metre covers one metre ahead of a perspective camera.
  float pixelsPerMetreAtOne = viewHeight / (2 * std::tan(glm::radians(cam.fieldOfView) * 0.5f));
  visible.clear();
  std::vector<int> blended;
  if (cam.orthographic)
    occluders.clear();  // a map's view from above: the buildings hide nothing but their feet
  else
    occluders.choose(rf, frustum, cam.position);
  for (int i = 0; i < int(rf.items.size()); ++i) {
    const DrawItem& it = rf.items[std::size_t(i)];
    if (!it.mesh || !cam.draws(it.layer, it.isStatic)) continue;
    if (!frustum.intersects(it.worldBounds) || occluders.hides(it.worldBounds)) continue;
    (it.colour.a < 1 ? blended : visible).push_back(i);
  }
  stats.visibleItems += int(visible.size() + blended.size());
  // What lies outside the shadow map's square, or takes no shadow, is drawn without lookups.
  const bool mapped = litPass.shadows;
  const Frustum shadowBox(lightViewProjection);
  // So is what turns every face from the light: the light adds nothing there to shadow.
  const vec3 light = glm::normalize(rf.settings.lightDirection);
  auto variantOf = [&](const DrawItem& it, const Mesh* m) {
    bool shadowed = mapped && it.receiveShadows && !it.unlit && shadowBox.intersects(it.worldBounds);
    bool inShade = shadowed && turnedFromLight(*m, it.world, light);
    return litVariant(shadowed && !inShade, m->surface == MeshSurface::Windows && !it.unlit, inShade);
  };
  // Opaque: grouped by mesh and variant for instancing, each group near to far so the depth
  // test rejects hidden pixels before they are shaded; groups of small things first, the
  // ground last.
  struct Key {
    uint64_t mesh;
    int variant;
    float distance;
    int index;
  };
  std::vector<Key> keys;
  keys.reserve(visible.size());
  chosen.assign(rf.items.size(), nullptr);
  chosenLit.assign(rf.items.size(), 0);
  for (int i : visible) {
    const DrawItem& it = rf.items[std::size_t(i)];
    float distance = glm::distance(it.worldBounds.centre(), cam.position);
    float perMetre = cam.orthographic ? viewHeight / (2 * cam.orthographicSize) : pixelsPerMetreAtOne / std::max(distance, cam.nearClip);
    const Mesh* m = meshAtScale(it, perMetre);
    chosen[std::size_t(i)] = m;
    chosenLit[std::size_t(i)] = variantOf(it, m);
    keys.push_back({m->id(), chosenLit[std::size_t(i)], distance, i});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.variant != b.variant) return a.variant < b.variant;
    return a.distance != b.distance ? a.distance < b.distance : a.index < b.index;
  });
  for (std::size_t k = 0; k < keys.size(); ++k) visible[k] = keys[k].index;
  auto dist = [&](int i) { return glm::distance(rf.items[std::size_t(i)].worldBounds.centre(), cam.position); };
  // Blended surfaces far to near, so nearer ones cover the farther.
  std::stable_sort(blended.begin(), blended.end(), [&](int a, int b) { return dist(a) > dist(b); });
  std::vector<float> batchSize;
  for (int i : blended) {
    chosen[std::size_t(i)] = rf.items[std::size_t(i)].mesh;
    chosenLit[std::size_t(i)] = variantOf(rf.items[std::size_t(i)], chosen[std::size_t(i)]);
  }
  auto append = [&](const std::vector<int>& list, std::vector<Batch>& out, bool measure) {
    for (int i : list) {
      const DrawItem& it = rf.items[std::size_t(i)];
      const Mesh* m = chosen[std::size_t(i)];
      const int variant = chosenLit[std::size_t(i)];
      if (out.empty() || out.back().mesh != m || out.back().lit != variant) {
        out.push_back({m, int(instances.size()), 0, variant});
        if (measure) batchSize.push_back(0);
      }
      ++out.back().count;
      if (measure) batchSize.back() = std::max(batchSize.back(), glm::length(it.worldBounds.size()));
      instances.push_back({it.world, it.colour, vec4(it.unlit ? 1.f : 0.f, 0, 0, 0)});
    }
  };
  append(visible, opaque, true);
  append(blended, transparent, false);
  std::vector<std::size_t> order(opaque.size());
  for (std::size_t b = 0; b < order.size(); ++b) order[b] = b;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return batchSize[a] < batchSize[b]; });
  std::vector<Batch> sorted;
  sorted.reserve(opaque.size());
  for (std::size_t b : order) sorted.push_back(opaque[b]);
  opaque = std::move(sorted);
}

int Renderer::Impl::collectContactShadows(const RenderFrame& rf, const Frustum& frustum, const CameraView& cam) {
  int first = int(instances.size());
  float boost = quality.shadowMap ? 1.f : shadow.contactWithoutMap;
  for (const ContactShadowDraw& c : rf.contactShadows) {
    if (!cam.draws(c.layer, c.isStatic)) continue;
    if (!frustum.intersects(contactSquare->bounds().transformed(c.placement))) continue;
    instances.push_back({c.placement, vec4(0, 0, 0, std::min(1.f, c.strength * boost)), vec4(c.inner, 0, 0)});
  }
  return int(instances.size()) - first;
}

bool Renderer::Impl::buildSky(float gradientPower, float glowPower) {
  constexpr int kMostWholePower = 16;  // a whole glow power up to this is multiplied out
  const bool whole = glowPower >= 1 && glowPower <= kMostWholePower && glowPower == std::floor(glowPower);
  std::string defines = "#define GRADIENT_SQRT " + std::string(gradientPower == 0.5f ? "1" : "0") +
                        "\n#define GRADIENT_POWER " + glslFloat(gradientPower) +
                        "\n#define GLOW_WHOLE_POWER " + std::to_string(whole ? int(glowPower) : 0) +
                        "\n#define GLOW_POWER " + glslFloat(glowPower) + "\n";
  std::string fragment = defines + shaders::kSkyFragment;
  gl::Program built(shaders::kSkyVertex, fragment.c_str(), "sky");
  skyPowers = vec2(gradientPower, glowPower);  // tried once per pair of powers, built or not
  if (!built.ok()) return false;
  sky = std::move(built);
  skyU = {sky.uniform("uForward"), sky.uniform("uRight"),     sky.uniform("uUp"),    sky.uniform("uHorizon"),
          sky.uniform("uZenith"),  sky.uniform("uSunColour"), sky.uniform("uToSun"), sky.uniform("uSun")};
  return true;
}

void Renderer::Impl::drawSky(const RenderFrame& rf, const CameraView& cam, float aspect) {
  const RenderSettings& s = rf.settings;
  const SkySettings& k = s.sky;
  if (skyPowers != vec2(k.gradientPower, k.glowPower) && !buildSky(k.gradientPower, k.glowPower))
    Log::write("Renderer: the sky for powers ", k.gradientPower, " and ", k.glowPower, " did not build; the last one is drawn");
  float halfHeight = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
  vec3 forward = cam.rotation * kForward, right = cam.rotation * kRight * (halfHeight * aspect),
       up = cam.rotation * kUp * halfHeight;
  vec3 toSun = -glm::normalize(s.lightDirection);
  glUseProgram(sky.id());
  glUniform3fv(skyU.forward, 1, &forward[0]);
  glUniform3fv(skyU.right, 1, &right[0]);
  glUniform3fv(skyU.up, 1, &up[0]);
  glUniform3fv(skyU.horizon, 1, &s.fogColour[0]);
  glUniform3fv(skyU.zenith, 1, &k.zenith[0]);
  glUniform3fv(skyU.sunColour, 1, &k.sunColour[0]);
  glUniform3fv(skyU.toSun, 1, &toSun[0]);
  glUniform4f(skyU.sun, std::cos(glm::radians(k.sunRadius)), k.glowStrength, 0.f, 0.f);
  // At the far plane behind everything drawn: only the pixels left empty are shaded.
  glDepthMask(GL_FALSE);
  litPass.bound = -1;
  GpuMesh& g = gpuMesh(*skyTriangle);
  glBindVertexArray(g.vao.id());
  glDrawElements(GL_TRIANGLES, g.indexCount, g.indexType, nullptr);
  glDepthMask(GL_TRUE);
  ++stats.drawCalls;
  ++stats.triangles;
}

void Renderer::Impl::beginLit(const RenderFrame& rf, const CameraView& cam, const mat4& vp) {
  litPass = {&rf, &cam, vp, shadowValid && quality.shadowMap && cam.shadows, 0, -1};
}

int Renderer::Impl::litVariant(bool shadowed, bool panes, bool inShade) const {
  // A face in the shade has no direct light, so without panes it is the plain variant's pixel;
  // its panes are drawn in the shade, as its lookups would have found them.
  if (inShade && litPass.shadows) return panes ? kLitInShade * 2 + 1 : 0;
  int filter = !shadowed || !litPass.shadows ? 0 : quality.shadowFilterTaps >= 4 ? 2 : 1;
  return filter * 2 + (panes ? 1 : 0);
}

void Renderer::Impl::bindLit(int variant) {
  if (variant == litPass.bound) return;
  LitProgram& lit = this->lit[std::size_t(variant)];
  if (!lit.program.ok() && !litFailed[std::size_t(variant)]) {
    const int taps[] = {0, 1, 4, -1};
    litFailed[std::size_t(variant)] = !lit.build(taps[variant / 2], variant % 2 == 1);
    // The plain variant was built at the start: draw with it rather than not at all.
    if (litFailed[std::size_t(variant)]) Log::write("Renderer: lit variant ", variant, " did not build; drawn plain");
  }
  if (!lit.program.ok()) {
    bindLit(0);
    return;
  }
  litPass.bound = variant;
  glUseProgram(lit.program.id());
  const unsigned bit = 1u << unsigned(variant);
  if (litPass.uploaded & bit) return;
  litPass.uploaded |= bit;
  const RenderFrame& rf = *litPass.frame;
  const CameraView& cam = *litPass.camera;
  const RenderSettings& s = rf.settings;
  const LitUniforms& u = lit.u;
  vec3 d = glm::normalize(s.lightDirection);
  float fogSpan = std::max(1e-3f, s.fogEnd - s.fogStart);
  glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, &litPass.viewProjection[0][0]);
  glUniformMatrix4fv(u.lightViewProjection, 1, GL_FALSE, &lightViewProjection[0][0]);
  glUniform3fv(u.lightDirection, 1, &d[0]);
  glUniform3fv(u.lightColour, 1, &s.lightColour[0]);
  glUniform3fv(u.ambient, 1, &s.ambientColour[0]);
  glUniform3fv(u.groundAmbient, 1, &s.groundAmbient[0]);
  // Without a sky there is no sun to glow in the fog either.
  vec3 sunColour = s.sky.enabled ? s.sky.sunColour : vec3(0);
  glUniform3fv(u.sunColour, 1, &sunColour[0]);
  glUniform2f(u.sunGlow, s.sky.glowStrength, s.sky.glowPower);
  const WindowPattern& w = s.windows;
  glUniform4f(u.paneGrid, w.cellWidth, w.floorHeight, w.groundFloor, w.variation);
  glUniform2f(u.paneSize, w.paneWidth, w.paneHeight);
  glUniform4f(u.paneGlass, w.glass.r, w.glass.g, w.glass.b, w.skyReflection);
  glUniform3fv(u.cameraPosition, 1, &cam.position[0]);
  vec3 forward = cam.rotation * kForward;
  glUniform3fv(u.cameraForward, 1, &forward[0]);
  glUniform3fv(u.fogColour, 1, &s.fogColour[0]);
  glUniform3f(u.fog, s.fogStart, 1.f / fogSpan, s.fog ? 1.f : 0.f);
  glUniform1f(u.shadowTexel, litPass.shadows ? 1.f / float(shadowMap.size()) : 0.f);
  glUniform1f(u.shadowFade, 1.f / std::max(shadow.fadeShare, 1e-3f));
  glUniform1f(u.shadowBias, shadow.depthBias);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, litPass.shadows ? shadowMap.texture() : 0);
  glUniform1i(u.shadowMap, 0);
}

void Renderer::Impl::cameraPass(const RenderFrame& rf, const CameraView& cam, GLuint fbo, int tw, int th) {
  int vx = int(cam.viewport.x * float(tw)), vy = int(cam.viewport.y * float(th));
  int vw = std::max(1, int(cam.viewport.z * float(tw))), vh = std::max(1, int(cam.viewport.w * float(th)));
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  glClearColor(cam.background.r, cam.background.g, cam.background.b, cam.background.a);
  glDepthMask(GL_TRUE);
  const bool sky = skyFills(rf, cam);
  glClear(cam.clearColour && !sky ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  mat4 vp = cam.projectionMatrix(float(vw) / float(vh)) * cam.viewMatrix();
  Frustum frustum(vp);
  beginLit(rf, cam, vp);
  instances.clear();
  std::vector<Batch> opaque, transparent;
  collectBatches(rf, frustum, cam, float(vh), opaque, transparent);
  int blobFirst = int(instances.size());
  int blobCount = collectContactShadows(rf, frustum, cam);
  std::vector<int> lineStarts;
  int lineFirst = collectLines(rf, cam, lineStarts);
  uploadInstances();

  glDisable(GL_BLEND);
  drawBackdropUnder(cam, float(vw) / float(vh));
  drawBatches(opaque, true);
  if (sky) drawSky(rf, cam, float(vw) / float(vh));

  glEnable(GL_BLEND);
  // The picture keeps its opaque alpha where decals and glass blend over it, so a camera's
  // texture shown on the UI does not let what lies under it show through.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(kDecalOffsetFactor, kDecalOffsetUnits);
  if (blobCount) {
    glUseProgram(blob.id());
    glUniformMatrix4fv(blobViewProjection, 1, GL_FALSE, &vp[0][0]);
    litPass.bound = -1;
    drawBatches({{contactSquare.get(), blobFirst, blobCount}}, false);
  }
  if (!lineStarts.empty()) {
    bindLit(litVariant(false, false));
    glDisable(GL_CULL_FACE);
    for (std::size_t i = 0; i + 1 < lineStarts.size(); ++i) {
      int count = lineStarts[i + 1] - lineStarts[i];
      if (count <= 0) continue;
      bindInstances(lineVao.id(), lineFirst + int(i));
      glDrawArraysInstanced(GL_TRIANGLES, lineStarts[i], count, 1);
      ++stats.drawCalls;
      stats.triangles += count / 3;
    }
    glEnable(GL_CULL_FACE);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  drawBatches(transparent, true);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

int Renderer::Impl::collectLines(const RenderFrame& rf, const CameraView& cam, std::vector<int>& starts) {
  int first = int(instances.size());
  lineVertices.clear();
  starts.clear();
  for (const LineDraw& line : rf.lines) {
    if (line.points.size() < 2 || !cam.draws(line.layer, false)) continue;
    starts.push_back(int(lineVertices.size()));
    instances.push_back({mat4(1), line.colour, vec4(1, 0, 0, 0)});
    float half = line.width * 0.5f;
    for (std::size_t i = 0; i + 1 < line.points.size(); ++i) {
      vec3 a = line.points[i], b = line.points[i + 1];
      vec3 dir = b - a;
      if (glm::dot(dir, dir) < 1e-12f) continue;
      vec3 facing = line.alignment == LineAlignment::View ? cam.position - (a + b) * 0.5f : line.normal;
      vec3 side = glm::cross(dir, facing);
      float len = glm::length(side);
      if (len < 1e-6f) continue;
      side *= half / len;
      vec3 n = glm::normalize(facing);
      for (vec3 p : {a - side, b - side, b + side, a - side, b + side, a + side}) lineVertices.push_back({p, n});
    }
  }
  if (starts.empty()) return first;
  starts.push_back(int(lineVertices.size()));
  std::size_t bytes = lineVertices.size() * sizeof(MeshVertex);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo.id());
  if (bytes > lineCapacity) lineCapacity = std::max(bytes, lineCapacity * 2);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(lineCapacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), lineVertices.data());
  return first;
}

}  // namespace lw
