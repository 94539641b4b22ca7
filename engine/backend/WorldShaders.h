#pragma once

// GLSL of the world renderer (GL 3.3 core).

namespace eng::shaders {

// Vertex attributes: position, normal, uv, colour (RGBA8), glow 0..1.
// Flat-shaded triangles come with their face normal on each vertex. Movers
// add their material through uniforms.
// The lit programs are built twice: with TEXTURED defined for materials
// with a texture, and without for the plain vertex-coloured rest, which
// then skips the texture fetch (on a software rasteriser the dearest part
// of a plain pixel). NO_SHADOW builds them once more for what the sun's
// map cannot darken: faces turned from the sun, ground beyond the map.
// INSTANCED builds them for many copies of one mesh: each copy's place,
// paint (taken by the vertices whose colour alpha is 1) and glow come as
// attributes of their own.
#define TD_LIT_INPUTS \
    "#version 330 core\n" \
    "layout(location = 0) in vec3 aPos;\n" \
    "layout(location = 1) in vec3 aNormal;\n" \
    "layout(location = 2) in vec2 aUv;\n" \
    "layout(location = 3) in vec4 aColor;\n" \
    "layout(location = 4) in float aGlow;\n" \
    "#ifdef INSTANCED\n" \
    "layout(location = 5) in mat4 iModel;\n" \
    "layout(location = 9) in vec4 iPaint;\n" \
    "#define MODEL iModel\n" \
    "#define NORMAL_MAT mat3(iModel)\n" \
    "#define PAINT mix(vec3(1.0), iPaint.rgb, aColor.a)\n" \
    "#define OWN_GLOW iPaint.a\n" \
    "#else\n" \
    "uniform mat4 uModel;\n" \
    "uniform mat3 uNormalMat;\n" \
    "#define MODEL uModel\n" \
    "#define NORMAL_MAT uNormalMat\n" \
    "#define PAINT vec3(1.0)\n" \
    "#define OWN_GLOW 0.0\n" \
    "#endif\n" \
    "uniform mat4 uViewProj;\n"

// The sun's light at p (the map's coordinates) through the sun's map,
// 0 in full shadow; 1 off the map, fading out towards its edges.
#define TD_SHADOW_OF \
    "uniform sampler2DShadow uShadow;\n" \
    "uniform int uShadowOn;\n" \
    "uniform int uShadowTaps;\n" \
    "uniform float uShadowTexel;\n" \
    "float shadowOf(vec3 p, float bias) {\n" \
    "    if (uShadowOn == 0) return 1.0;\n" \
    "    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;\n" \
    "#ifdef SHADOW_ONE_TAP\n" \
    "    float s = texture(uShadow, vec3(p.xy, p.z - bias));\n" \
    "#else\n" \
    "    float sum = 0.0;\n" \
    "    float count = 0.0;\n" \
    "    float mid = float(uShadowTaps - 1) * 0.5;\n" \
    "    for (int y = 0; y < uShadowTaps; ++y)\n" \
    "        for (int x = 0; x < uShadowTaps; ++x) {\n" \
    "            vec2 o = (vec2(x, y) - mid) * uShadowTexel;\n" \
    "            sum += texture(uShadow, vec3(p.xy + o, p.z - bias));\n" \
    "            count += 1.0;\n" \
    "        }\n" \
    "    float s = sum / count;\n" \
    "#endif\n" \
    "    vec2 edge = min(p.xy, 1.0 - p.xy);\n" \
    "    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);\n" \
    "    return mix(1.0, s, fade);\n" \
    "}\n"

inline constexpr const char* kLitVs = TD_LIT_INPUTS R"(
uniform mat4 uLightVP;
uniform vec4 uTint;
uniform float uGlow;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;  // a: glow (the pixels use no alpha)
out vec3 vLight;
void main() {
    vec4 w = MODEL * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = NORMAL_MAT * aNormal;
    vUv = aUv;
    vColor = vec4(aColor.rgb * PAINT * uTint.rgb, max(max(aGlow, uGlow), OWN_GLOW));
    // The sun's projection is orthographic: no division per pixel.
    vLight = (uLightVP * w).xyz * 0.5 + 0.5;
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kLitFs = "#version 330 core\n" TD_SHADOW_OF R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vLight;
uniform sampler2D uTex;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmb;
uniform vec3 uGroundAmb;
uniform vec3 uFogColor;
uniform vec2 uFog;        // start, end (metres)
uniform vec3 uCamPos;
// A colour over the whole screen: added, and how much of the picture it
// covers. The picture is taken as stored (at most 1), as blending would.
uniform vec4 uVeil;
out vec4 oColor;

float shadowAt(vec3 n) {
#ifdef NO_SHADOW
    return 1.0;  // drawn where no shadow can fall
#else
    float slope = 1.0 - max(dot(n, -uSunDir), 0.0);
    return shadowOf(vLight, uShadowTexel * (1.5 + 3.0 * slope));
#endif
}

void main() {
    vec3 n = normalize(vNormal);
#ifdef TEXTURED
    vec3 base = vColor.rgb * texture(uTex, vUv).rgb;
#else
    vec3 base = vColor.rgb;
#endif
    float ndl = max(dot(n, -uSunDir), 0.0);
    float sh = ndl > 0.0 ? shadowAt(n) : 1.0;
    vec3 amb = mix(uGroundAmb, uSkyAmb, n.y * 0.5 + 0.5);
    vec3 lit = base * (amb + uSunColor * ndl * sh);
    // A little rim of sky light keeps silhouettes readable.
    vec3 toCam = uCamPos - vWorld;
    float d = length(toCam);
    float rim = 1.0 - max(dot(n, toCam) / max(d, 1e-4), 0.0);
    lit += base * uSkyAmb * 0.18 * (rim * rim * rim);
    float glow = vColor.a;
    lit = mix(lit, base * 1.35, glow);
    float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 1.0), 0.0, 1.0);
    f = f * f * (3.0 - 2.0 * f) * (1.0 - glow * 0.6);
    oColor = vec4(clamp(mix(lit, uFogColor, f), 0.0, 1.0) * (1.0 - uVeil.a) + uVeil.rgb, 1.0);
}
)";

