/*
 * Chooses the canvas's pixel format, reads shader logs and manages the vertex arrays and buffers
 * behind overlays and meshes. Position-only buffers are created once and refilled in place by
 * UploadPositions, while UploadGpuMesh builds a new set of objects for each upload and then swaps
 * it into the target. A name of 0 means "no object" throughout, which is what lets the create and
 * delete helpers be called repeatedly.
 */
#include "viewport/GLHelpers.h"

#include <wx/glcanvas.h>

#include <string>

#include "platform/gl/GLFunctions.h"
#include "records/MeshData.h"
#include "records/ModelObject.h"

namespace {

// A zero-terminated list: WX_GL_RGBA and WX_GL_DOUBLEBUFFER stand alone, the other attributes are
// each followed by their value.
const int kCanvasAttributes[] = {WX_GL_RGBA,
                                 WX_GL_DOUBLEBUFFER,
                                 WX_GL_DEPTH_SIZE,
                                 24,
                                 WX_GL_STENCIL_SIZE,
                                 8,
                                 WX_GL_SAMPLE_BUFFERS,
                                 1,
                                 WX_GL_SAMPLES,
                                 4,
                                 0};
const int kFallbackAttributes[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 24, WX_GL_STENCIL_SIZE, 8, 0};

// The info log of a shader or program, without its trailing NUL.
template <typename GetLength, typename GetLog>
std::string InfoLog(GLuint name, GetLength getLength, GetLog getLog) {
    GLint length = 0;
    getLength(name, GL_INFO_LOG_LENGTH, &length);
    // At least one character, so the driver has room for its NUL. A reported length of 12 counts
    // the NUL and yields 11 characters of text; a length of 0 yields an empty string.
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    getLog(name, static_cast<GLsizei>(log.size()), nullptr, log.data());
    const size_t end = log.find('\0');
    if (end != std::string::npos) log.resize(end);
    return log;
}

}  // namespace

const int* ChooseCanvasAttributes() {
    // The display is asked once, on the first call; later calls return the same static array.
    static const int* chosen =
        wxGLCanvas::IsDisplaySupported(kCanvasAttributes) ? kCanvasAttributes : kFallbackAttributes;
    return chosen;
}

std::string ShaderInfoLog(std::uint32_t shader) { return InfoLog(shader, glGetShaderiv, glGetShaderInfoLog); }

std::string ProgramInfoLog(std::uint32_t program) { return InfoLog(program, glGetProgramiv, glGetProgramInfoLog); }

void EnsurePositionBuffer(std::uint32_t& vertexArray, std::uint32_t& vertexBuffer) {
    // The vertex array's name stands for both objects, so the two variables must be created and
    // cleared together.
    if (vertexArray) return;
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // This call records the buffer bound at the moment in the vertex array. Later uploads
    // therefore need to bind only the buffer, and unbinding it below does not detach it.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

int UploadPositions(std::uint32_t& vertexArray, std::uint32_t& vertexBuffer, const std::vector<float>& positions) {
    EnsurePositionBuffer(vertexArray, vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // Allocates the storage anew at each call, so the number of positions may grow or shrink. An
    // empty vector leaves an empty buffer and a count of 0; 12 floats give 4 vertices.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(float)), positions.data(),
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return static_cast<int>(positions.size() / 3);
}

void DeleteBuffer(std::uint32_t& name) {
    if (name) glDeleteBuffers(1, &name);
    name = 0;
}

void DeleteVertexArray(std::uint32_t& name) {
    if (name) glDeleteVertexArrays(1, &name);
    name = 0;
}

void DeleteProgram(std::uint32_t& name) {
    if (name) glDeleteProgram(name);
    name = 0;
}

void DeleteMesh(GpuMesh& mesh) {
    // The function pointer is null until the GL functions are loaded. In that case the names are
    // only forgotten.
    if (glDeleteBuffers) {
        DeleteBuffer(mesh.indexBuffer);
        DeleteBuffer(mesh.vertexBuffer);
        DeleteVertexArray(mesh.vertexArray);
    }
    mesh = GpuMesh{};
}

void UploadGpuMesh(const MeshData& data, GpuMesh& target) {
    if (!glGenVertexArrays) return;  // GL functions not loaded
    const bool interleaved = !data.vertexData.empty();
    const std::vector<float>& vertices = interleaved ? data.vertexData : data.positions;
    const size_t floatsPerVertex = interleaved ? 6 : 3;
    // Checked before any GL object is created, so refused data leaves the target as it was. With 6
    // floats per vertex, 20 floats leave a remainder of 2 and are refused.
    if (vertices.empty() || data.indices.empty() || vertices.size() % floatsPerVertex != 0) return;

    GLuint vao = 0, vbo = 0, ibo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    // The index buffer binding belongs to the vertex array, so it is made while vao is bound and
    // is not undone before vao is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = static_cast<GLsizei>(floatsPerVertex * sizeof(float));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(0);
    if (interleaved) {
        // The normal starts 12 bytes into each 24-byte vertex, after the three position floats.
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(1);
    } else {
        glDisableVertexAttribArray(1);
        // With the array disabled, every vertex reads this constant as its normal. The value is
        // context state and is not stored in the vertex array.
        glVertexAttrib3f(1, 0.0f, 1.0f, 0.0f);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // The old objects go only now, after the new ones are filled; the target's names are
    // overwritten next and could not be deleted later.
    DeleteMesh(target);
    target.vertexArray = vao;
    target.vertexBuffer = vbo;
    target.indexBuffer = ibo;
    target.indexCount = static_cast<std::int32_t>(data.indices.size());
}
