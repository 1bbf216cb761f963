// The Move, Rotate, Scale and Center tools and the patterns on the canvas: the scene edits are
// the core's (ObjectTransforms, Patterns); here the new parts get their GPU meshes and the
// window is told about the edit.
#include <wx/msgdlg.h>

#include "import/CreaseSplit.h"
#include "records/MeshData.h"
#include "mould/FeatureGeometry.h"
#include "widgets/Messages.h"
#include "viewport/GLCanvas.h"
#include "scene/ObjectTransforms.h"
#include "scene/Patterns.h"

void GLCanvas::TransformSelection(const char* name,
                                  const std::function<std::vector<int>(std::vector<ModelObject>&, const std::vector<int>&)>& transform) {
    const VentParameters vents = VentParametersOf(CurrentParameters());
    const bool changed = sceneHistory.Edit(name, [&](SceneDocument& s) {
        const std::vector<int> moved = transform(s.models, s.selection);
        // Gates and vents stay on the parts they were placed on.
        for (int k : moved) ::UpdateAttachedFeatures(s, k, vents);
        return !moved.empty();
    });
    if (changed) tools.PlaceAlignmentHighlights();  // Center keeps an alignment tool active
}

void GLCanvas::ApplyTranslation(Vec3 offset) {
    TransformSelection("Move", [offset](auto& m, const auto& sel) { return TranslateSelection(m, sel, offset); });
}

void GLCanvas::ApplyRotation(Vec3 degrees) {
    TransformSelection("Rotate", [degrees](auto& m, const auto& sel) { return RotateSelection(m, sel, degrees); });
}

void GLCanvas::ApplyScale(float factor) {
    TransformSelection("Scale", [factor](auto& m, const auto& sel) { return ScaleSelection(m, sel, factor); });
}

void GLCanvas::CenterSelection() {
    TransformSelection("Center", [](auto& m, const auto& sel) { return ::CenterSelection(m, sel); });
}

namespace {
// The one part a pattern multiplies: -1 (after the message) unless exactly one is selected.
int PatternSource(const std::vector<int>& selection, size_t modelCount, const char* caption, wxWindow* parent) {
    if (selection.empty()) return -1;
    if (selection.size() > 1) {
        ShowMessage("Pattern requires exactly one object to be selected.", caption, wxOK | wxICON_INFORMATION, parent);
        return -1;
    }
    const int s = selection.front();
    return (s >= 0 && static_cast<size_t>(s) < modelCount) ? s : -1;
}
}  // namespace

void GLCanvas::CircularPattern(int count, bool radiusOverride, float radius, bool rotateCopies) {
    const int s = PatternSource(selection, models.size(), "Circular Pattern", this);
    if (s < 0) return;
    // Laid by the part's centre, so a part off its file's origin or standing on the axis still
    // gives separate copies.
    const ModelObject& source = models[static_cast<size_t>(s)];
    FinishPattern(
        s, ::CircularPattern(source.placement, FootprintOf(source), count, radiusOverride, radius, rotateCopies));
}

void GLCanvas::GridPattern(int countX, int countZ, bool mirrorX, bool mirrorZ, bool sizeOverride, float length,
                           float width) {
    const int s = PatternSource(selection, models.size(), "Grid Pattern", this);
    if (s < 0) return;
    FinishPattern(s, ::GridPattern(models[static_cast<size_t>(s)].placement, countX, countZ, mirrorX, mirrorZ,
                                   sizeOverride, length, width));
}

void GLCanvas::FinishPattern(int source, const PatternLayout& layout) {
    if (layout.copies.empty()) return;
    if (MakeCurrent()) InitGLOnce();
    const VentParameters vents = VentParametersOf(CurrentParameters());
    // The pattern places the features of the source and the copies; the selection stays on the
    // source.
    const bool changed = sceneHistory.Edit("Pattern", [&](SceneDocument& s) {
        const std::vector<int> created = ApplyPatternLayout(s, source, layout, vents);
        if (created.empty()) return false;
        ::UpdateAttachedFeatures(s, source, vents);
        for (int k : created) ::UpdateAttachedFeatures(s, k, vents);
        return true;
    });
    if (changed) tools.PlaceAlignmentHighlights();
}