// The same light for the static world, whose faces are flat (one normal a
// face): everything the normal decides (sun, sky, the glow's share) is the
// same at every pixel of a face and comes from the vertices, and so does
// the normal's dot with the way to the camera, which is linear across the
// face. The pixel is left the distance (rim and fog) and the shadow tap:
// the picture of the per-pixel program, for less work a pixel.
inline constexpr const char* kLitFlatVs = TD_LIT_INPUTS R"(
uniform mat4 uLightVP;
uniform vec4 uTint;
uniform float uGlow;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmb;
uniform vec3 uGroundAmb;
uniform vec3 uCamPos;
uniform float uShadowTexel;
out vec3 vView;
out vec2 vUv;
out vec3 vAmbLit;   // sky and ground light, and the glow, on the colour
out vec3 vSunLit;   // the sun's share, taken where no shadow falls
out vec3 vRimLit;   // the rim's full share
out vec4 vRimFog;   // the normal's dot with the way to the camera, the fog's share, the shadow's bias
out vec3 vLight;
void main() {
    vec4 w = MODEL * vec4(aPos, 1.0);
    vView = w.xyz - uCamPos;
    vec3 n = normalize(NORMAL_MAT * aNormal);
    vec3 base = aColor.rgb * PAINT * uTint.rgb;
    float glow = max(max(aGlow, uGlow), OWN_GLOW);
    float ndl = max(dot(n, -uSunDir), 0.0);
    vec3 amb = mix(uGroundAmb, uSkyAmb, n.y * 0.5 + 0.5);
    vAmbLit = base * (amb * (1.0 - glow) + 1.35 * glow);
    vSunLit = base * uSunColor * (ndl * (1.0 - glow));
    vRimLit = base * uSkyAmb * (0.18 * (1.0 - glow));
    vRimFog = vec4(dot(n, -vView), 1.0 - glow * 0.6, uShadowTexel * (1.5 + 3.0 * (1.0 - ndl)), 0.0);
    vUv = aUv;
    vLight = (uLightVP * w).xyz * 0.5 + 0.5;
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kLitFlatFs = "#version 330 core\n" TD_SHADOW_OF R"(
in vec3 vView;
in vec2 vUv;
in vec3 vAmbLit;
in vec3 vSunLit;
in vec3 vRimLit;
in vec4 vRimFog;
in vec3 vLight;
uniform sampler2D uTex;
uniform vec3 uFogColor;
uniform vec2 uFog;        // start, end (metres)
uniform vec4 uVeil;
out vec4 oColor;
void main() {
    float d = length(vView);
    float rim = 1.0 - max(vRimFog.x / max(d, 1e-4), 0.0);
    vec3 lit = vAmbLit + vRimLit * (rim * rim * rim);
#ifdef NO_SHADOW
    lit += vSunLit;
#else
    lit += vSunLit * shadowOf(vLight, vRimFog.z);
#endif
#ifdef TEXTURED
    lit *= texture(uTex, vUv).rgb;
#endif
    float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 1.0), 0.0, 1.0);
    f = f * f * (3.0 - 2.0 * f) * vRimFog.y;
    oColor = vec4(clamp(mix(lit, uFogColor, f), 0.0, 1.0) * (1.0 - uVeil.a) + uVeil.rgb, 1.0);
}
)";

