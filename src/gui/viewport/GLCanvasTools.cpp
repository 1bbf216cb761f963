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

void GLCanvas::FinishTransform(const std::vector<int>& changed, const char* name) {
    if (changed.empty()) return;
    for (int k : changed) UpdateAttachedFeatures(k);
    PlaceAlignmentHighlights();  // Center keeps an alignment tool active
    Refresh();
    CommitSceneEdit(name);
}

void GLCanvas::ApplyTranslation(Vec3 offset) { FinishTransform(TranslateSelection(models, selection, offset), "Move"); }

void GLCanvas::ApplyRotation(Vec3 degrees) { FinishTransform(RotateSelection(models, selection, degrees), "Rotate"); }

void GLCanvas::ApplyScale(float factor) { FinishTransform(ScaleSelection(models, selection, factor), "Scale"); }

void GLCanvas::CenterSelection() { FinishTransform(::CenterSelection(models, selection), "Center"); }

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
    const std::vector<int> created =
        ApplyPatternLayout(document, source, layout, VentParametersOf(CurrentParameters()));
    if (created.empty()) return;
    // The pattern placed the features of the source and the copies; the canvas's own update
    // brings their display along. The selection stays on the source.
    UpdateAttachedFeatures(source);
    for (int k : created) UpdateAttachedFeatures(k);
    PlaceAlignmentHighlights();
    Refresh();
    CommitSceneEdit("Pattern");
}
