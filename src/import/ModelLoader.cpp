/*
 * Picks a reader by the file's lower-cased extension and turns an exception that escapes it into
 * an error result. The shorter overload only adds the stored mesh quality before calling the
 * longer one.
 */
#include "import/ModelLoader.h"

#include <Standard_Failure.hxx>

#include <exception>

#include "app/Settings.h"
#include "import/ObjReader.h"
#include "import/StepReader.h"
#include "import/StlReader.h"

namespace {

ModelLoadResult Failed(std::string message) {
    ModelLoadResult result;
    result.error = std::move(message);
    return result;
}

}  // namespace

ModelLoadResult LoadModelFile(const std::string& path, double linearDeflection, double angularDeflection) {
    return LoadModelFile(path, linearDeflection, angularDeflection, GetMeshImportQuality());
}

ModelLoadResult LoadModelFile(const std::string& path, double linearDeflection, double angularDeflection,
                              int meshQuality) {
    const std::string ext = ModelFileExtension(path);
    // The readers map their own failures; this is the last guard so no file can bring the
    // process down. An escaped exception becomes the reader's first-step message.
    const char* fallback = nullptr;
    // Each branch sets its fallback text before it calls the reader, so the pointer is non-null in
    // whichever handler runs; Failed builds a std::string from it and must not get null.
    try {
        if (ext == "step" || ext == "stp") {
            fallback = "STEP read failed (ReadFile).";
            // The mesh quality is not passed on here: it affects STL and OBJ only, while STEP uses
            // the two deflections.
            return ReadStepFile(path, linearDeflection, angularDeflection);
        }
        if (ext == "stl") {
            fallback = "STL: no triangles found.";
            return ReadStlFile(path, meshQuality);
        }
        if (ext == "obj") {
            fallback = "OBJ: no geometry found (need at least 'v' and 'f' records).";
            return ReadObjFile(path, meshQuality);
        }
    } catch (const Standard_Failure&) {
        return Failed(fallback);
    } catch (const std::exception&) {
        return Failed(fallback);
    } catch (...) {
        return Failed(fallback);
    }
    // Reached only when no branch matched. A path without a dot gives an empty extension and ends
    // here too.
    return Failed("Unsupported file extension: '." + ext +
                  "'. Supported formats: STEP (.step/.stp), STL (.stl), OBJ (.obj).");
}

std::string ModelFileExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return {};
    // For "part.STL" this takes "STL", which the loop turns into "stl"; "part." gives an empty
    // string.
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}
