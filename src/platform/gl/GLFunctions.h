/*
 * Keeps a single table of GL functions and builds the pointer declarations from it; the block of
 * #defines further down then sends plain GL names to those pointers. A new function needs a row in
 * the table and a matching #define by hand, since a macro cannot produce a #define; with the row
 * alone, the plain name would still mean the system header's declaration. The aliases taken from
 * the system prototypes must stay above the #defines, or names such as glDrawArrays would already
 * be rewritten there. LoadGLFunctions has to succeed before code calls through the pointers.
 */
#pragma once
// The OpenGL entry points the program uses, resolved at run time through LoadGLProc (our
// own loader: one pointer per function, types from the Khronos core header). Include this
// only in .cpp files that issue GL calls; after it, plain GL names call the loaded pointers.
// It includes the system <GL/gl.h> first so that header can never be seen after our names.
#include <GL/gl.h>
#include <GL/glcorearb.h>

#include <string>
#include <vector>

// <GL/gl.h> defines GL_VERSION_1_1, which hides the 1.1 function types of the core header;
// these six are spelled out from the declarations in <GL/gl.h>.
using TessavyGL_DrawArraysFn = decltype(&::glDrawArrays);
using TessavyGL_DrawElementsFn = decltype(&::glDrawElements);
using TessavyGL_PolygonOffsetFn = decltype(&::glPolygonOffset);
using TessavyGL_GenTexturesFn = decltype(&::glGenTextures);
using TessavyGL_BindTextureFn = decltype(&::glBindTexture);
using TessavyGL_DeleteTexturesFn = decltype(&::glDeleteTextures);

// clang-format off
#define TESSAVY_GL_FUNCTIONS(X) \
    X(PFNGLENABLEPROC, glEnable) \
    X(PFNGLDISABLEPROC, glDisable) \
    X(PFNGLISENABLEDPROC, glIsEnabled) \
    X(PFNGLVIEWPORTPROC, glViewport) \
    X(PFNGLCLEARCOLORPROC, glClearColor) \
    X(PFNGLCLEARPROC, glClear) \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc) \
    X(PFNGLDEPTHMASKPROC, glDepthMask) \
    X(PFNGLCOLORMASKPROC, glColorMask) \
    X(PFNGLSTENCILFUNCPROC, glStencilFunc) \
    X(PFNGLSTENCILOPPROC, glStencilOp) \
    X(PFNGLSTENCILMASKPROC, glStencilMask) \
    X(PFNGLCLEARSTENCILPROC, glClearStencil) \
    X(PFNGLBLENDFUNCPROC, glBlendFunc) \
    X(PFNGLLINEWIDTHPROC, glLineWidth) \
    X(PFNGLREADPIXELSPROC, glReadPixels) \
    X(PFNGLREADBUFFERPROC, glReadBuffer) \
    X(PFNGLGETERRORPROC, glGetError) \
    X(PFNGLFINISHPROC, glFinish) \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv) \
    X(PFNGLGETBOOLEANVPROC, glGetBooleanv) \
    X(PFNGLGETSTRINGPROC, glGetString) \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei) \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D) \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri) \
    X(TessavyGL_DrawArraysFn, glDrawArrays) \
    X(TessavyGL_DrawElementsFn, glDrawElements) \
    X(TessavyGL_PolygonOffsetFn, glPolygonOffset) \
    X(TessavyGL_GenTexturesFn, glGenTextures) \
    X(TessavyGL_BindTextureFn, glBindTexture) \
    X(TessavyGL_DeleteTexturesFn, glDeleteTextures) \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture) \
    X(PFNGLGENBUFFERSPROC, glGenBuffers) \
    X(PFNGLBINDBUFFERPROC, glBindBuffer) \
    X(PFNGLBUFFERDATAPROC, glBufferData) \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers) \
    X(PFNGLCREATESHADERPROC, glCreateShader) \
    X(PFNGLSHADERSOURCEPROC, glShaderSource) \
    X(PFNGLCOMPILESHADERPROC, glCompileShader) \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv) \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog) \
    X(PFNGLDELETESHADERPROC, glDeleteShader) \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram) \
    X(PFNGLATTACHSHADERPROC, glAttachShader) \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram) \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv) \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog) \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram) \
    X(PFNGLUSEPROGRAMPROC, glUseProgram) \
    X(PFNGLISPROGRAMPROC, glIsProgram) \
    X(PFNGLISSHADERPROC, glIsShader) \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation) \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv) \
    X(PFNGLUNIFORM1FPROC, glUniform1f) \
    X(PFNGLUNIFORM1IPROC, glUniform1i) \
    X(PFNGLUNIFORM2FPROC, glUniform2f) \
    X(PFNGLUNIFORM2IPROC, glUniform2i) \
    X(PFNGLUNIFORM3FPROC, glUniform3f) \
    X(PFNGLUNIFORM4FPROC, glUniform4f) \
    X(PFNGLUNIFORM1UIPROC, glUniform1ui) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer) \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray) \
    X(PFNGLVERTEXATTRIB3FPROC, glVertexAttrib3f) \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers) \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays) \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray) \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays) \
    X(PFNGLISVERTEXARRAYPROC, glIsVertexArray) \
    X(PFNGLISBUFFERPROC, glIsBuffer) \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers) \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer) \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers) \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D) \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus) \
    X(PFNGLISFRAMEBUFFERPROC, glIsFramebuffer) \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers) \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer) \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage) \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers) \
    X(PFNGLCLEARBUFFERUIVPROC, glClearBufferuiv)
// clang-format on

