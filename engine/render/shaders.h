#pragma once
// Shader bodies. They stay within what GLSL ES 3.00 also accepts (explicit attribute
// locations, no uniform blocks, no integer tricks); gl::Program adds the version line.

namespace lw::shaders {

// Per-vertex: position, face normal. Per-instance: model matrix (four columns), colour and
// params (x: unlit). Faces are flat and the light directional, so the lighting is worked out
// per vertex: the fragment stage only adds the shadowed part, the window panes and fog, which
// keeps the per-pixel cost low on a software rasteriser. Ambient light is a hemisphere: the
// sky's from above, the ground's bounce from below. The fog takes the sky's colour toward the
// sun, so far things melt into the sky behind them.
//
// Both stages come in variants, defined before the body (litSource): SHADOW_TAPS (0: no
// shadow map, 1: one filtered tap, 4: four taps, -1: the face is turned from the light, so in
// the shade without a lookup) and PANES (1: walls show window panes). The
// renderer picks one per draw, so only the pixels of what lies in the shadow map's square pay
// for its lookups, and only walls with windows for the panes: a software rasteriser runs both
// sides of a branch for every pixel, so a branch would not spare them. Each value passed on
// to a pixel and not flat is interpolated for every pixel, so there are few of them.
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
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform vec2 uSunGlow;        // strength, power
uniform float uShadowBias;
// Faces are flat and the colour is the instance's, so the light a face gets is the same at
// each of its corners: passed flat, it costs a pixel nothing to interpolate.
flat out vec4 vAmbient;  // rgb: what every pixel gets; a: alpha
flat out vec4 vDirect;   // rgb: what the light adds where it is not shadowed; a: 1 on a wall with panes
out vec4 vShadow;        // xyz: shadow-map coordinates and biased depth; w: m along the camera's forward axis (fog)
out float vGlow;         // the sun's glow in the fog
#if PANES
out vec2 vWall;          // m along a wall from the object's origin, and above the ground
#endif
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Inverse-transpose of a rotation-and-scale matrix without its inverse: M * S^-2.
  vec3 s2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
  vec3 n = normalize(mat3(model) * (aNormal / max(s2, vec3(1e-8))));
  float diffuse = max(dot(n, -uLightDirection), 0.0);
  bool unlit = iParams.x > 0.5;
  vec3 ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
  vAmbient = vec4(unlit ? iColour.rgb : iColour.rgb * ambient, iColour.a);
  // Faces turned from the light get nothing to shadow, so their lookups need no test.
  vDirect = vec4(unlit ? vec3(0.0) : iColour.rgb * uLightColour * diffuse, (!unlit && abs(n.y) < 0.3) ? 1.0 : 0.0);
  vec3 view = normalize(world.xyz - uCameraPosition);
  vGlow = uSunGlow.x * pow(max(dot(view, -uLightDirection), 0.0), uSunGlow.y);
  float viewDepth = dot(world.xyz - uCameraPosition, uCameraForward);
#if SHADOW_TAPS > 0
  // The light map is an orthographic projection: w is 1 and the divide is not needed.
  vec3 lp = (uLightViewProjection * world).xyz * 0.5 + 0.5;
  float bias = uShadowBias * (1.0 + 4.0 * (1.0 - diffuse));
  vShadow = vec4(lp.xy, lp.z - bias, viewDepth);
#else
  vShadow = vec4(0.0, 0.0, 0.0, viewDepth);
#endif
#if PANES
  vec2 across = n.xz / max(length(n.xz), 1e-4);
  vec3 local = world.xyz - iModel3.xyz;
  vWall = vec2(dot(local.xz, vec2(across.y, -across.x)), world.y);
#endif
  gl_Position = uViewProjection * world;
}
)";

// Outside the shadow map a lookup reads the map's one-texel border, which the shadow pass
// keeps at the far depth, so what lies partly outside comes out lit there.
inline constexpr const char* kLitFragment = R"(
flat in vec4 vAmbient;
flat in vec4 vDirect;
in vec4 vShadow;
in float vGlow;
#if PANES
in vec2 vWall;
#endif
uniform vec3 uFog;            // start, 1 / (end - start), on (0 or 1)
uniform vec3 uFogColour;
uniform vec3 uSunColour;
uniform float uShadowTexel;   // 1 / shadow map size
uniform float uShadowFade;    // 1 / the share of the map's side over which its shadows fade out toward its far edge
uniform sampler2DShadow uShadowMap;
uniform vec4 uPaneGrid;       // cell width, floor height, ground floor height (m), pane variation
uniform vec2 uPaneSize;       // pane width and height, shares of a cell
uniform vec4 uPaneGlass;      // rgb: glass in the shade, a: share of the sky it mirrors
layout(location = 0) out vec4 fragColour;

#if SHADOW_TAPS > 0
// The map has no smaller levels: read at level 0, a lookup needs no derivatives worked out.
float mapShare() {
#if SHADOW_TAPS == 1
  return textureLod(uShadowMap, vShadow.xyz, 0.0);
#else
  vec3 p = vShadow.xyz;
  float o = 0.5 * uShadowTexel;
  return 0.25 * (textureLod(uShadowMap, p + vec3(-o, -o, 0.0), 0.0) + textureLod(uShadowMap, p + vec3(o, -o, 0.0), 0.0) +
                 textureLod(uShadowMap, p + vec3(-o, o, 0.0), 0.0) + textureLod(uShadowMap, p + vec3(o, o, 0.0), 0.0));
#endif
}
#endif

