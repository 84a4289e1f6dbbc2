// The scene renderer's GLSL, assembled per variant.
#include "platform/desktop/scene_shaders.h"

namespace desktop::shaders {
namespace {

// Matches FrameBlock.
const char* kFrameBlock = R"(layout(std140) uniform Frame {
  mat4 uViewProj;
  mat4 uShadowMatrix;
  vec4 uLightDir;
  vec4 uLightColor;
  vec4 uEye;
  vec4 uFogColor;
  vec4 uParams;
};
)";

// Builds the opening shared by the mesh and shadow-vertex sources: the version line, one define
// per requested feature, then the uniform block. The defines switch the #ifdef parts of the body
// appended after it, so a feature that is not asked for is absent from the compiled program.
std::string header(unsigned features) {
  // GLSL accepts nothing but comments and white space before #version, so bodies joined to this
  // header must not carry a version line of their own.
  std::string h = "#version 330 core\n";
  if ((features & kTextured) != 0) h += "#define TEXTURED 1\n";
  if ((features & kUnlit) != 0) h += "#define UNLIT 1\n";
  if ((features & kSkinned) != 0) h += "#define SKINNED 1\n";
  // Unlit wins over shadow and fog, so several feature values give the same source: kTextured |
  // kUnlit | kFogged (19) defines just TEXTURED and UNLIT, exactly as 3 does.
  if ((features & kShadowed) != 0 && (features & kUnlit) == 0) h += "#define SHADOWED 1\n";
  if ((features & kFogged) != 0 && (features & kUnlit) == 0) h += "#define FOGGED 1\n";
  // The block text goes into both stages of a mesh program from this one string, because a uniform
  // block shared by two linked stages has to be declared identically in each.
  return h + kFrameBlock;
}

// The light is worked out per vertex: the meshes are flat-shaded low-poly, so a face's light is the
// same at its corners and in its middle, and the fragment is left with the texture, the shadow and
// the fog. A face turned to the light shows ambient + (1 - ambient) * light of its colour, so a white
// light of intensity 1 shows the colour itself; a shadow takes `strength` of the direct share away.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aBone;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform vec4 uColor;
#ifdef SKINNED
uniform mat4 uBones[24];
#endif
out vec4 vLit;
#ifdef TEXTURED
uniform float uTexScale;
out vec2 vUv;
#endif
#ifdef SHADOWED
out vec3 vDirect;
out vec3 vShadow;
#endif
#ifdef FOGGED
out vec3 vView;
#endif
void main() {
#ifdef SKINNED
  mat4 m = uBones[int(aBone + 0.5)];
  mat3 nm = mat3(m);
#else
  mat4 m = uModel;
  mat3 nm = uNormalMat;
#endif
  vec4 wp = m * vec4(aPos, 1.0);
  vec3 n = normalize(nm * aNormal);
  vec4 c = uColor * aColor;
#ifdef UNLIT
  vLit = c;
#else
  float ambient = uParams.x;
  vec3 direct = (1.0 - ambient) * max(dot(n, -uLightDir.xyz), 0.0) * uLightColor.rgb;
  vLit = vec4(c.rgb * (ambient + direct), c.a);
#endif
#ifdef SHADOWED
  vDirect = c.rgb * direct * uParams.y;
  // Offset along the normal so lit faces do not shadow themselves.
  vShadow = (uShadowMatrix * vec4(wp.xyz + n * 0.05, 1.0)).xyz - vec3(0.0, 0.0, 0.0008);
#endif
#ifdef FOGGED
  vView = wp.xyz - uEye.xyz;
#endif
#ifdef TEXTURED
  if (uTexScale > 0.0) {
    // Projected from the world along the face's main axis: texels keep their size on any wall.
    vec3 an = abs(n);
    vec2 w = (an.y >= an.x && an.y >= an.z) ? wp.xz : (an.x >= an.z ? vec2(wp.z, -wp.y) : vec2(wp.x, -wp.y));
    vUv = w / uTexScale;
  } else {
    vUv = aUv;
  }
#endif
  gl_Position = uViewProj * wp;
}
)";

