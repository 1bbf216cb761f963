// GL plumbing the main viewport and the fixture editor's canvas share: the canvas attributes,
// shader programs and position-only line and highlight buffers. Call with the context current
// and the GL functions loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GpuMesh;
struct MeshData;

// The attributes a canvas asks for: double-buffered RGBA with depth, stencil and 4x
// multisampling, or the same without multisampling on displays that have no such visual.
const int* ChooseCanvasAttributes();

// The driver's info log of a shader or of a program, without the terminating NUL.
std::string ShaderInfoLog(std::uint32_t shader);
std::string ProgramInfoLog(std::uint32_t program);

// Creates a vertex array with one buffer of tightly packed positions (attribute 0), if not
// created yet.
void EnsurePositionBuffer(std::uint32_t& vertexArray, std::uint32_t& vertexBuffer);

// Replaces the buffer's positions (x, y, z per vertex); returns the vertex count.
int UploadPositions(std::uint32_t& vertexArray, std::uint32_t& vertexBuffer, const std::vector<float>& positions);

// Deletes the named GL object, if any, and clears the name.
void DeleteBuffer(std::uint32_t& name);
void DeleteVertexArray(std::uint32_t& name);
void DeleteProgram(std::uint32_t& name);
// Uploads a mesh's display vertices (interleaved position and normal when it has them, else bare
// positions with an upward normal) and indices, replacing what `target` held; inconsistent data
// leaves the target unchanged.
void UploadGpuMesh(const MeshData& data, GpuMesh& target);

// Deletes a mesh's vertex array and buffers, if the GL functions are loaded, and empties it.
void DeleteMesh(GpuMesh& mesh);