float lightShare() {
#if SHADOW_TAPS < 0
  return 0.0;  // a face turned from the light, in its own shade: nothing to look up
#elif SHADOW_TAPS == 0
  return 1.0;
#else
  // The shadows fade out toward the map's far edge (y is the way the view looks), so that no
  // line across the street ahead cuts through them. Its other edges lie behind the picture's
  // bottom or out to the sides, and a fade there too would cost every lookup a few more steps.
  return min(max(mapShare(), vShadow.y * uShadowFade + (1.0 - uShadowFade)), 1.0);
#endif
}

#if PANES
// A number in 0..1 for a pane's cell, without a sine (a long polynomial on a software
// rasteriser): the cell folded into 0..1, mixed with itself and folded again.
float paneHash(vec2 cell) {
  vec2 p = fract(cell * vec2(0.1031, 0.1137));
  p += dot(p, p.yx + 19.19);
  return fract(p.x * p.y);
}

// Panes on a grid from the object's origin, each a little different (blinds, lights inside).
vec3 withPanes(vec3 wall, float lit, vec3 fogColour) {
  vec2 cell = vec2(vWall.x / uPaneGrid.x, (vWall.y - uPaneGrid.z) / uPaneGrid.y);
  vec2 f = abs(fract(cell) - 0.5);
  float inPane = step(f.x, uPaneSize.x * 0.5) * step(f.y, uPaneSize.y * 0.5) * step(0.0, cell.y) * vDirect.a;
  float h = paneHash(floor(cell));
  vec3 pane = mix(uPaneGlass.rgb, fogColour, uPaneGlass.a) * (1.0 - uPaneGrid.w * h) * (0.75 + 0.25 * lit);
  return mix(wall, pane, inPane);
}
#endif

void main() {
  float lit = lightShare();
  vec3 colour = vAmbient.rgb + vDirect.rgb * lit;
  vec3 fogColour = uFogColour + uSunColour * vGlow;
#if PANES
  colour = withPanes(colour, lit, fogColour);
#endif
  float fog = clamp((vShadow.w - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
  fragColour = vec4(mix(colour, fogColour, fog), vAmbient.a);
}
)";

// The sky: one triangle over the whole screen at the far plane, drawn after the opaque
// surfaces so only the pixels they left empty are shaded. Each corner carries its view ray.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 aPosition;   // xy: the corner in clip space
uniform vec3 uForward;
uniform vec3 uRight;   // scaled by the view's half width at one metre
uniform vec3 uUp;      // scaled by the view's half height at one metre
out vec3 vRay;
void main() {
  vRay = uForward + aPosition.x * uRight + aPosition.y * uUp;
  gl_Position = vec4(aPosition.xy, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSunColour;
uniform vec3 uToSun;
uniform vec4 uSun;   // cos of the disc's radius, glow strength
layout(location = 0) out vec4 fragColour;

// The gradient's and the glow's powers are built in (buildSky): the usual ones, a square root
// and a whole power, cost a few steps a pixel where pow costs a logarithm and an exponential.
float gradientShare(float up) {
#if GRADIENT_SQRT
  return sqrt(up);
#else
  return pow(up, GRADIENT_POWER);
#endif
}

float glowShare(float s) {
#if GLOW_WHOLE_POWER > 0
  float g = s;
  for (int i = 1; i < GLOW_WHOLE_POWER; ++i) g *= s;
  return g;
#else
  return pow(s, GLOW_POWER);
#endif
}

void main() {
  vec3 d = normalize(vRay);
  // Under the horizon (past the world's edge) the haze stays the horizon's, as fully fogged ground.
  vec3 sky = mix(uHorizon, uZenith, gradientShare(max(d.y, 0.0)));
  float s = max(dot(d, uToSun), 0.0);
  float disc = smoothstep(uSun.x - 0.00008, uSun.x, s);
  sky += uSunColour * (uSun.y * glowShare(s) + 2.0 * disc);
  fragColour = vec4(min(sky, vec3(1.0)), 1.0);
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

// The shadow map keeps depth alone: nothing to write per pixel.
inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

// Contact shadows: a unit square on the ground, fully dark over its inner share (the
// object's footprint) and fading out to its edges with rounded corners.
inline constexpr const char* kBlobVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColour;
layout(location = 7) in vec4 iParams;
uniform mat4 uViewProjection;
out vec2 vLocal;
flat out vec2 vInner;
flat out float vStrength;
void main() {
  vLocal = aPosition.xz * 2.0;
  vInner = iParams.xy;
  vStrength = iColour.a;
  gl_Position = uViewProjection * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kBlobFragment = R"(
in vec2 vLocal;
flat in vec2 vInner;
flat in float vStrength;
layout(location = 0) out vec4 fragColour;
void main() {
  vec2 q = max(abs(vLocal) - vInner, 0.0) / max(1.0 - vInner, vec2(1e-3));
  float r = min(length(q), 1.0);
  fragColour = vec4(0.0, 0.0, 0.0, vStrength * (1.0 - r * r * (3.0 - 2.0 * r)));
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
