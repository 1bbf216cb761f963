/*
 * Flattens the scene's features into one list by walking the kind table and asking each kind's
 * operations for count, owner and position, so no kind is named here.
 */
#include "mould/FeatureList.h"

#include <cstdio>
#include <filesystem>

#include "mould/FeatureKindOps.h"

namespace {

// An index of -1 or past the last model gives an empty name. Index 0 with a path ending in
// cover.stl gives "Object 1 (cover.stl)", or just "Object 1" when the path has no file name.
std::string ParentName(const SceneDocument& document, int parentIndex) {
    if (parentIndex < 0 || static_cast<size_t>(parentIndex) >= document.models.size()) return {};
    const std::string file = std::filesystem::path(document.models[static_cast<size_t>(parentIndex)].path).filename().string();
    const std::string object = "Object " + std::to_string(parentIndex + 1);
    return file.empty() ? object : object + " (" + file + ")";
}

}  // namespace

std::vector<FeatureListEntry> ListFeatures(const SceneDocument& document) {
    std::vector<FeatureListEntry> entries;
    const FeatureSet& f = document.features;
    for (const FeatureKindInfo& info : kKinds) {
        const FeatureKindOps& ops = OpsOf(info.kind);
        for (size_t i = 0; i < ops.count(f); ++i) {
            FeatureListEntry e;
            // Stays empty for a single kind, so readers must check it before use.
            if (!info.single) e.kind = info.kind;
            e.index = static_cast<int>(i);
            e.kindName = info.listName;
            e.number = static_cast<int>(i) + 1;
            // parent is asked only where the kind has no ownerName.
            e.parent = ops.ownerName ? ops.ownerName(document, i) : ParentName(document, ops.parent(f, i));
            e.position = ops.position(f, i);
            entries.push_back(e);
        }
    }
    return entries;
}

std::string FeaturePositionText(Vec3 p) {
    char text[96];
    std::snprintf(text, sizeof text, "X %.1f  Y %.1f  Z %.1f", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return text;
}
