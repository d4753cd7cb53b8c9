#pragma once
// Shader bodies. They stay within what GLSL ES 3.00 also accepts (explicit attribute
// locations, no uniform blocks, no integer tricks); gl::Program adds the version line.

namespace lw::shaders {

// Per-vertex: position, face normal. Per-instance: model matrix (four columns), colour and
// params (x: unlit, y: receives shadows). Faces are flat and the light directional, so the
// lighting is worked out per vertex: the fragment stage only adds the shadowed part and fog,
// which keeps the per-pixel cost low on a software rasteriser.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColour;
layout(location = 7) in vec4 iParams;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform float uShadowBias;
out vec3 vAmbient;     // what every pixel gets
out vec3 vDirect;      // what the light adds where it is not shadowed
out vec4 vShadow;      // xyz: shadow-map coordinates and biased depth; w: 1 to sample
out float vViewDepth;  // m along the camera's forward axis (fog)
out float vAlpha;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Inverse-transpose of a rotation-and-scale matrix without its inverse: M * S^-2.
  vec3 s2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
  vec3 n = normalize(mat3(model) * (aNormal / max(s2, vec3(1e-8))));
  float diffuse = max(dot(n, -uLightDirection), 0.0);
  bool unlit = iParams.x > 0.5;
  vAmbient = unlit ? iColour.rgb : iColour.rgb * uAmbient;
  vDirect = unlit ? vec3(0.0) : iColour.rgb * uLightColour * diffuse;
  // The light map is an orthographic projection: w is 1 and the divide is not needed.
  vec3 lp = (uLightViewProjection * world).xyz * 0.5 + 0.5;
  float bias = uShadowBias * (1.0 + 4.0 * (1.0 - diffuse));
  vShadow = vec4(lp.xy, lp.z - bias, (!unlit && iParams.y > 0.5 && diffuse > 0.0) ? 1.0 : 0.0);
  vViewDepth = dot(world.xyz - uCameraPosition, uCameraForward);
  vAlpha = iColour.a;
  gl_Position = uViewProjection * world;
}
)";

// The fragment stage comes in variants by SHADOW_TAPS (0: no shadow map, 1: one filtered
// tap, 4: four taps), defined before the body (litFragmentSource), so no pixel pays for a
// filter its quality level does not use.
//
// Every pixel samples the map and a mix keeps what applies: on a software rasteriser a branch
// that differs between neighbouring pixels costs more than the sample itself (measured: about a
// third of a Medium frame). Outside the map the sample reads the map's one-texel border, which
// the shadow pass keeps at the far depth, so those pixels come out lit.
inline constexpr const char* kLitFragment = R"(
in vec3 vAmbient;
in vec3 vDirect;
in vec4 vShadow;
in float vViewDepth;
in float vAlpha;
uniform vec3 uFogColour;
uniform vec3 uFog;            // start, 1 / (end - start), on (0 or 1)
uniform float uShadowTexel;   // 1 / shadow map size
uniform sampler2DShadow uShadowMap;
layout(location = 0) out vec4 fragColour;

float lightShare() {
#if SHADOW_TAPS == 0
  return 1.0;
#elif SHADOW_TAPS == 1
  return mix(1.0, texture(uShadowMap, vShadow.xyz), vShadow.w);
#else
  vec3 p = vShadow.xyz;
  float o = 0.5 * uShadowTexel;
  float s = 0.25 * (texture(uShadowMap, p + vec3(-o, -o, 0.0)) + texture(uShadowMap, p + vec3(o, -o, 0.0)) +
                    texture(uShadowMap, p + vec3(-o, o, 0.0)) + texture(uShadowMap, p + vec3(o, o, 0.0)));
  return mix(1.0, s, vShadow.w);
#endif
}

void main() {
  vec3 colour = vAmbient + vDirect * lightShare();
  float fog = clamp((vViewDepth - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
  fragColour = vec4(mix(colour, uFogColour, fog), vAlpha);
}
)";

inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uViewProjection;
void main() {
  gl_Position = uViewProjection * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kDepthFragment = R"(
layout(location = 0) out vec4 fragColour;
void main() { fragColour = vec4(1.0); }
)";

// Blob shadows: a unit disc on the ground darkened toward its centre.
inline constexpr const char* kBlobVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uViewProjection;
out vec2 vLocal;
void main() {
  vLocal = aPosition.xz * 2.0;
  gl_Position = uViewProjection * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kBlobFragment = R"(
in vec2 vLocal;
uniform float uStrength;
layout(location = 0) out vec4 fragColour;
void main() {
  float r2 = dot(vLocal, vLocal);
  fragColour = vec4(0.0, 0.0, 0.0, uStrength * clamp(1.0 - r2, 0.0, 1.0));
}
)";

// The UI: pixel-space quads with a texture (white for plain colour) and a vertex colour.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColour;
void main() { fragColour = texture(uTexture, vUv) * vColour; }
)";

}  // namespace lw::shaders
