// The renderer's GL set-up and resources: programs, the marker sphere, the overlay and highlight
// buffers, the objects' GPU meshes, and their release.
#include "viewport/ViewportRenderer.h"

#include <wx/log.h>

#include <string>

#include "platform/gl/GLFunctions.h"
#include "platform/gl/GLLoader.h"
#include "scene/SceneOps.h"
#include "viewport/GLHelpers.h"
#include "viewport/ViewportShaders.h"

ViewportRenderer::ViewportRenderer() = default;

// Safe to call again: once ready_ is set it returns at once. A failed load leaves ready_ false, so
// a later call tries the whole set-up again. A shader that does not build is only logged by
// Compile or Link, so Init still returns true in that case.
bool ViewportRenderer::Init() {
    if (ready_) return true;
    std::vector<std::string> missing;
    if (!LoadGLFunctions(&LoadGLProc, &missing)) {
        for (const std::string& name : missing) wxLogError("OpenGL entry point %s is missing", name.c_str());
        wxLogError("Failed to load OpenGL functions");
        return false;
    }

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_MULTISAMPLE);

    using namespace viewport_shaders;
    gl_.litProgram = Link(Compile(GL_VERTEX_SHADER, kLitVertex), Compile(GL_FRAGMENT_SHADER, kLitFragment));

    gl_.pickProgram = Link(Compile(GL_VERTEX_SHADER, kPickVertex), Compile(GL_FRAGMENT_SHADER, kPickFragment));
    // Locations belong to one linked program, so they are looked up right after each Link. A name
    // the program does not use gives -1, which the glUniform calls ignore without an error.
    gl_.pickMVP = glGetUniformLocation(gl_.pickProgram, "uMVP");
    gl_.pickObjectId = glGetUniformLocation(gl_.pickProgram, "uObjectId");

    gl_.outlineProgram = Link(Compile(GL_VERTEX_SHADER, kOutlineVertex), Compile(GL_FRAGMENT_SHADER, kOutlineFragment));
    gl_.outlineIdTex = glGetUniformLocation(gl_.outlineProgram, "uIdTex");
    gl_.outlineTargetId = glGetUniformLocation(gl_.outlineProgram, "uTargetId");
    gl_.outlineTexSize = glGetUniformLocation(gl_.outlineProgram, "uTexSize");
    gl_.outlineAlpha = glGetUniformLocation(gl_.outlineProgram, "uAlpha");
    gl_.outlineThickness = glGetUniformLocation(gl_.outlineProgram, "uThickness");

    // The outline's vertex shader makes its corners from gl_VertexID and reads no buffer, but a
    // core profile still refuses to draw without a vertex array bound. This empty one serves for
    // that.
    glGenVertexArrays(1, &gl_.fullscreenVao);

    BuildMarkerSphere();

    gl_.lineProgram = Link(Compile(GL_VERTEX_SHADER, kLineVertex), Compile(GL_FRAGMENT_SHADER, kLineFragment));
    gl_.lineVP = glGetUniformLocation(gl_.lineProgram, "uVP");
    gl_.lineColor = glGetUniformLocation(gl_.lineProgram, "uColor");

    // The path overlays get their buffers here and start with nothing to draw. The face highlights
    // are not set up here: SetFaceHighlight passes their names to UploadPositions when there are
    // triangles to show.
    for (LineOverlay& overlay : gl_.overlays) {
        EnsurePositionBuffer(overlay.vertexArray, overlay.vertexBuffer);
        overlay.vertexCount = 0;
    }

    // Set last, because Release and MeshOf take it to mean that everything above exists.
    ready_ = true;
    return true;
}

std::uint32_t ViewportRenderer::Compile(std::uint32_t stage, const char* source) {
    if (!glCreateShader) return 0;  // GL functions not loaded
    const GLuint shader = glCreateShader(stage);
    // The null length array tells GL that the source ends at its terminating zero.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = ShaderInfoLog(shader);
        wxLogError("Shader compile error:\n%s", log.c_str());
    }
    return shader;
}

