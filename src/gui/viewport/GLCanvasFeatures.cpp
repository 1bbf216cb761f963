// The canvas's feature commands: the feature list's and the cards' entries into the feature tools,
// the sprue commands, and the feature display rebuilt from the records (the renderer uploads it).
#include "mould/FeatureKindOps.h"
#include "mould/FeaturePlacement.h"
#include "viewport/GLCanvas.h"

void GLCanvas::FeatureClick(int x, int y) { tools.FeatureClick(x, y); }

void GLCanvas::EditFeature(std::optional<FeatureKind> kind, int index) { tools.EditFeature(kind, index); }

void GLCanvas::RemoveFeatureAt(std::optional<FeatureKind> kind, int index) { tools.RemoveFeatureAt(kind, index); }

void GLCanvas::ClearFeatures(FeatureKind kind) { tools.ClearFeatures(kind); }

bool GLCanvas::IsPreviewShowing(int slot) const {
    int n = 0;
    for (FeatureKind kind : KindsInCutOrder()) {
        if (!KindInfo(kind).placeIsTool) continue;
        if (n++ == slot) return IsPreviewShowing(kind);
    }
    return false;
}

// ---- sprue ----

void GLCanvas::SelectInjectionPoint(const InjectionPoint& point) {
    ::SelectInjectionPoint(document, point);
    RebuildFeatureDisplay(KindBitsAfterChangeOf(FeatureKind::Sprue));
    Refresh();
}

void GLCanvas::PlaceSprue() {
    const MouldParameters parameters = CurrentParameters();
    sceneHistory.Edit(PlaceStepName(FeatureKind::Sprue),
                      [&](SceneDocument& s) { return ::PlaceSprue(s, &parameters); });
}

void GLCanvas::ClearSprue() { ClearFeatures(FeatureKind::Sprue); }

// ---- display ----

void GLCanvas::RebuildFeatureDisplay(unsigned groups) {
    if (!renderer.Ready() || !MakeCurrent()) {
        featureDisplayStale = true;
        return;
    }
    if (featureDisplayStale) {
        featureDisplayStale = false;
        groups = FeatureAll;
    }
    // The derived fields (a kind's records that follow others) first, so the display shows them.
    for (const FeatureKindInfo& info : kKinds)
        if ((groups & KindBit(info.kind)) && OpsOf(info.kind).rebuildDerived) OpsOf(info.kind).rebuildDerived(features);
    renderer.UploadFeatureDisplay(document, groups);
}
