#include "engine/render/frame.h"

#include <glm/gtc/matrix_transform.hpp>

namespace lw {

QualitySettings QualitySettings::forLevel(int level) {
  QualitySettings q;
  switch (level <= 1 ? 1 : level >= 3 ? 3 : 2) {
    case 1:
      q.resolutionScale = 0.75f;
      q.shadowMap = false;
      q.msaaSamples = 0;
      break;
    case 2:
      q.resolutionScale = 1.f;
      q.shadowMap = true;
      // The square starts at the nearest ground in view and faces the way the view looks, so
      // 48 m reach about as far along the street as 56 m placed around the camera did; at the
      // same texel size (5.4 cm) the map has a quarter fewer texels to clear, fill and read.
      q.shadowMapSize = 896;
      q.shadowSide = 48.f;
      q.shadowFilterTaps = 1;
      q.msaaSamples = 0;
      break;
    default:
      q.resolutionScale = 1.f;
      q.shadowMap = true;
      q.shadowMapSize = 2048;
      q.shadowSide = 80.f;
      q.shadowFilterTaps = 4;
      q.msaaSamples = 4;
      break;
  }
  return q;
}

mat4 CameraView::viewMatrix() const {
  vec3 forward = rotation * kForward;
  vec3 up = rotation * kUp;
  return glm::lookAtLH(position, position + forward, up);
}

mat4 CameraView::projectionMatrix(float aspect) const {
  if (orthographic) {
    float h = orthographicSize, w = orthographicSize * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Frustum::Frustum(const mat4& m) {
  auto row = [&](int i) { return vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) planes[i] = p[i] / glm::length(vec3(p[i]));
}

bool Frustum::intersects(const Bounds& b) const {
  for (const vec4& pl : planes) {
    // The corner furthest along the plane's normal: if even it is outside, the box is.
    vec3 pv{pl.x >= 0 ? b.max.x : b.min.x, pl.y >= 0 ? b.max.y : b.min.y, pl.z >= 0 ? b.max.z : b.min.z};
    if (pl.x * pv.x + pl.y * pv.y + pl.z * pv.z + pl.w < 0) return false;
  }
  return true;
}

void RenderFrame::finish() {
  for (DrawItem& it : items)
    if (it.mesh) it.worldBounds = it.mesh->bounds().transformed(it.world);
}

}  // namespace lw
