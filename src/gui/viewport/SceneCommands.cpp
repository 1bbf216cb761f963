// The document commands on the selected parts: the scene edits are the core's (SceneOps,
// ObjectTransforms, Patterns); each becomes one named step here.
#include "viewport/SceneCommands.h"

#include <functional>

#include "mould/FeatureGeometry.h"
#include "mould/FeatureKindOps.h"
#include "scene/ObjectTransforms.h"
#include "scene/Patterns.h"
#include "scene/SceneOps.h"

namespace {

using SelectionTransform = std::function<std::vector<int>(std::vector<ModelObject>&, const std::vector<int>&)>;

// One step `name`: `transform` changes the selected parts and returns those it changed; their
// gates and vents follow.
bool TransformSelection(::Document& document, const char* name, const SelectionTransform& transform) {
    const VentParameters vents = VentParametersOf(document.Scene().parameters);
    return document.Edit(name, [&](SceneDocument& s) {
        const std::vector<int> moved = transform(s.models, s.selection);
        // Gates and vents stay on the parts they were placed on.
        for (int k : moved) ::UpdateAttachedFeatures(s, k, vents);
        return !moved.empty();
    });
}

}  // namespace

void SceneCommands::Copy() {
    SceneDocument& scene = Scene();
    if (scene.selection.empty()) return;
    scene.clipboard = CopyModels(scene.models, scene.selection);
}

bool SceneCommands::Paste() {
    return document_.Edit("Paste", [](SceneDocument& s) {
        std::vector<int> pasted;
        for (const ClipboardEntry& entry : s.clipboard) {
            if (entry.positions.empty() || entry.indices.empty()) continue;
            s.models.push_back(ModelFromClipboard(entry));
            pasted.push_back(static_cast<int>(s.models.size() - 1));
        }
        if (pasted.empty()) return false;
        s.selection = pasted;
        return true;
    });
}

bool SceneCommands::Delete(const char* stepName) {
    if (Scene().selection.empty()) return false;
    return document_.Edit(stepName, [](SceneDocument& s) {
        DeleteSelectedModels(s.models, s.selection, [&s](int k) {
            // The features attached to model k go with it, later ones are renumbered.
            ForgetPart(s.features, k);
        });
        return true;
    });
}

bool SceneCommands::Cut() {
    if (Scene().selection.empty()) return false;
    Copy();
    return Delete("Cut");
}

void SceneCommands::SelectAll() { Scene().selection = AllIndices(Scene().models.size()); }

bool SceneCommands::Translate(Vec3 offset) {
    return TransformSelection(document_, "Move",
                              [offset](auto& m, const auto& sel) { return TranslateSelection(m, sel, offset); });
}

bool SceneCommands::Rotate(Vec3 degrees) {
    return TransformSelection(document_, "Rotate",
                              [degrees](auto& m, const auto& sel) { return RotateSelection(m, sel, degrees); });
}

bool SceneCommands::Scale(float factor) {
    return TransformSelection(document_, "Scale",
                              [factor](auto& m, const auto& sel) { return ScaleSelection(m, sel, factor); });
}

bool SceneCommands::Center() {
    return TransformSelection(document_, "Center", [](auto& m, const auto& sel) { return ::CenterSelection(m, sel); });
}

SceneCommands::PatternResult SceneCommands::PatternSource(int& source) const {
    source = -1;
    const SceneDocument& scene = document_.Scene();
    if (scene.selection.empty()) return {};
    if (scene.selection.size() > 1) return {false, "Pattern requires exactly one object to be selected."};
    const int s = scene.selection.front();
    if (s >= 0 && static_cast<size_t>(s) < scene.models.size()) source = s;
    return {};
}

SceneCommands::PatternResult SceneCommands::CircularPattern(int count, bool radiusOverride, float radius,
                                                            bool rotateCopies) {
    int s = -1;
    PatternResult result = PatternSource(s);
    if (s < 0) return result;
    // Laid by the part's centre, so a part off its file's origin or standing on the axis still
    // gives separate copies.
    const ModelObject& part = Scene().models[static_cast<size_t>(s)];
    result.changed = FinishPattern(
        s, ::CircularPattern(part.placement, FootprintOf(part), count, radiusOverride, radius, rotateCopies));
    return result;
}

SceneCommands::PatternResult SceneCommands::GridPattern(int countX, int countZ, bool mirrorX, bool mirrorZ,
                                                        bool sizeOverride, float length, float width) {
    int s = -1;
    PatternResult result = PatternSource(s);
    if (s < 0) return result;
    result.changed = FinishPattern(s, ::GridPattern(Scene().models[static_cast<size_t>(s)].placement, countX, countZ,
                                                    mirrorX, mirrorZ, sizeOverride, length, width));
    return result;
}

bool SceneCommands::FinishPattern(int source, const PatternLayout& layout) {
    if (layout.copies.empty()) return false;
    const VentParameters vents = VentParametersOf(Scene().parameters);
    // The pattern places the features of the source and the copies; the selection stays on the
    // source.
    return document_.Edit("Pattern", [&](SceneDocument& s) {
        const std::vector<int> created = ApplyPatternLayout(s, source, layout, vents);
        if (created.empty()) return false;
        ::UpdateAttachedFeatures(s, source, vents);
        for (int k : created) ::UpdateAttachedFeatures(s, k, vents);
        return true;
    });
}