// The lowest quality's lighting: sun and sky per vertex (low-poly models
// lose little), fog per pixel, no shadow map, no rim. A weak GPU (or a
// software rasteriser) spends its time on pixels, so they do little: the
// vertex hands over its lit colour, the offset from the camera and how much
// fog it takes.
inline constexpr const char* kLitFastVs = TD_LIT_INPUTS R"(
uniform vec4 uTint;
uniform float uGlow;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmb;
uniform vec3 uGroundAmb;
uniform vec3 uCamPos;
out vec3 vView;
out vec2 vUv;
out vec3 vShade;
out float vFogK;
void main() {
    vec4 w = MODEL * vec4(aPos, 1.0);
    vView = w.xyz - uCamPos;
    vec3 n = normalize(NORMAL_MAT * aNormal);
    float ndl = max(dot(n, -uSunDir), 0.0);
    vec3 amb = mix(uGroundAmb, uSkyAmb, n.y * 0.5 + 0.5);
    float glow = max(max(aGlow, uGlow), OWN_GLOW);
    vShade = aColor.rgb * PAINT * uTint.rgb * mix(amb + uSunColor * ndl, vec3(1.35), glow);
    vFogK = 1.0 - glow * 0.6;
    vUv = aUv;
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kLitFastFs = R"(#version 330 core
in vec3 vView;
in vec2 vUv;
in vec3 vShade;
in float vFogK;
uniform sampler2D uTex;
uniform vec3 uFogColor;
uniform vec2 uFog;        // start, end (metres)
uniform vec4 uVeil;
out vec4 oColor;
void main() {
#ifdef TEXTURED
    vec3 lit = vShade * texture(uTex, vUv).rgb;
#else
    vec3 lit = vShade;
#endif
    float f = clamp((length(vView) - uFog.x) / max(uFog.y - uFog.x, 1.0), 0.0, 1.0);
    f = f * f * (3.0 - 2.0 * f) * vFogK;
    oColor = vec4(clamp(mix(lit, uFogColor, f), 0.0, 1.0) * (1.0 - uVeil.a) + uVeil.rgb, 1.0);
}
)";

