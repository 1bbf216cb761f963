#pragma once
// GLSL sources of the main viewport's programs.
namespace viewport_shaders {
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kPickVertex;
extern const char* const kPickFragment;
extern const char* const kOutlineVertex;
extern const char* const kOutlineFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
}  // namespace viewport_shaders
