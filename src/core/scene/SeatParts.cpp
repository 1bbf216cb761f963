/*
 * Shifts parts along Y onto the parting plane and words the outcome for the status line. Each
 * chosen part is measured, moved by its parting height or else by its box centre, and then its
 * attached features are updated. The indices gathered on the way become the status text.
 */
#include "scene/SeatParts.h"

#include <algorithm>

#include "mould/FeatureGeometry.h"
#include "mould/PartingHeight.h"
#include "scene/Arrange.h"
#include "scene/ObjectTransforms.h"
#include "scene/SceneOps.h"

// Expects at least one index. {0, 2, 4} reads "parts 1, 3 and 5 have ...", with "and" before the
// last number only.
std::string CentredOnPlaneText(const std::vector<int>& parts) {
    std::string names = parts.size() == 1 ? "part " : "parts ";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) names += i + 1 == parts.size() ? " and " : ", ";
        names += std::to_string(parts[i] + 1);
    }
    const bool one = parts.size() == 1;
    return names + (one ? " has" : " have") + " no parting height free of loose steel and " + (one ? "is" : "are") +
           " centred on the plane";
}

SeatResult SeatParts(SceneDocument& document, const MouldParameters& parameters) {
    SeatResult result;
    std::vector<int> chosen = ValidSelection(document.models, document.selection);
    if (chosen.empty()) chosen = AllIndices(document.models.size());
    const VentParameters ventParameters = VentParametersOf(parameters);
    for (int k : chosen) {
        ModelObject& model = document.models[static_cast<size_t>(k)];
        Vec3 lo, hi;
        if (!ModelWorldBounds(model, lo, hi)) continue;
        const PartingChoice seat = ChoosePartingHeight(model);
        // Without a parting height the middle of the box goes to 0: bounds 10 to 30 lower the part
        // by 20.
        model.placement.posY -= seat.found ? seat.height : (lo.y + hi.y) / 2.0f;
        UpdateAttachedFeatures(document, k, ventParameters);
        result.seated.push_back(k);
        if (!seat.found) result.centred.push_back(k);
    }
    // The chosen parts may come in click order, while the result promises index order.
    std::sort(result.seated.begin(), result.seated.end());
    std::sort(result.centred.begin(), result.centred.end());
    if (result.seated.empty()) {
        result.status = "There are no parts to seat";
        return result;
    }
    const size_t n = result.seated.size();
    result.status = "Seated " + std::to_string(n) + (n == 1 ? " part" : " parts") + " on the parting plane";
    if (!result.centred.empty()) result.status += "; " + CentredOnPlaneText(result.centred);
    return result;
}
