/*
 * Defines the pointers the header declares and fills them by name, both from the same list.
 */
#include "platform/gl/GLFunctions.h"

#define TESSAVY_GL_DEFINE(type, name) type tessavy_##name = nullptr;
TESSAVY_GL_FUNCTIONS(TESSAVY_GL_DEFINE)
#undef TESSAVY_GL_DEFINE

bool LoadGLFunctions(GLProcResolver resolve, std::vector<std::string>* missing) {
    bool complete = true;
    auto load = [&](void** slot, const char* name) {
        *slot = resolve ? resolve(name) : nullptr;
        // A missing name does not stop the loop, so one call reports them all.
        if (!*slot) {
            complete = false;
            if (missing) missing->push_back(name);
        }
    };
// The # operator keeps its argument unexpanded, so glEnable is looked up as "glEnable" although
// the header defines it as a macro.
#define TESSAVY_GL_LOAD(type, name) load(reinterpret_cast<void**>(&tessavy_##name), #name);
    TESSAVY_GL_FUNCTIONS(TESSAVY_GL_LOAD)
#undef TESSAVY_GL_LOAD
    return complete;
}
