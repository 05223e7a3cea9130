/*
 * Holds the GLSL ES 3.00 programs as plain strings, which take effect only once compiled, so the
 * attribute locations and uniform names in them are a contract with the code that feeds them.
 * Depth is first drawn as the light sees it; the lit program then projects each surface with
 * uLightViewProj and compares it with that map, so both passes need the same matrix. The lit
 * colour leaves already encoded for the screen, and the edge filter works on those encoded values.
 * UI shapes depend on neither pass. Each string must begin with #version: even a line break before
 * it would stop the shader compiling.
 */
#include "render/gles/GlesShaders.h"

namespace rb::gles {

// Meshes: per-vertex position, normal, uv, colour; per-instance model matrix (4 columns) and tint.
// One lit program draws every surface (each linked program costs the driver memory for its compiled
// code): a software rasteriser runs both sides of every branch for every pixel, so every choice is a
// uniform that costs next to nothing when it is off (an unlit colour blended in, a shadow strength of 0
// for surfaces that take none, strands of 0 on anything but a twisted rope).
// The material colour comes in linear light (made so on the CPU); the vertex colour times tint is
// made linear per pixel, after interpolation, so that a mesh shading from one vertex colour to
// another blends them as authored (a power of a product is the product of the powers, so the
// result is that of linearising the whole product).
const char* const kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;

uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalOffset;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The inverse transpose of the model's 3x3 part, up to a factor: its cofactor matrix (the
    // cross products of its columns), with the determinant's sign so that a mirroring scale still
    // turns the normals the right way. Far cheaper per vertex than inverse().
    vec3 c0 = aModel0.xyz, c1 = aModel1.xyz, c2 = aModel2.xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    float handed = dot(c0, cofactor[0]) < 0.0 ? -1.0 : 1.0;
    vNormal = normalize(cofactor * aNormal) * handed;
    vWorld = world.xyz;
    vUv = aUv;
    vColor = aColor * aTint;
    vShadow = uLightViewProj * vec4(world.xyz + vNormal * uNormalOffset, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Needs uToLight at unit length, and uFog.x below uFog.y even with fog off, as smoothstep is
// undefined otherwise. shadowAt takes points outside the map as lit and caps the depth at 1.0, so
// surfaces past the light's far plane compare as if on it; the 0.0015 helps keep a surface from
// shadowing itself. At ndl 0 the wrapped diffuse is (0.4 / 1.4) squared, about 0.08, and it ends
// at -0.4, while step() ends the highlight at 0. uUnlit is applied before the fog and the
// shoulder, so both still change unlit colours. The shoulder turns 1.0 into 0.8 + 0.2 * (1 -
// exp(-1)), about 0.93.
const char* const kLitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;  // sRGB
in vec4 vShadow;

uniform vec4 uColor;     // linear
uniform vec3 uEmission;  // linear
uniform float uRoughness;
uniform float uUnlit;  // 1: the colour as it is, without light or shadow

uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCameraPos;

uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;  // 0 for a surface that takes no shadows
uniform vec2 uShadowTexel;
uniform float uSoftness;

uniform vec3 uFog;  // start, end, on (0 or 1)
uniform vec3 uFogColor;  // linear
uniform vec2 uGroundAo;  // height (above 0), strength (0: none)
uniform vec2 uStrands;   // strands, turns per unit of v (0, 0: none)
uniform float uStrandMean;  // the strands' average brightness (1 without strands)

out vec4 fragColor;

// Four hardware-filtered comparisons on a rotated square about as wide as the blur: each one
// already blends a 2x2 texel footprint, so together they make a tent over the blur radius, as
// smooth as a dozen taps on a disk for the sub-texel to few-texel blurs the game uses.
const vec2 kTaps[4] = vec2[](vec2(-0.25, -0.66), vec2(0.66, -0.25), vec2(0.25, 0.66), vec2(-0.66, 0.25));

float shadowAt(vec4 s) {
    vec3 p = s.xyz / s.w * 0.5 + 0.5;
    float ref = min(p.z, 1.0) - 0.0015;
    vec2 r = uShadowTexel * uSoftness;
    float sum = 0.0;
    for (int i = 0; i < 4; ++i) sum += texture(uShadowMap, vec3(p.xy + kTaps[i] * r, ref));
    bool outside = p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0;
    return outside ? 1.0 : sum * 0.25;
}

// A twisted rope's strands: the brightness of the strand under this point (a factor on the authored
// colour), from where it lies across the strand (0 and 1 in the grooves). Each strand is lit like a
// cord lying along it, brighter on one flank than the other, so that the spiral reads even where the
// light falls flat. Every surface runs this (a software rasteriser runs every instruction for every
// pixel, and one program costs the driver less memory than two), so it is made of a few products:
// a rational curve for the cord's sine and a smoothed triangle wave for the flank's cosine,
// together within about 1/255 of the exact shade on screen.
float strandShade() {
    float across = fract((vUv.x - vUv.y * uStrands.y) * uStrands.x);
    float q = across * (1.0 - across);
    float cord = 16.0 * q / (5.0 - 4.0 * q);  // sin(pi * across)
    float t = 4.0 * abs(fract(across - 0.191) - 0.5) - 1.0;
    float flank = t * (1.5 - 0.5 * t * t);  // cos(2 pi across - 1.2)
    float shade = mix(0.5, 1.0, sqrt(cord)) * (1.0 + 0.18 * flank);
    // Coordinates that do not change over the surface (a rod, a link) show no strands; strands
    // narrower than about two pixels fade into their average brightness instead of flickering. A
    // surface without strands (uStrands 0) has no width, so it takes uStrandMean, 1.
    vec2 duv = fwidth(vUv);
    float w = (duv.x + duv.y * uStrands.y) * uStrands.x;
    float show = smoothstep(0.0005, 0.004, w) * (1.0 - smoothstep(0.3, 0.6, w));
    return mix(uStrandMean, shade, show);
}

void main() {
    // The strands' shade is a factor on the authored (sRGB) colour, made linear with it.
    vec4 base = uColor * vec4(pow(max(vColor.rgb * strandShade(), vec3(0.0)), vec3(2.2)), vColor.a);
    vec3 albedo = base.rgb;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = uToLight;
    vec3 v = normalize(uCameraPos - vWorld);
    float ndl = dot(n, l);
    // Wrapped diffuse: the light reaches a little past the terminator, for a soft look.
    float diffuse = clamp((ndl + 0.4) / 1.4, 0.0, 1.0);
    diffuse *= diffuse;
    float lit = mix(1.0 - uShadowStrength, 1.0, shadowAt(vShadow));
    // Sky from above, ground bounce from below.
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    // Things darken where they meet the ground (not the ground itself, which faces up).
    float ao = 1.0 - uGroundAo.y * (1.0 - smoothstep(0.0, uGroundAo.x, vWorld.y)) * (1.0 - max(n.y, 0.0));
    float gloss = 1.0 - uRoughness;
    vec3 h = normalize(l + v);
    float highlight = pow(max(dot(n, h), 0.0), mix(8.0, 90.0, gloss)) * gloss * 0.5 * step(0.0, ndl);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.12;
    vec3 outColor = albedo * (ambient * ao + uLightColor * diffuse * lit) + uLightColor * highlight * lit +
                    uSky * rim * ao + uEmission;
    outColor = mix(outColor, base.rgb + uEmission, uUnlit);
    float f = uFog.z * smoothstep(uFog.x, uFog.y, length(uCameraPos - vWorld));
    outColor = mix(outColor, uFogColor, f);
    // A soft shoulder instead of clipping: colours up to 0.8 stay as they are, brighter ones roll
    // off towards white, so lit pastel surfaces keep their hue.
    vec3 over = max(outColor - 0.8, 0.0);
    outColor = min(outColor, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
    fragColor = vec4(pow(outColor, vec3(1.0 / 2.2)), base.a);
}
)";

// Reads the position and model matrix at the same locations as kLitVertex (0 and 4 to 7), so one
// vertex layout can feed both; a location moved in one has to move in the other. The viewport must
// cover the whole map, because shadowAt finds its texel by the same mapping: a clip x of 0.5 with
// w 1 is drawn three quarters of the way across and looked up at 0.5 * 0.5 + 0.5 = 0.75. The
// normal offset is left out here on purpose of the lookup: only the lit side shifts its point,
// which moves the comparison off the surface that was drawn.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uLightViewProj * model * vec4(aPosition, 1.0);
}
)";