// Takes over both shaders: their names are deleted here whether or not the link succeeded, so a
// caller must not use them again. A 0 from Compile is skipped at the deletion.
std::uint32_t ViewportRenderer::Link(std::uint32_t vertexShader, std::uint32_t fragmentShader) {
    if (!glCreateProgram) return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = ProgramInfoLog(program);
        wxLogError("Program link error:\n%s", log.c_str());
    }
    // A shader that is still attached is only marked for deletion; GL frees it when the program
    // goes.
    if (vertexShader) glDeleteShader(vertexShader);
    if (fragmentShader) glDeleteShader(fragmentShader);
    return program;
}

// Does nothing unless Init has completed, so a second call is harmless. The context that holds the
// names must be current. Clearing ready_ at the end lets Init build everything anew.
void ViewportRenderer::Release() {
    if (!ready_) return;
    meshes_.Release();
    ReleaseFeatureDisplay();
    ReleaseDraftDisplay();
    DeleteProgram(gl_.outlineProgram);
    DeleteProgram(gl_.lineProgram);
    DeleteVertexArray(gl_.fullscreenVao);
    for (LineOverlay& overlay : gl_.overlays) {
        DeleteBuffer(overlay.vertexBuffer);
        DeleteVertexArray(overlay.vertexArray);
        overlay.vertexCount = 0;
    }
    for (LineOverlay& highlight : gl_.faceHighlights) {
        DeleteBuffer(highlight.vertexBuffer);
        DeleteVertexArray(highlight.vertexArray);
        highlight.vertexCount = 0;
    }
    ReleaseMesh(gl_.markerSphere);
    DeleteProgram(gl_.litProgram);
    DeleteProgram(gl_.pickProgram);
    // The locations meant something only for the deleted programs; a relinked program may number
    // them differently.
    gl_.pickMVP = gl_.pickObjectId = -1;
    gl_.outlineIdTex = gl_.outlineTargetId = gl_.outlineTexSize = gl_.outlineAlpha = gl_.outlineThickness = -1;
    gl_.lineVP = gl_.lineColor = -1;
    pickBuffer_.Release();
    grid.Release();
    ready_ = false;
}

// With radius 1, the scale a marker is drawn with is also its radius in world units.
void ViewportRenderer::BuildMarkerSphere() {
    MeshData sphere;
    BuildSphereMesh(1.0f, sphere.vertexData, sphere.indices);
    UploadMesh(sphere, gl_.markerSphere);
}

const GpuMesh& ViewportRenderer::MeshOf(const ModelObject& object) {
    // Static, so that the returned reference outlives the call; before Init and after Release
    // every object gets this one empty mesh.
    static const GpuMesh none;
    if (!ready_) return none;
    return meshes_.MeshOf(object);
}

void ViewportRenderer::UploadMesh(const MeshData& data, GpuMesh& target) { UploadGpuMesh(data, target); }

void ViewportRenderer::ReleaseMesh(GpuMesh& mesh) { DeleteMesh(mesh); }

void ViewportRenderer::SetFaceHighlight(FaceHighlight which, const std::vector<float>& worldTriangles) {
    LineOverlay& highlight = gl_.faceHighlights[static_cast<size_t>(which)];
    // A count of 0 is what hides a highlight. The buffer stays for the next face, which saves
    // creating it again as the pointer moves.
    if (worldTriangles.empty()) {
        highlight.vertexCount = 0;
        return;
    }
    highlight.vertexCount = UploadPositions(highlight.vertexArray, highlight.vertexBuffer, worldTriangles);
}

// Changes only the count and makes no GL call, so it needs no current context.
void ViewportRenderer::HideFaceHighlight(FaceHighlight which) {
    gl_.faceHighlights[static_cast<size_t>(which)].vertexCount = 0;
}