const char* kMeshFs = R"(
in vec4 vLit;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
#ifdef SHADOWED
in vec3 vDirect;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
#ifdef FOGGED
in vec3 vView;
#endif
out vec4 fragColor;
void main() {
  vec4 c = vLit;
#ifdef SHADOWED
  float vis = texture(uShadowMap, vec3(vShadow.xy, min(vShadow.z, 1.0)));
  // Fades out towards the edge of the shadowed square instead of ending on a line; outside it, no shadow.
  vec2 e = min(vShadow.xy, 1.0 - vShadow.xy);
  vis = mix(1.0, vis, clamp(min(e.x, e.y) * 12.0, 0.0, 1.0));
  c.rgb -= vDirect * (1.0 - vis);
#endif
#ifdef TEXTURED
  c *= texture(uTex, vUv);
#endif
#ifndef UNLIT
  c.rgb = min(c.rgb, vec3(1.0));
#endif
#ifdef FOGGED
  c.rgb = mix(uFogColor.rgb, c.rgb, exp2(-uParams.w * dot(vView, vView)));
#endif
  fragColor = c;
}
)";

// Takes its version line and SKINNED define from header(). The attribute locations are those of
// kMeshVs, so a vertex layout set up for the mesh programs fits here too. Each vertex follows a
// single bone; adding 0.5 before the truncation rounds the float index, so 2.9999 still picks bone
// 3. Indices have to stay below 24, the array's size.
const char* kShadowVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in float aBone;
uniform mat4 uLightViewProj;
#ifdef SKINNED
uniform mat4 uBones[24];
#else
uniform mat4 uModel;
#endif
void main() {
#ifdef SKINNED
  mat4 m = uBones[int(aBone + 0.5)];
#else
  mat4 m = uModel;
#endif
  gl_Position = uLightViewProj * (m * vec4(aPos, 1.0));
}
)";

// Empty on purpose: the rasteriser writes depth by itself, and a depth-only pass has no colour to
// output.
const char* kShadowFs = R"(#version 330 core
void main() {}
)";

// The sky's gradient is worked out at the dome's vertices and interpolated: a software rasteriser
// pays per pixel, and the sky is most of the screen. The dome sits on the far plane (z = w).
const char* kSkyVs = R"(#version 330 core
layout(location = 0) in vec3 aDir;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec3 vColor;
void main() {
  float h = aDir.y;
  vec3 up = mix(uHorizon, uZenith, sqrt(max(h, 0.0)));
  vec3 down = mix(uHorizon, uGround, clamp(-h * 5.0, 0.0, 1.0));
  vColor = h >= 0.0 ? up : down;
  gl_Position = (uViewProj * vec4(uEye + aDir, 1.0)).xyww;
}
)";

const char* kSkyFs = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// The sun's disc and glow on a square facing the viewer around the sun's direction, added to the
// sky behind it; the square reaches where the glow has faded below one colour step.
const char* kSunVs = R"(#version 330 core
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uSunDir;
uniform float uReach;
out vec3 vRay;
void main() {
  vec3 side = normalize(cross(abs(uSunDir.y) > 0.99 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0), uSunDir));
  vec3 up = cross(uSunDir, side);
  int i = gl_VertexID;
  vec2 c = vec2((i == 1 || i == 2 || i == 4) ? 1.0 : -1.0, (i == 2 || i == 4 || i == 5) ? 1.0 : -1.0);
  vRay = uSunDir + (side * c.x + up * c.y) * uReach;
  gl_Position = (uViewProj * vec4(uEye + vRay, 1.0)).xyww;
}
)";

// vRay is normalised per fragment because the square is flat and its rays grow longer than 1 away
// from the centre. s is the cosine of the angle to the sun, and uSunSize is a cosine as well, so a
// larger value makes a smaller disc; its rim is softened over the last 0.0004. At the centre, glow
// and disc add up to 1.25 before the tint, while at s = 0.95 the glow alone is about 0.02.
const char* kSunFs = R"(#version 330 core
in vec3 vRay;
uniform vec3 uSunDir;
uniform float uSunSize;
out vec4 fragColor;
void main() {
  float s = max(dot(normalize(vRay), uSunDir), 0.0);
  // s^48 by squaring (pow costs a software rasteriser two transcendentals).
  float s2 = s * s;
  float s4 = s2 * s2;
  float s16 = s4 * s4 * s4 * s4;
  fragColor = vec4(vec3(1.0, 0.9, 0.7) * (0.25 * s16 * s16 * s16 + smoothstep(uSunSize - 0.0004, uSunSize, s)), 1.0);
}
)";