// A GLES program does not link without a fragment stage, so this one is there although it computes
// nothing: the rasteriser writes the depth by itself. With no discard and no look at the colour or
// tint, a see-through surface drawn in this pass casts as full a shadow as a solid one. Adding a
// discard would also keep the GPU from settling depth before the shader runs.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// UI quads: each vertex carries its shape (see UiGeometry.h).
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;  // kind, param, width, height
layout(location = 4) in vec4 aFill;   // method, amount, origin, clockwise
layout(location = 5) in vec4 aClip;   // x0, y0, x1, y1 in framebuffer pixels
layout(location = 6) in float aLip;   // a button's bottom edge or a shadow's corner radius, pixels
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vShape;
flat out vec4 vFill;
flat out vec4 vClip;
flat out float vLip;
void main() {
    vUv = aUv;
    vLip = aLip;
    vColor = aColor;
    vShape = aShape;
    vFill = aFill;
    vClip = aClip;
    gl_Position = uProj * vec4(aPosition, 1.0);
}
)";

// Distances are in units of size, negative inside, and 0.5 - d makes an edge one unit wide: half
// covered on the outline, full 0.5 inside. For kind 7 with height 40 and lip 8, lift is 4, so the
// face spans p.y -12 to 20 and leaves the bottom 8 as lip. The fill test reads vFill.x, not
// method, because -1 (no fill) also converts to method 0. A radial fill multiplies the angle by r
// to soften its edge by arc length: with origin 0 and amount 0.25, p (1, 0) has angle pi/2, just
// on the limit, and is half covered.
const char* const kUiFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vShape;
flat in vec4 vFill;
flat in vec4 vClip;
flat in float vLip;
uniform sampler2D uAtlas;
uniform vec2 uAtlasSize;
out vec4 fragColor;

