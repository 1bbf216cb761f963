#pragma once
// What the tools ask the renderer to show on top of the document: the placement previews, the
// first click of a two-click placement, the feature being edited, and which face highlight is
// meant. Plain data, so that the tool controller needs no GL and the renderer no pointer.
#include <array>
#include <cstddef>
#include <optional>
#include <utility>

#include "geometry/ViewMath.h"
#include "records/FeatureKinds.h"
#include "viewport/InteractionMode.h"

struct ToolPreview {
    InteractionMode mode;
    // Per kind: the placement preview where the pointer finds a target.
    std::array<bool, kFeatureKindCount> showing{};
    std::array<Vec3, kFeatureKindCount> point{};
    // The first click of a kind placed by two, drawn for the place tool of `mode`'s kind.
    std::optional<Vec3> firstPoint;
    // While a two-click placement waits for its second click: the line from the first click to
    // the target under the pointer (where the second would land).
    std::optional<std::pair<Vec3, Vec3>> rubberBand;
    // The feature the edit tool of `mode`'s kind works on (-1: none).
    int editIndex = -1;
};

// The alignment tools' highlights: the chosen first face and the face under the pointer.
enum class FaceHighlight : size_t { First = 0, Hover = 1 };
