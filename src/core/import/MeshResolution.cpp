/*
 * Words the messages about simplified meshes. A part counts as simplified when it has an import
 * quality and more triangles were read than its index list holds. Both texts made from scene
 * objects rest on that test, and an empty string means there is nothing to tell.
 */
#include "import/MeshResolution.h"

#include <filesystem>

#include "records/ModelObject.h"

namespace {

// 26966 as "26,966".
std::string Grouped(std::size_t n) {
    const std::string digits = std::to_string(n);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: in 26966 before index 2,
        // with 3 left.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

std::size_t HeldTriangles(const ModelObject& object) { return object.indices.size() / 3; }

bool IsSimplified(const ModelObject& object) {
    // The quality is tested first because callers dereference it once this returns true.
    return object.meshQuality && object.trianglesRead > HeldTriangles(object);
}

}  // namespace

std::string SimplifiedMeshText(std::size_t read, std::size_t kept, MeshImportQuality quality) {
    if (kept >= read) return {};
    return "Simplified from " + Grouped(read) + " to " + Grouped(kept) + " triangles (import quality " +
           MeshImportQualityLabel(quality) + ").";
}

std::string SimplifiedMeshText(const ModelObject& object) {
    if (!IsSimplified(object)) return {};
    return SimplifiedMeshText(object.trianglesRead, HeldTriangles(object), *object.meshQuality);
}

std::string CutResolutionText(const std::vector<ModelObject>& models, const std::vector<char>& cut) {
    std::string simplified;
    for (std::size_t i = 0; i < models.size(); ++i) {
        const ModelObject& object = models[i];
        // A model beyond the end of `cut` counts as cut, so the empty default leaves none out.
        if (!IsSimplified(object) || (i < cut.size() && !cut[i])) continue;
        if (!simplified.empty()) simplified += ", ";
        // Numbered by place in `models`, so skipped parts leave gaps.
        simplified += "Object " + std::to_string(i + 1);
        if (!object.path.empty()) simplified += " (" + std::filesystem::path(object.path).filename().string() + ")";
        simplified += " as " + Grouped(HeldTriangles(object)) + " of its " + Grouped(object.trianglesRead) +
                      " triangles (import quality " + MeshImportQualityLabel(*object.meshQuality) + ")";
    }
    if (!simplified.empty())
        return "The cavity was cut from simplified meshes: " + simplified +
               ". To cut a part as given, set the mesh import quality to Off and import it again.";
    return {};
}