const float PI = 3.14159265;

float sdBox(vec2 p, vec2 b) {
    vec2 q = abs(p) - b;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0);
}
float sdRoundBox(vec2 p, vec2 b, float r) {
    r = min(r, min(b.x, b.y));
    return sdBox(p, b - vec2(r)) - r;
}
float sdEllipse(vec2 p, vec2 b) {
    // Close enough for shapes that are not very flat.
    return (length(p / b) - 1.0) * min(b.x, b.y);
}

void main() {
    if (gl_FragCoord.x < vClip.x || gl_FragCoord.y < vClip.y || gl_FragCoord.x > vClip.z ||
        gl_FragCoord.y > vClip.w)
        discard;
    int kind = int(vShape.x + 0.5);
    vec2 size = vShape.zw;
    vec2 hb = size * 0.5;
    vec2 p = (vUv - 0.5) * size;
    float alpha = 1.0;
    vec3 rgb = vColor.rgb;
    if (kind == 6) {
        float c = texture(uAtlas, vUv).r;
        vec2 tpp = fwidth(vUv * uAtlasSize);
        float t = max(max(tpp.x, tpp.y), 1e-3);
        // Magnified glyphs: sharpen the one-texel coverage ramp to about one pixel.
        if (t < 1.0) c = clamp((c - 0.5) / t + 0.5, 0.0, 1.0);
        alpha = c;
    } else if (kind == 0) {
        alpha = clamp(0.5 - sdBox(p, hb), 0.0, 1.0);
    } else if (kind == 1) {
        alpha = clamp(0.5 - sdRoundBox(p, hb, vShape.y), 0.0, 1.0);
    } else if (kind == 2) {
        alpha = clamp(0.5 - sdEllipse(p, hb), 0.0, 1.0);
    } else if (kind == 3) {
        float t = vShape.y;
        float d = abs(sdEllipse(p, hb) + t * 0.5) - t * 0.5;
        alpha = clamp(0.5 - d, 0.0, 1.0);
    } else if (kind == 4) {
        // A shadow's corners: half the blur, or the radius it was given (a button's own).
        float b = vShape.y;
        float d = sdRoundBox(p, max(hb - vec2(b), vec2(0.0)), vLip > 0.0 ? vLip : b * 0.5);
        alpha = 1.0 - smoothstep(-b, b, d);
        alpha *= alpha;
    } else if (kind == 5) {
        float r = length(p / hb);
        alpha = pow(clamp(1.0 - r, 0.0, 1.0), 1.6);
    } else if (kind == 7) {
        // The whole shape is the lip's colour; the face is the same rounded box lifted by the lip,
        // a little lighter towards its top.
        alpha = clamp(0.5 - sdRoundBox(p, hb, vShape.y), 0.0, 1.0);
        float lift = vLip * 0.5;
        vec2 fp = p - vec2(0.0, lift);
        vec2 fb = vec2(hb.x, max(hb.y - lift, 1.0));
        float face = clamp(0.5 - sdRoundBox(fp, fb, vShape.y), 0.0, 1.0);
        float light = clamp(fp.y / fb.y, -1.0, 1.0) * 0.5 + 0.5;
        rgb = vColor.rgb * mix(0.7, 0.95 + 0.1 * light, face);
    }
    int method = int(vFill.x + 0.5);
    if (vFill.x > -0.5) {
        float amount = vFill.y;
        int origin = int(vFill.z + 0.5);
        if (method == 0) {
            float e = origin == 1 ? (vUv.x - (1.0 - amount)) * size.x : (amount - vUv.x) * size.x;
            alpha *= clamp(e + 0.5, 0.0, 1.0);
        } else if (method == 1) {
            float e = origin == 1 ? (vUv.y - (1.0 - amount)) * size.y : (amount - vUv.y) * size.y;
            alpha *= clamp(e + 0.5, 0.0, 1.0);
        } else if (amount < 1.0) {
            vec2 s = origin == 1 ? vec2(1.0, 0.0) : origin == 2 ? vec2(0.0, 1.0) : origin == 3 ? vec2(-1.0, 0.0)
                                                                                                : vec2(0.0, -1.0);
            float cr = s.x * p.y - s.y * p.x;
            float a = atan(cr, dot(s, p));
            if (vFill.w > 0.5) a = -a;
            if (a < 0.0) a += 2.0 * PI;
            float r = length(p);
            alpha *= clamp((amount * 2.0 * PI - a) * r + 0.5, 0.0, 1.0) * clamp(a * r + 0.5, 0.0, 1.0);
        }
    }
    if (alpha <= 0.0) discard;
    fragColor = vec4(min(rgb, vec3(1.0)), vColor.a * alpha);
}
)";