#define TESSAVY_GL_DECLARE(type, name) extern type tessavy_##name;
// Expands to one declaration per row: X(PFNGLENABLEPROC, glEnable) becomes "extern PFNGLENABLEPROC
// tessavy_glEnable;". The semicolon comes from the helper macro, so none follows here. These are
// declarations only; each pointer needs exactly one definition in a source file. The table stays
// defined after the helper is gone, so it can be expanded again, even below the #defines: an
// argument used with ## or # is not macro-expanded first, so such a helper still sees glEnable. A
// helper that uses the name bare would get tessavy_glEnable instead.
TESSAVY_GL_FUNCTIONS(TESSAVY_GL_DECLARE)
#undef TESSAVY_GL_DECLARE

// Calls in our code go through the loaded pointers.
#define glEnable tessavy_glEnable
#define glDisable tessavy_glDisable
#define glIsEnabled tessavy_glIsEnabled
#define glViewport tessavy_glViewport
#define glClearColor tessavy_glClearColor
#define glClear tessavy_glClear
#define glDepthFunc tessavy_glDepthFunc
#define glDepthMask tessavy_glDepthMask
#define glColorMask tessavy_glColorMask
#define glStencilFunc tessavy_glStencilFunc
#define glStencilOp tessavy_glStencilOp
#define glStencilMask tessavy_glStencilMask
#define glClearStencil tessavy_glClearStencil
#define glBlendFunc tessavy_glBlendFunc
#define glLineWidth tessavy_glLineWidth
#define glReadPixels tessavy_glReadPixels
#define glReadBuffer tessavy_glReadBuffer
#define glGetError tessavy_glGetError
#define glFinish tessavy_glFinish
#define glGetIntegerv tessavy_glGetIntegerv
#define glGetBooleanv tessavy_glGetBooleanv
#define glGetString tessavy_glGetString
#define glPixelStorei tessavy_glPixelStorei
#define glTexImage2D tessavy_glTexImage2D
#define glTexParameteri tessavy_glTexParameteri
#define glDrawArrays tessavy_glDrawArrays
#define glDrawElements tessavy_glDrawElements
#define glPolygonOffset tessavy_glPolygonOffset
#define glGenTextures tessavy_glGenTextures
#define glBindTexture tessavy_glBindTexture
#define glDeleteTextures tessavy_glDeleteTextures
#define glActiveTexture tessavy_glActiveTexture
#define glGenBuffers tessavy_glGenBuffers
#define glBindBuffer tessavy_glBindBuffer
#define glBufferData tessavy_glBufferData
#define glDeleteBuffers tessavy_glDeleteBuffers
#define glCreateShader tessavy_glCreateShader
#define glShaderSource tessavy_glShaderSource
#define glCompileShader tessavy_glCompileShader
#define glGetShaderiv tessavy_glGetShaderiv
#define glGetShaderInfoLog tessavy_glGetShaderInfoLog
#define glDeleteShader tessavy_glDeleteShader
#define glCreateProgram tessavy_glCreateProgram
#define glAttachShader tessavy_glAttachShader
#define glLinkProgram tessavy_glLinkProgram
#define glGetProgramiv tessavy_glGetProgramiv
#define glGetProgramInfoLog tessavy_glGetProgramInfoLog
#define glDeleteProgram tessavy_glDeleteProgram
#define glUseProgram tessavy_glUseProgram
#define glIsProgram tessavy_glIsProgram
#define glIsShader tessavy_glIsShader
#define glGetUniformLocation tessavy_glGetUniformLocation
#define glUniformMatrix4fv tessavy_glUniformMatrix4fv
#define glUniform1f tessavy_glUniform1f
#define glUniform1i tessavy_glUniform1i
#define glUniform2f tessavy_glUniform2f
#define glUniform2i tessavy_glUniform2i
#define glUniform3f tessavy_glUniform3f
#define glUniform4f tessavy_glUniform4f
#define glUniform1ui tessavy_glUniform1ui
#define glVertexAttribPointer tessavy_glVertexAttribPointer
#define glEnableVertexAttribArray tessavy_glEnableVertexAttribArray
#define glDisableVertexAttribArray tessavy_glDisableVertexAttribArray
#define glVertexAttrib3f tessavy_glVertexAttrib3f
#define glDrawBuffers tessavy_glDrawBuffers
#define glGenVertexArrays tessavy_glGenVertexArrays
#define glBindVertexArray tessavy_glBindVertexArray
#define glDeleteVertexArrays tessavy_glDeleteVertexArrays
#define glIsVertexArray tessavy_glIsVertexArray
#define glIsBuffer tessavy_glIsBuffer
#define glGenFramebuffers tessavy_glGenFramebuffers
#define glBindFramebuffer tessavy_glBindFramebuffer
#define glDeleteFramebuffers tessavy_glDeleteFramebuffers
#define glFramebufferTexture2D tessavy_glFramebufferTexture2D
#define glFramebufferRenderbuffer tessavy_glFramebufferRenderbuffer
#define glCheckFramebufferStatus tessavy_glCheckFramebufferStatus
#define glIsFramebuffer tessavy_glIsFramebuffer
#define glGenRenderbuffers tessavy_glGenRenderbuffers
#define glBindRenderbuffer tessavy_glBindRenderbuffer
#define glRenderbufferStorage tessavy_glRenderbufferStorage
#define glDeleteRenderbuffers tessavy_glDeleteRenderbuffers
#define glClearBufferuiv tessavy_glClearBufferuiv

using GLProcResolver = void* (*)(const char* name);

// Resolves every entry point above with `resolve`. Returns false when any is missing; their
// names are appended to `missing` (when given). Safe to call again (e.g. after a failure).
bool LoadGLFunctions(GLProcResolver resolve, std::vector<std::string>* missing = nullptr);
