/*
 * Holds the GLSL 3.30 sources of four programs, each a vertex and a fragment shader that
 * ViewportRenderer::Init compiles and links: lit surfaces, object ids for picking, the selection
 * outline and plain lines. The pick program writes ids as unsigned integers, and the outline
 * program reads such ids back from a texture to find the edge of one object. Uniform names must
 * stay in step with the strings the renderer looks up, since a mismatch gives location -1 and the
 * value is silently dropped. Where a program takes positions they are at location 0, and the lit
 * program adds normals at location 1.
 */
#include "viewport/ViewportShaders.h"

namespace viewport_shaders {

// Blinn-Phong with one directional light; normals through the inverse transpose so that
// non-uniform scale and mirroring shade correctly. The highlight is not gated by N.L.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProj;
// The section view's plane: what lies on its negative side is cut away (when the clip distance
// is enabled); (0, 0, 0, 1) keeps everything.
uniform vec4 uClipPlane;
out vec3 vWorldPos;
out vec3 vWorldNormal;
void main() {
    vec4 worldPos = uModel * vec4(aPos, 1.0);
    gl_ClipDistance[0] = dot(uClipPlane, worldPos);
    vWorldPos = worldPos.xyz;
    vWorldNormal = normalize(transpose(inverse(mat3(uModel))) * aNormal);
    gl_Position = uProj * uView * worldPos;
}
)";

// uLightDir points from the surface towards the light. N is normalised again because interpolation
// between corners shortens it. The highlight is added outside the base colour, so it takes the
// light's colour: with base 0.5, ambient 0.3, diffuse 0.7, white light and N along L, the surface
// gives 0.5 and the highlight comes on top. uShininess must be above 0, as pow(0, 0) is undefined
// in GLSL.
const char* const kLitFragment = R"(#version 330 core
in vec3 vWorldPos;
in vec3 vWorldNormal;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uBaseColor;
uniform float uAlpha;
uniform float uAmbient;
uniform float uDiffuse;
uniform float uSpecular;
uniform float uShininess;
out vec4 FragColor;
void main() {
    vec3 N = normalize(vWorldNormal);
    vec3 L = normalize(uLightDir);
    vec3 V = normalize(uCameraPos - vWorldPos);
    float ndotl = max(dot(N, L), 0.0);
    vec3 H = normalize(L + V);
    float spec = pow(max(dot(N, H), 0.0), uShininess);
    vec3 color = uBaseColor * (uAmbient + uDiffuse * ndotl) * uLightColor + uLightColor * (uSpecular * spec);
    FragColor = vec4(color, uAlpha);
}
)";

// One combined matrix is enough, as no lighting needs the world position. No gl_ClipDistance is
// written, so clip distance 0 must be disabled while this program draws; otherwise the clipping is
// undefined.
const char* const kPickVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMVP;
void main() {
    gl_Position = uMVP * vec4(aPos, 1.0);
}
)";

// The output is an unsigned integer, so the colour attachment must have an unsigned integer
// format. Ids then arrive exactly, with no blending or rounding, and one draw call writes one id.
const char* const kPickFragment = R"(#version 330 core
uniform uint uObjectId;
layout(location = 0) out uint outId;
void main() {
    outId = uObjectId;
}
)";

// One triangle covering the screen, no vertex buffers.
const char* const kOutlineVertex = R"(#version 330 core
out vec2 vUV;
void main() {
    vec2 pos = vec2(-1.0, -1.0);
    vec2 uv = vec2(0.0, 0.0);
    if (gl_VertexID == 1) { pos = vec2(3.0, -1.0); uv = vec2(2.0, 0.0); }
    if (gl_VertexID == 2) { pos = vec2(-1.0, 3.0); uv = vec2(0.0, 2.0); }
    vUV = uv;
    gl_Position = vec4(pos, 0.0, 1.0);
}
)";

// Keeps the pixels within uThickness of the boundary of the target id: inside where a
// neighbour differs, outside where a neighbour is the target.
const char* const kOutlineFragment = R"(#version 330 core
in vec2 vUV;
uniform usampler2D uIdTex;
uniform uint uTargetId;
uniform ivec2 uTexSize;
uniform float uAlpha;
uniform int uThickness;
out vec4 FragColor;
uint idAt(ivec2 p) {
    return texelFetch(uIdTex, clamp(p, ivec2(0), uTexSize - ivec2(1)), 0).r;
}
void main() {
    ivec2 p = clamp(ivec2(vUV * vec2(uTexSize)), ivec2(0), uTexSize - ivec2(1));
    uint c = idAt(p);
    int t = max(uThickness, 1);
    uint n0 = idAt(p + ivec2(t, 0));
    uint n1 = idAt(p - ivec2(t, 0));
    uint n2 = idAt(p + ivec2(0, t));
    uint n3 = idAt(p - ivec2(0, t));
    bool edge;
    if (c == uTargetId)
        edge = n0 != c || n1 != c || n2 != c || n3 != c;
    else
        edge = n0 == uTargetId || n1 == uTargetId || n2 == uTargetId || n3 == uTargetId;
    if (!edge) discard;
    FragColor = vec4(1.0, 0.75, 0.2, uAlpha);
}
)";

// There is no model matrix: the vertices must already be in world space.
const char* const kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uVP;
void main() {
    gl_Position = uVP * vec4(aPos, 1.0);
}
)";

// One flat colour per draw call; its alpha has an effect only while blending is enabled.
const char* const kLineFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 FragColor;
void main() {
    FragColor = uColor;
}
)";

}  // namespace viewport_shaders