// One triangle that covers the screen, made from the vertex index (no vertex buffer).
const char* const kCopyVertex = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The edge filter: copies the 3D view to the window and smooths its stair steps. Where the
// brightness changes sharply, it tells whether the edge runs across or along, walks along it both
// ways to where it ends, and from where this pixel lies on that stretch works out how far the edge
// line crosses it; it then samples the view that much towards the neighbour across the edge, so
// the bilinear fetch blends the two sides as a slanted line would cover them. Single pixels that
// stand out from all their neighbours (thin ropes far away) are softened a little as well.
const char* const kEdgeFilterFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uScene;
uniform vec2 uTexel;  // 1 / size
// The steps of the walk along an edge (5). A uniform rather than a constant: the compiler then
// keeps one loop instead of unrolling five copies of it, which the software rasteriser stores
// several times over.
uniform int uSearch;
in vec2 vUv;
out vec4 fragColor;

const float kThreshold = 0.125;     // local contrast, relative to the brightest neighbour
const float kThresholdMin = 0.0312; // below this contrast nothing is touched (dark areas)
const float kSubpixel = 0.75;
// The walk's steps, in pixels: short ones first, where most edges end, then long strides for the
// long stair steps of lines that are nearly level or upright (about 20 pixels reach each way). A
// software rasteriser keeps walking a group of pixels until the last of them has found its edge's
// end, so every step costs the whole group.
const float kStep[5] = float[](1.0, 1.5, 2.0, 4.0, 12.0);

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
float lumaAt(vec2 uv) { return luma(textureLod(uScene, uv, 0.0).rgb); }
// A neighbour's brightness. Whole texels, read without filtering: on a software rasteriser an
// unfiltered read costs a fraction of a filtered one.
#define LUMA_NEAR(x, y) luma(texelFetch(uScene, clamp(pixel + ivec2(x, y), ivec2(0), last), 0).rgb)

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uScene, 0) - 1;
    vec3 centre = texelFetch(uScene, pixel, 0).rgb;
    float lM = luma(centre);
    float lN = LUMA_NEAR(0, 1);
    float lS = LUMA_NEAR(0, -1);
    float lE = LUMA_NEAR(1, 0);
    float lW = LUMA_NEAR(-1, 0);
    float lMin = min(lM, min(min(lN, lS), min(lE, lW)));
    float lMax = max(lM, max(max(lN, lS), max(lE, lW)));
    float range = lMax - lMin;
    if (range < max(kThresholdMin, lMax * kThreshold)) {
        fragColor = vec4(centre, 1.0);
        return;
    }
    float lNW = LUMA_NEAR(-1, 1);
    float lNE = LUMA_NEAR(1, 1);
    float lSW = LUMA_NEAR(-1, -1);
    float lSE = LUMA_NEAR(1, -1);

    // How much the pixel differs from the average around it: the sub-pixel blend.
    float average = (2.0 * (lN + lS + lE + lW) + lNW + lNE + lSW + lSE) / 12.0;
    float sub = smoothstep(0.0, 1.0, clamp(abs(average - lM) / range, 0.0, 1.0));
    sub = sub * sub * kSubpixel;

    // An edge that runs along x changes brightness from row to row (and one along y from column to
    // column).
    float alongX = abs(lNW + lSW - 2.0 * lW) + 2.0 * abs(lN + lS - 2.0 * lM) + abs(lNE + lSE - 2.0 * lE);
    float alongY = abs(lNW + lNE - 2.0 * lN) + 2.0 * abs(lW + lE - 2.0 * lM) + abs(lSW + lSE - 2.0 * lS);
    bool horizontal = alongX >= alongY;
    float lBelow = horizontal ? lS : lW;
    float lAbove = horizontal ? lN : lE;
    float gBelow = abs(lBelow - lM);
    float gAbove = abs(lAbove - lM);
    float across = horizontal ? uTexel.y : uTexel.x;
    float lSide;
    float gradient;
    if (gBelow >= gAbove) {
        across = -across;
        lSide = lBelow;
        gradient = gBelow;
    } else {
        lSide = lAbove;
        gradient = gAbove;
    }
    float lEdge = 0.5 * (lM + lSide);
    float stopAt = gradient * 0.25;

    // Walk along the edge (half a pixel across, on the line between the two sides) both ways.
    vec2 along = horizontal ? vec2(uTexel.x, 0.0) : vec2(0.0, uTexel.y);
    vec2 start = vUv + (horizontal ? vec2(0.0, across) : vec2(across, 0.0)) * 0.5;
    // The first step is in the loop too: a software rasteriser runs a loop's body at least once for
    // every pixel, edge or not, so a step before the loop would cost every pixel twice.
    vec2 uvNeg = start;
    vec2 uvPos = start;
    float dNeg = 0.0;
    float dPos = 0.0;
    bool doneNeg = false;
    bool donePos = false;
    for (int i = 0; i < min(uSearch, 5); ++i) {
        if (doneNeg && donePos) break;
        if (!doneNeg) {
            uvNeg -= along * kStep[i];
            dNeg = lumaAt(uvNeg) - lEdge;
            doneNeg = abs(dNeg) >= stopAt;
        }
        if (!donePos) {
            uvPos += along * kStep[i];
            dPos = lumaAt(uvPos) - lEdge;
            donePos = abs(dPos) >= stopAt;
        }
    }
    float distNeg = horizontal ? vUv.x - uvNeg.x : vUv.y - uvNeg.y;
    float distPos = horizontal ? uvPos.x - vUv.x : uvPos.y - vUv.y;
    bool negNearer = distNeg < distPos;
    float dist = min(distNeg, distPos);
    float span = distNeg + distPos;
    // Only the end where the edge really turns towards this pixel's side moves it.
    bool centreDarker = lM < lEdge;
    bool turns = ((negNearer ? dNeg : dPos) < 0.0) != centreDarker;
    float offset = turns ? 0.5 - dist / span : 0.0;
    offset = max(offset, sub);
    vec2 uv = vUv + (horizontal ? vec2(0.0, across) : vec2(across, 0.0)) * offset;
    fragColor = vec4(textureLod(uScene, uv, 0.0).rgb, 1.0);
}
)";

}  // namespace rb::gles
