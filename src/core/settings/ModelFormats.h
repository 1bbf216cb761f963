#pragma once
// The one table of model formats the application reads, with their file extensions. The loader
// dispatches by it, and the Import file dialog and the viewport's drop target accept by it.
#include <string>
#include <vector>

enum class ModelFormat { Step, Stl, Obj, ThreeMf };

struct ModelFormatInfo {
    ModelFormat format;
    const char* name;                     // "STEP"
    std::vector<const char*> extensions;  // lower case, without the dot: "step", "stp"
    bool isMesh;                          // triangles only (simplified, sewn)
    bool unitInFile;                      // the file names its length unit (no mesh-unit choice)
};

const std::vector<ModelFormatInfo>& ModelFormats();

// The text after the last '.' of the path, lower-cased byte by byte; empty when there is no '.'.
std::string ModelFileExtension(const std::string& path);

// The format of a lower- or mixed-case extension without its dot; null when none reads it.
const ModelFormatInfo* FindModelFormat(const std::string& extension);
bool IsSupportedModelExtension(const std::string& extension);
// True for the extensions of the mesh formats (STL, OBJ, 3MF).
bool IsMeshModelExtension(const std::string& extension);
// True for mesh formats whose numbers are in the import's mesh unit (STL, OBJ; not 3MF).
bool UsesMeshUnit(const std::string& extension);

// The loader's message for an extension it does not read.
std::string UnsupportedExtensionMessage(const std::string& extension);

// The file dialog's wildcard text: all supported formats, one entry per format, then all files.
std::string ModelFileWildcard();
