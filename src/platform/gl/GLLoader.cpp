/*
 * Looks up a GL function through GLX and falls back to the system library's exported symbols.
 */
#include "platform/gl/GLLoader.h"

#include <GL/glx.h>
#include <dlfcn.h>

#include <mutex>

namespace {
// Concurrent first callers wait for a single dlopen; if it fails, the null stays and is not
// retried.
void* SystemGLLibrary() {
    static std::once_flag once;
    static void* library = nullptr;
    // Kept open for the life of the process.
    std::call_once(once, [] { library = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL); });
    return library;
}
}  // namespace

void* LoadGLProc(const char* name) {
    if (!name || !*name) return nullptr;
    if (auto proc = glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name))) return reinterpret_cast<void*>(proc);
    void* library = SystemGLLibrary();
    return library ? dlsym(library, name) : nullptr;
}
