// Align Face and Align Midplane: clicks on a part's faces, and the face under the pointer and the
// chosen first face shown as highlights. The geometry is the core's (records/Alignment.h).
#include "viewport/ToolController.h"

#include "mould/FeatureGeometry.h"

TriangleHit ToolController::PickTriangle(int x, int y) {
    return ::PickTriangle(Scene().models, host_.PointerAt(x, y).ray);
}

void ToolController::ForgetAlignmentFaces() {
    ForgetHoverFace();
    ForgetFirstFace();
}

void ToolController::ForgetHoverFace() {
    hoverFaceModel_ = -1;
    hoverFaceTriangle_ = -1;
    hoverFaceTriangles_.clear();
    host_.ShowFaceHighlight(FaceHighlight::Hover, -1, {});
}

void ToolController::ForgetFirstFace() {
    firstFaceChosen_ = false;
    firstFaceModel_ = -1;
    firstFace_ = PlanarFace{};
    host_.ShowFaceHighlight(FaceHighlight::First, -1, {});
}

void ToolController::PlaceAlignmentHighlights() {
    ForgetHoverFace();
    if (firstFaceChosen_) host_.ShowFaceHighlight(FaceHighlight::First, firstFaceModel_, firstFace_.triangles);
}

void ToolController::AlignClick(int x, int y) {
    const TriangleHit hit = PickTriangle(x, y);
    if (hit.model < 0) return;
    const PlanarFace face = FaceAround(Scene().models[static_cast<size_t>(hit.model)], hit.triangle);
    if (face.Empty()) return;

    if (mode_ == InteractionMode::AlignMidplane) {
        if (!firstFaceChosen_) {
            firstFaceChosen_ = true;
            firstFaceModel_ = hit.model;
            firstFace_ = face;
            host_.ShowFaceHighlight(FaceHighlight::First, hit.model, firstFace_.triangles);
            host_.Redraw();
            return;
        }
        if (hit.model != firstFaceModel_) return;  // the second face must be on the same part
    } else if (mode_ != InteractionMode::AlignFace) {
        return;
    }
    const bool midplane = mode_ == InteractionMode::AlignMidplane;
    const PlanarFace first = firstFace_;
    const VentParameters vents = VentParametersOf(Scene().parameters);
    // Both highlights showed the part where it was; the next frame finds the hover face anew.
    ForgetAlignmentFaces();
    document_.Edit(midplane ? "Align Midplane" : "Align Face", [&](SceneDocument& s) {
        ModelObject& model = s.models[static_cast<size_t>(hit.model)];
        if (midplane)
            AlignMidplaneOfModel(model, first, face);
        else
            AlignPlaneToParting(model, face.normal, face.centroid);
        // Gates and vents stay on the part they were placed on.
        ::UpdateAttachedFeatures(s, hit.model, vents);
        return true;
    });
}

void ToolController::UpdateHoverFace() {
    std::vector<ModelObject>& models = Scene().models;
    if (hoverFaceModel_ >= 0 && static_cast<size_t>(hoverFaceModel_) >= models.size()) ForgetHoverFace();
    const TriangleHit hit = PickTriangle(alignHover_.first, alignHover_.second);
    if (hit.model < 0) {
        if (hoverFaceModel_ >= 0) ForgetHoverFace();
        return;
    }
    if (hit.model == hoverFaceModel_ && hit.triangle == hoverFaceTriangle_) return;
    Vec3 normal;
    hoverFaceTriangles_ = GrowPlanarRegion(models[static_cast<size_t>(hit.model)], hit.triangle, normal);
    host_.ShowFaceHighlight(FaceHighlight::Hover, hit.model, hoverFaceTriangles_);
    hoverFaceModel_ = hit.model;
    hoverFaceTriangle_ = hit.triangle;
}
