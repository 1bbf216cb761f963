#pragma once
// The ground grid on y = 0: one quad whose fragment shader draws minor and major lines with
// alpha equal to their brightness. Used by the main viewport and the fixture canvas.
#include <cstdint>

#include "geometry/ViewMath.h"

class GridRenderer {
public:
    // Compiles and links quietly, builds the quad, looks up the uniforms. True on success;
    // idempotent. Needs a current context with the GL functions loaded.
    bool Init();
    // Re-uploads the quad for the current size.
    void Rebuild();
    void Draw(const Mat4& view, const Mat4& proj);
    // Deletes the GL objects (context current); Init may run again afterwards.
    void Release();

    bool initialised = false;
    float sizeX = 200.0f;
    float sizeZ = 200.0f;
    float minorStep = 10.0f;
    float majorStep = 50.0f;
    std::uint32_t gridProgram = 0;
    std::uint32_t vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
    int locView = -1, locProj = -1, locMinorStep = -1, locMajorStep = -1, locHalfExtents = -1;
};
