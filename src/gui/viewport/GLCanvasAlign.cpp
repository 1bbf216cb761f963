// Align Face and Align Midplane on the canvas: clicks on a part's faces, the face under the
// pointer and the chosen first face as highlights. The geometry is the core's (Alignment).
#include "viewport/GLCanvas.h"

#include "mould/FeatureGeometry.h"
#include "mould/FeaturePlacement.h"

// The leading :: reaches the free PickTriangle; without it the name would resolve to this method.
// The ray comes from FeaturePointer, which first gives the camera the client area's aspect and
// converts the position to device pixels. A negative model in the result means the pointer is over
// no part.
TriangleHit GLCanvas::PickTriangle(int x, int y) { return ::PickTriangle(models, FeaturePointer(x, y).ray); }

void GLCanvas::ForgetAlignmentFaces() {
    ForgetHoverFace();
    ForgetFirstFace();
}

// Resetting both indices to -1 makes the next UpdateHoverFace treat whatever triangle it hits as
// new and upload it again.
void GLCanvas::ForgetHoverFace() {
    hoverFaceModel = -1;
    hoverFaceTriangle = -1;
    hoverFaceTriangles.clear();
    renderer.HideFaceHighlight(ViewportRenderer::FaceHighlight::Hover);
}

// With the flag cleared, the next Align Midplane click counts as the first face again.
void GLCanvas::ForgetFirstFace() {
    firstFaceChosen = false;
    firstFaceModel = -1;
    firstFace = PlanarFace{};
    renderer.HideFaceHighlight(ViewportRenderer::FaceHighlight::First);
}

// Highlights are uploaded as world-space triangles, so they stay behind when their part moves. The
// chosen first face is uploaded again under the part's current matrix, while the hover face is
// dropped and left to the next UpdateHoverFace.
void GLCanvas::PlaceAlignmentHighlights() {
    ForgetHoverFace();
    if (firstFaceChosen) UploadFaceHighlight(ViewportRenderer::FaceHighlight::First, firstFaceModel, firstFace.triangles);
}

// Align Face acts on a single click. Align Midplane needs two: the first stores the face and
// returns, the second supplies the opposite face and performs the edit. A click that misses every
// part, or finds no planar face, leaves the state as it was.
void GLCanvas::AlignClick(int x, int y) {
    const TriangleHit hit = PickTriangle(x, y);
    if (hit.model < 0) return;
    const PlanarFace face = FaceAround(models[static_cast<size_t>(hit.model)], hit.triangle);
    if (face.Empty()) return;

    if (mode == InteractionMode::AlignMidplane) {
        if (!firstFaceChosen) {
            firstFaceChosen = true;
            firstFaceModel = hit.model;
            firstFace = face;
            UploadFaceHighlight(ViewportRenderer::FaceHighlight::First, hit.model, firstFace.triangles);
            Refresh();
            return;
        }
        // The first face stays chosen, so the user can click again on the right part.
        if (hit.model != firstFaceModel) return;  // the second face must be on the same part
    } else if (mode != InteractionMode::AlignFace) {
        return;
    }
    const bool midplane = mode == InteractionMode::AlignMidplane;
    // Copied because ForgetAlignmentFaces below resets firstFace before the edit reads it.
    const PlanarFace first = firstFace;
    const VentParameters vents = VentParametersOf(CurrentParameters());
    // Both highlights showed the part where it was; the next frame finds the hover face anew.
    ForgetAlignmentFaces();
    sceneHistory.Edit(midplane ? "Align Midplane" : "Align Face", [&](SceneDocument& s) {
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

void GLCanvas::UpdateHoverFace() {
    // The part list may have shrunk since the last hover, which would leave the remembered index
    // past its end.
    if (hoverFaceModel >= 0 && static_cast<size_t>(hoverFaceModel) >= models.size()) ForgetHoverFace();
    const TriangleHit hit = PickTriangle(alignHover.x, alignHover.y);
    if (hit.model < 0) {
        if (hoverFaceModel >= 0) ForgetHoverFace();
        return;
    }
    // Growing the planar region and uploading it is skipped while the pointer stays on one
    // triangle.
    if (hit.model == hoverFaceModel && hit.triangle == hoverFaceTriangle) return;
    Vec3 normal;
    hoverFaceTriangles = GrowPlanarRegion(models[static_cast<size_t>(hit.model)], hit.triangle, normal);
    UploadFaceHighlight(ViewportRenderer::FaceHighlight::Hover, hit.model, hoverFaceTriangles);
    hoverFaceModel = hit.model;
    hoverFaceTriangle = hit.triangle;
}

// Needs a current context and a ready renderer; otherwise it returns without touching the
// highlight. An index out of range or an empty triangle list hides the highlight instead.
void GLCanvas::UploadFaceHighlight(ViewportRenderer::FaceHighlight which, int modelIndex,
                                   const std::vector<int>& triangles) {
    if (!MakeCurrent()) return;
    InitGLOnce();
    if (!renderer.Ready()) return;
    if (modelIndex < 0 || static_cast<size_t>(modelIndex) >= models.size() || triangles.empty()) {
        renderer.HideFaceHighlight(which);
        return;
    }
    const ModelObject& model = models[static_cast<size_t>(modelIndex)];
    renderer.SetFaceHighlight(which, WorldTriangles(model.positions, model.indices, ModelMatrix(model), triangles));
}