inline constexpr const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
#ifdef INSTANCED
layout(location = 5) in mat4 iModel;
#define MODEL iModel
#else
uniform mat4 uModel;
#define MODEL uModel
#endif
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * MODEL * vec4(aPos, 1.0); }
)";

inline constexpr const char* kDepthFs = R"(#version 330 core
void main() {}
)";

// A full-screen triangle at the far plane; the direction of each pixel
// picks its sky colour.
inline constexpr const char* kSkyVs = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vec4 w = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = w.xyz / w.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFs = R"(#version 330 core
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec4 uVeil;
out vec4 oColor;
void main() {
    vec3 d = normalize(vDir);
    vec3 c;
    if (d.y >= 0.0) c = mix(uHorizon, uTop, pow(d.y, 0.55));
    else c = mix(uHorizon, uGround, clamp(-d.y * 4.0, 0.0, 1.0));
    float s = max(dot(d, -uSunDir), 0.0);
    c += uSunColor * (pow(s, 900.0) * 3.0 + pow(s, 12.0) * 0.22);
    oColor = vec4(min(c, 1.0) * (1.0 - uVeil.a) + uVeil.rgb, 1.0);
}
)";

// The world's picture scaled onto the window (a full-screen triangle).
inline constexpr const char* kUpscaleVs = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUpscaleFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uVeil;
out vec4 oColor;
void main() { oColor = vec4(texture(uTex, vUv).rgb * (1.0 - uVeil.a) + uVeil.rgb, 1.0); }
)";

// The same without a veil: a plain copy is a good deal cheaper on a software
// rasteriser, and most frames have no veil.
inline constexpr const char* kUpscaleCopyFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = vec4(texture(uTex, vUv).rgb, 1.0); }
)";

// Soft dark ellipses on the ground (blob shadows), multiplied in; under a
// veil its colour shows through them, as it lies over them.
inline constexpr const char* kBlobVs = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProj;
uniform mat4 uModel;
out vec2 vLocal;
void main() {
    vLocal = aCorner;
    gl_Position = uViewProj * uModel * vec4(aCorner.x * 0.5, 0.0, aCorner.y * 0.5, 1.0);
}
)";

inline constexpr const char* kBlobFs = R"(#version 330 core
in vec2 vLocal;
uniform float uStrength;
uniform vec4 uVeil;
out vec4 oColor;
void main() {
    float r = length(vLocal);
    float a = (1.0 - smoothstep(0.35, 1.0, r)) * uStrength;
    oColor = vec4(uVeil.rgb * a, a);
}
)";

// Additive glow around lit lamps, facing the camera. Under a veil the sum
// saturates where the veiled white lies: a second pass of the same quads
// takes the lesser of the picture and that ceiling (uCeiling).
inline constexpr const char* kHaloVs = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform mat4 uProj;
uniform vec3 uCenterView;
uniform float uRadius;
out vec2 vLocal;
void main() {
    vLocal = aCorner;
    vec3 p = uCenterView + vec3(aCorner * uRadius, 0.0);
    // Pull the quad towards the viewer so the lamp's own body does not hide it.
    p += normalize(-uCenterView) * uRadius * 0.6;
    gl_Position = uProj * vec4(p, 1.0);
}
)";

inline constexpr const char* kHaloFs = R"(#version 330 core
in vec2 vLocal;
uniform vec3 uColor;
uniform float uAlpha;
uniform vec4 uVeil;
uniform int uCeiling;
out vec4 oColor;
void main() {
    if (uCeiling == 1) {
        oColor = vec4(uVeil.rgb + (1.0 - uVeil.a), 1.0);
        return;
    }
    float r = length(vLocal);
    float a = pow(max(1.0 - r, 0.0), 2.2) * uAlpha;
    oColor = vec4(uColor * a * (1.0 - uVeil.a), a);
}
)";

#undef TD_LIT_INPUTS
#undef TD_SHADOW_OF

}  // namespace eng::shaders
