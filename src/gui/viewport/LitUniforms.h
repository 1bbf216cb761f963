#pragma once
// What the viewport's frame passes share: the feature colours and the lit program's frame
// uniforms. Include after platform/gl/GLFunctions.h, in drawing code only.
#include "geometry/ViewMath.h"
#include "records/FeatureKinds.h"

namespace lit {

// A table colour (records/FeatureKinds.h: each kind's markers, meshes and path lines) as the
// programs take it.
inline Vec3 ToVec3(Colour c) { return {c.r, c.g, c.b}; }
inline Vec3 KindColour(FeatureKind kind) { return ToVec3(KindInfo(kind).colour); }

struct Material {
    float ambient, diffuse, specular, shininess;
};
constexpr Material kSceneMaterial{0.25f, 0.85f, 0.2f, 64.0f};
constexpr Material kMarkerMaterial{0.35f, 0.75f, 0.6f, 48.0f};

// The lit program's uniforms are looked up by name at every use.
inline void SetMat4(GLuint program, const char* name, const Mat4& m) {
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, m.data());
}
inline void SetVec3(GLuint program, const char* name, Vec3 v) {
    glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z);
}
inline void SetFloat(GLuint program, const char* name, float f) {
    glUniform1f(glGetUniformLocation(program, name), f);
}

// The camera, the fixed white light from above and one material.
inline void SetLitFrame(GLuint program, Vec3 eye, const Mat4& view, const Mat4& proj, const Material& material) {
    SetVec3(program, "uCameraPos", eye);
    SetVec3(program, "uLightDir", Normalize({0.4f, 0.8f, 0.2f}));
    SetVec3(program, "uLightColor", {1.0f, 1.0f, 1.0f});
    SetFloat(program, "uAmbient", material.ambient);
    SetFloat(program, "uDiffuse", material.diffuse);
    SetFloat(program, "uSpecular", material.specular);
    SetFloat(program, "uShininess", material.shininess);
    SetMat4(program, "uView", view);
    SetMat4(program, "uProj", proj);
}

}  // namespace lit