// Covers the screen with one triangle made from gl_VertexID, so a draw of three vertices needs no
// vertex buffer. The corners are (-1,-1), (3,-1) and (-1,3); clipping cuts off the excess, and
// vUv, which reaches 2 at the far corners, is exactly 1 at the screen's edge.
const char* kPostVs = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Fast approximate anti-aliasing: finds the local edge direction from the luma of the four
// diagonal neighbours and blends along it; flat areas pass through untouched.
const char* kFxaaFs = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 hi2 = textureSize(uScene, 0) - 1;
  vec3 m = texelFetch(uScene, p, 0).rgb;
  vec3 nw = texelFetch(uScene, clamp(p + ivec2(-1, -1), ivec2(0), hi2), 0).rgb;
  vec3 ne = texelFetch(uScene, clamp(p + ivec2(1, -1), ivec2(0), hi2), 0).rgb;
  vec3 sw = texelFetch(uScene, clamp(p + ivec2(-1, 1), ivec2(0), hi2), 0).rgb;
  vec3 se = texelFetch(uScene, clamp(p + ivec2(1, 1), ivec2(0), hi2), 0).rgb;
  float lm = luma(m), lnw = luma(nw), lne = luma(ne), lsw = luma(sw), lse = luma(se);
  float lo = min(lm, min(min(lnw, lne), min(lsw, lse)));
  float hi = max(lm, max(max(lnw, lne), max(lsw, lse)));
  vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
  float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
  float rcp = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * rcp, vec2(-8.0), vec2(8.0));
#ifdef FETCH_ONLY
  // The taps along the edge rounded to whole texels.
  ivec2 d1 = ivec2(round(dir * (1.0 / 6.0)));
  ivec2 d2 = ivec2(round(dir * 0.5));
  vec3 a = 0.5 * (texelFetch(uScene, clamp(p - d1, ivec2(0), hi2), 0).rgb +
                  texelFetch(uScene, clamp(p + d1, ivec2(0), hi2), 0).rgb);
  vec3 b = a * 0.5 + 0.25 * (texelFetch(uScene, clamp(p - d2, ivec2(0), hi2), 0).rgb +
                             texelFetch(uScene, clamp(p + d2, ivec2(0), hi2), 0).rgb);
#else
  dir *= uTexel;
  vec3 a = 0.5 * (texture(uScene, vUv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uScene, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
  vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb + texture(uScene, vUv + dir * 0.5).rgb);
#endif
  float lb = luma(b);
  vec3 edge = (lb < lo || lb > hi) ? a : b;
  fragColor = vec4((hi - lo < max(0.05, hi * 0.125)) ? m : edge, 1.0);
}
)";

// Positions are already in world space, so there is no model matrix. The view-projection is a
// plain uniform here, not the Frame block of the mesh programs, and must be set on this program
// itself.
const char* kLineVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kLineFs = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Like the lines, the corners arrive in world space and take just the view-projection.
const char* kQuadVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// One program serves plain and textured quads through a run-time switch. With uTextured at 0 the
// colour passes unchanged; otherwise the texture multiplies it, alpha included.
const char* kQuadFs = R"(#version 330 core
in vec2 vUv;
uniform vec4 uColor;
uniform int uTextured;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 c = uColor;
  if (uTextured != 0) c *= texture(uTex, vUv);
  fragColor = c;
}
)";

}  // namespace

// Pass the same bits here and to meshFragment: the defines decide which varyings exist, and a
// fragment stage that reads vUv or vShadow fails to link with a vertex stage that does not write
// it.
std::string meshVertex(unsigned features) { return header(features) + kMeshVs; }
std::string meshFragment(unsigned features) { return header(features) + kMeshFs; }
// Skinning is the one feature that changes where a caster's vertices land, so the other bits are
// left out.
std::string shadowVertex(bool skinned) { return header(skinned ? kSkinned : 0u) + kShadowVs; }
const char* shadowFragment() { return kShadowFs; }
const char* skyVertex() { return kSkyVs; }
const char* skyFragment() { return kSkyFs; }
// Needs a six-vertex triangle draw without attributes: indices 0 to 2 and 3 to 5 form the square's
// two halves.
const char* sunVertex() { return kSunVs; }
const char* sunFragment() { return kSunFs; }
const char* postVertex() { return kPostVs; }
// The define has to sit between the version line and the body, which is why kFxaaFs has no
// #version. Both variants tap the same places: the filtered offsets 1/3 - 0.5 and 2/3 - 0.5 are
// -1/6 and +1/6 of the direction, so a direction of 6 texels fetches 1 and 3 texels to either
// side. With fetchOnly nothing reads uTexel, so its location may come back as -1.
std::string fxaaFragment(bool fetchOnly) {
  return std::string("#version 330 core\n") + (fetchOnly ? "#define FETCH_ONLY 1\n" : "") + kFxaaFs;
}
const char* lineVertex() { return kLineVs; }
const char* lineFragment() { return kLineFs; }
const char* quadVertex() { return kQuadVs; }
const char* quadFragment() { return kQuadFs; }

}  // namespace desktop::shaders
