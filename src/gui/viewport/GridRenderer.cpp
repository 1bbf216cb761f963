/*
 * Draws the ground grid as a single rectangle in the plane y = 0, with the lines worked out per
 * pixel in the fragment shader. Init builds the program and buffers and fills them through
 * Rebuild, and Draw does nothing until Init has succeeded. The size is used twice, in Rebuild's
 * vertices and in Draw's uniform, so a new size needs a Rebuild, while new line steps take effect
 * at the next Draw.
 */
#include "viewport/GridRenderer.h"

#include "platform/gl/GLFunctions.h"

namespace {

const char* kGridVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uView;
uniform mat4 uProj;
out vec3 vWorld;
void main() {
    vWorld = aPos;
    gl_Position = uProj * uView * vec4(aPos, 1.0);
}
)";

// gridLine measures the distance to the nearest multiple of s, in cells: u = 10.2 with s = 1 gives
// fract(9.7) - 0.5 = 0.2. Dividing the fade by fwidth keeps lines about equally thin on screen at
// any distance. A minor line alone has intensity 0.25, one that is also major 1.0; between lines
// alpha is 0.
const char* kGridFragment = R"(#version 330 core
in vec3 vWorld;
uniform float uMinorStep;
uniform float uMajorStep;
uniform vec2 uHalfExtents;
out vec4 FragColor;
float gridLine(float u, float s) {
    float x = u / s;
    float d = abs(fract(x - 0.5) - 0.5);
    float w = fwidth(x);
    return 1.0 - smoothstep(0.0, w, d);
}
void main() {
    if (abs(vWorld.x) > uHalfExtents.x || abs(vWorld.z) > uHalfExtents.y) discard;
    float minor = max(gridLine(vWorld.x, uMinorStep), gridLine(vWorld.z, uMinorStep));
    float major = max(gridLine(vWorld.x, uMajorStep), gridLine(vWorld.z, uMajorStep));
    float intensity = 0.25 * minor + 0.75 * major;
    FragColor = vec4(intensity, intensity, intensity, intensity);
}
)";

// Compiles without logging: a failure deletes the shader and gives 0.
GLuint CompileQuietly(GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    if (!shader) return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool GridRenderer::Init() {
    if (initialised) return true;
    const GLuint vs = CompileQuietly(GL_VERTEX_SHADER, kGridVertex);
    const GLuint fs = CompileQuietly(GL_FRAGMENT_SHADER, kGridFragment);
    if (!vs || !fs) {
        // One stage may have compiled although the other failed, so whichever exists is deleted.
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // The program keeps attached shaders alive as long as it needs them, so they can be deleted
    // whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (linked != GL_TRUE) {
        glDeleteProgram(program);
        gridProgram = 0;
        return false;
    }
    gridProgram = program;
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    // Rebuild returns early while a buffer name is 0, so it must come after the three names are
    // generated.
    Rebuild();
    locView = glGetUniformLocation(gridProgram, "uView");
    locProj = glGetUniformLocation(gridProgram, "uProj");
    locMinorStep = glGetUniformLocation(gridProgram, "uMinorStep");
    locMajorStep = glGetUniformLocation(gridProgram, "uMajorStep");
    locHalfExtents = glGetUniformLocation(gridProgram, "uHalfExtents");
    // Set last, so a failed attempt leaves Draw inactive and the next Init call tries again.
    initialised = true;
    return true;
}

void GridRenderer::Rebuild() {
    if (!vertexArray || !vertexBuffer || !indexBuffer) return;
    const float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
    // A sizeX of 200 and sizeZ of 100 give corners at x = ±100 and z = ±50; the two triangles
    // share the diagonal from corner 0 to corner 2.
    const float vertices[] = {-hx, 0.0f, -hz, hx, 0.0f, -hz, hx, 0.0f, hz, -hx, 0.0f, hz};
    const GLuint indices[] = {0, 1, 2, 0, 2, 3};
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    glBindVertexArray(0);
}

void GridRenderer::Draw(const Mat4& view, const Mat4& proj) {
    if (!initialised) return;
    glUseProgram(gridProgram);
    glUniformMatrix4fv(locView, 1, GL_FALSE, view.data());
    glUniformMatrix4fv(locProj, 1, GL_FALSE, proj.data());
    glUniform1f(locMinorStep, minorStep);
    glUniform1f(locMajorStep, majorStep);
    glUniform2f(locHalfExtents, sizeX * 0.5f, sizeZ * 0.5f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The transparent pixels between the lines reach the depth test too. Pushing the rectangle
    // away from the eye lets geometry lying at y = 0 show in front of it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    glBindVertexArray(vertexArray);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
}

// Clearing the names and the flag makes a second call harmless and lets Init build everything
// again; size and steps are kept.
void GridRenderer::Release() {
    if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
    if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
    if (vertexArray) glDeleteVertexArrays(1, &vertexArray);
    if (gridProgram) glDeleteProgram(gridProgram);
    indexBuffer = vertexBuffer = vertexArray = gridProgram = 0;
    locView = locProj = locMinorStep = locMajorStep = locHalfExtents = -1;
    initialised = false;
}
