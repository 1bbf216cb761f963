#pragma once
// The scene's features as a list a user can read: kind, number, the part each belongs to and
// where it is; the window's feature list shows it and a failed cut is found in it.
#include <optional>
#include <string>
#include <vector>

#include "geometry/ViewMath.h"
#include "mould/FeaturePlacement.h"
#include "records/SceneDocument.h"

struct FeatureListEntry {
    // The kind, none for a kind of one per scene (the sprue), and the index in that kind's list.
    std::optional<FeatureKind> kind;
    int index = 0;
    std::string kindName;  // "Sprue", "Runner point", "Gate", "Vent", "Ejector"
    int number = 1;        // 1-based, as messages name it ("gate 2")
    // "Object 1 (cover.stl)", "Injection point Top" (the sprue), "Half A" (a channel); empty when it
    // belongs to nothing.
    std::string parent;
    Vec3 position{};       // world coordinates, millimetres
};

// The kinds in table order (the sprue, then runner points, gates, vents and ejectors), each in
// list order.
std::vector<FeatureListEntry> ListFeatures(const SceneDocument& document);

// "X 12.0  Y 0.0  Z -3.5" in millimetres.
std::string FeaturePositionText(Vec3 position);
