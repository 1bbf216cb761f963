/*
 * Runs the canvas's OpenGL set-up and the function loader against a live context and reads the
 * results back through GL queries and the captured log. The first test keeps a copy of the
 * canvas's object names, repeats the set-up and checks that nothing new was allocated. The second
 * pushes faulty shader text through Compile and Link and counts the logged errors, clearing the
 * log first because the counts cover whatever was recorded since the last clear. The loader test
 * uses no fixture and swaps in a resolver that withholds one name.
 */
#include "ViewportTestSupport.h"
#include "platform/gl/GLLoader.h"

namespace {
using namespace vptest;

TEST_F(ViewportTest, InitGLOnceBuildsEveryProgramWithoutErrorsAndOnlyOnce) {
    EXPECT_EQ(log.Errors(), 0u) << (log.records.empty() ? "" : log.records.front().text);
    // A copy, not a reference: the second InitGLOnce could change the canvas's own struct, and the
    // comparison below needs the earlier names.
    const GLCanvas::GLObjects before = canvas->GetGLObjects();
    EXPECT_NE(before.litProgram, 0u);
    EXPECT_NE(before.pickProgram, 0u);
    EXPECT_NE(before.outlineProgram, 0u);
    EXPECT_NE(before.lineProgram, 0u);
    EXPECT_NE(before.fullscreenVao, 0u);
    EXPECT_TRUE(before.markerSphere.Drawable());
    EXPECT_EQ(before.markerSphere.indexCount, 1152);
    // GL reports a missing or optimised-away uniform as -1, and 0 is a valid location, hence >= 0
    // here but != 0 for object names.
    EXPECT_GE(before.pickMVP, 0);
    EXPECT_GE(before.pickObjectId, 0);
    EXPECT_GE(before.outlineTargetId, 0);
    EXPECT_GE(before.lineColor, 0);
    for (const auto& overlay : before.overlays) EXPECT_NE(overlay.vertexArray, 0u);
    for (GLuint program : {before.litProgram, before.pickProgram, before.outlineProgram, before.lineProgram}) {
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << program;
    }

    // Names are handed out in sequence: a second set-up that created anything would show in
    // the next names.
    GLuint buffer1 = 0, buffer2 = 0;
    // One name is taken on each side of InitGLOnce. If buffer1 is 40, buffer2 must be 41; a single
    // buffer created in between would make it 42. Shaders and programs share one name space, so a
    // recompiled shader would shift program2 as well.
    glGenBuffers(1, &buffer1);
    const GLuint program1 = glCreateProgram();
    canvas->InitGLOnce();
    glGenBuffers(1, &buffer2);
    const GLuint program2 = glCreateProgram();
    EXPECT_EQ(buffer2, buffer1 + 1);
    EXPECT_EQ(program2, program1 + 1);
    const GLCanvas::GLObjects& after = canvas->GetGLObjects();
    EXPECT_EQ(after.litProgram, before.litProgram);
    EXPECT_EQ(after.pickProgram, before.pickProgram);
    EXPECT_EQ(after.fullscreenVao, before.fullscreenVao);
    EXPECT_EQ(after.markerSphere.vertexArray, before.markerSphere.vertexArray);
    glDeleteBuffers(1, &buffer1);
    glDeleteBuffers(1, &buffer2);
    glDeleteProgram(program1);
    glDeleteProgram(program2);
}

TEST_F(ViewportTest, BrokenShaderLogsOneCompileErrorAndTheCanvasKeepsRunning) {
    log.records.clear();
    const GLuint shader = canvas->Compile(GL_FRAGMENT_SHADER, "#version 330 core\nvoid main() { not glsl at all }\n");
    EXPECT_NE(shader, 0u);  // returned anyway
    ASSERT_EQ(log.Errors(), 1u);
    EXPECT_EQ(log.ErrorsStartingWith("Shader compile error:\n"), 1u);
    // The text must be longer than the bare prefix, which shows that something was appended to it.
    EXPECT_GT(log.records[0].text.size(), std::string("Shader compile error:\n").size());  // the driver's log
    EXPECT_EQ(log.records[0].function, "Compile");
    glDeleteShader(shader);

    // A uniform declared with different types in the two stages fails at link time.
    log.records.clear();
    // Both stages are valid alone, so Compile logs nothing and the mismatch on uX surfaces in
    // Link.
    const GLuint vs = canvas->Compile(
        GL_VERTEX_SHADER, "#version 330 core\nuniform vec3 uX;\nvoid main() { gl_Position = vec4(uX, 1.0); }\n");
    const GLuint fs = canvas->Compile(
        GL_FRAGMENT_SHADER, "#version 330 core\nuniform float uX;\nout vec4 c;\nvoid main() { c = vec4(uX); }\n");
    const GLuint program = canvas->Link(vs, fs);
    EXPECT_NE(program, 0u);
    EXPECT_EQ(log.ErrorsStartingWith("Shader compile error:"), 0u);
    EXPECT_EQ(log.ErrorsStartingWith("Program link error:\n"), 1u);
    EXPECT_EQ(log.Errors(), 1u);
    GLint deleteStatus = GL_FALSE;
    // This query depends on vs still being attached to the program. A deleted shader that was no
    // longer attached would have no name left, and deleteStatus would keep its GL_FALSE.
    glGetShaderiv(vs, GL_DELETE_STATUS, &deleteStatus);  // flagged, freed with the program
    EXPECT_EQ(deleteStatus, GL_TRUE);
    glDeleteProgram(program);

    // Drawing after both failures shows they left the canvas's own programs usable. The tolerance
    // is one and a half steps of an 8-bit colour channel.
    Render();
    EXPECT_LT(Difference(ReadPixel(2, 2), kBackground), 1.5f / 255.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GLLoader, ResolvesThroughGlxAndReportsMissingNames) {
    EXPECT_NE(LoadGLProc("glGenVertexArrays"), nullptr);
    EXPECT_NE(LoadGLProc("glClear"), nullptr);
    EXPECT_EQ(LoadGLProc(""), nullptr);
    EXPECT_EQ(LoadGLProc(nullptr), nullptr);

    // A resolver that lacks one entry point: the load reports exactly that name.
    static auto withoutDrawBuffers = [](const char* name) -> void* {
        return std::string(name) == "glDrawBuffers" ? nullptr : LoadGLProc(name);
    };
    std::vector<std::string> missing;
    // The unary plus turns the lambda into a plain function pointer. That needs an empty capture
    // list, which works because withoutDrawBuffers is static.
    EXPECT_FALSE(LoadGLFunctions(
        +[](const char* n) { return withoutDrawBuffers(n); }, &missing));
    EXPECT_EQ(missing, std::vector<std::string>{"glDrawBuffers"});
    missing.clear();
    EXPECT_TRUE(LoadGLFunctions(&LoadGLProc, &missing));
    EXPECT_TRUE(missing.empty());
}

}  // namespace
