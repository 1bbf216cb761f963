/*
 * Picks the reader for a model file by its extension and makes every outcome a ModelLoadResult.
 * Dispatch finds the format and runs its reader, turning an escaped exception into a failed
 * result; LoadModelFile then lets a cancel override whatever came back, even a finished load.
 */
#include "import/ModelLoader.h"

#include <Standard_Failure.hxx>

#include <exception>

#include "settings/Progress.h"
#include "import/ImportSettings.h"
#include "import/ObjReader.h"
#include "import/StepReader.h"
#include "import/StlReader.h"
#include "import/ThreeMfReader.h"

const char* const kImportCancelledMessage = "Import cancelled.";

namespace {

ModelLoadResult Failed(std::string message) {
    ModelLoadResult result;
    result.outcome = Error{std::move(message)};
    return result;
}

ModelLoadResult Dispatch(const std::string& path, const ImportOptions& options, Progress* progress) {
    const std::string ext = ModelFileExtension(path);
    const ModelFormatInfo* format = FindModelFormat(ext);
    if (!format) return Failed(UnsupportedExtensionMessage(ext));
    // The readers map their own failures; this is the last guard so no file can bring the
    // process down. An escaped exception becomes the reader's first-step message.
    const char* fallback = nullptr;
    try {
        switch (format->format) {
            case ModelFormat::Step:
                // Each case sets its message before calling the reader, because a reader that
                // throws returns no result to take one from.
                fallback = "STEP read failed (ReadFile).";
                return ReadStepFile(path, options, progress);
            case ModelFormat::Stl:
                fallback = "STL: no triangles found.";
                return ReadStlFile(path, options, progress);
            case ModelFormat::Obj:
                fallback = "OBJ: no geometry found (need at least 'v' and 'f' records).";
                return ReadObjFile(path, options, progress);
            case ModelFormat::ThreeMf:
                fallback = "3MF: the file could not be read.";
                return ReadThreeMfFile(path, options, progress);
        }
    } catch (const Standard_Failure&) {
    } catch (const std::exception&) {
    } catch (...) {
    }
    // Reached after a caught exception, or when no case matched the format; then fallback is still
    // null and the extension is reported as unsupported.
    return Failed(fallback ? fallback : UnsupportedExtensionMessage(ext));
}

}  // namespace

ModelLoadResult LoadModelFile(const std::string& path, const ImportOptions& options, Progress* progress) {
    ModelLoadResult result = Dispatch(path, options, progress);
    // Whatever step noticed the cancel, a cancelled load is reported as such and carries nothing.
    if (Cancelled(progress)) result = Failed(kImportCancelledMessage);
    return result;
}

// Only the two deflections come from the caller; the other options are taken from the settings at
// each call. No progress is passed on, so such a load reports nothing and cannot be cancelled.
ModelLoadResult LoadModelFile(const std::string& path, double linearDeflection, double angularDeflection) {
    ImportOptions options = ImportOptionsFromSettings();
    options.linearDeflection = linearDeflection;
    options.angularDeflection = angularDeflection;
    return LoadModelFile(path, options);
}
