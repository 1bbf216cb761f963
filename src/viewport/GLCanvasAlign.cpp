// Align Face and Align Midplane on the canvas: clicks on a part's faces, the face under the
// pointer and the chosen first face as highlights. The geometry is the core's (Alignment).
#include "viewport/GLCanvas.h"

#include "platform/gl/GLFunctions.h"
#include "viewport/GLHelpers.h"

// Returns a negative model index when the pointer is over no part. Coordinates are converted to
// pixels first, so they share a unit with the client size passed to the ray.
TriangleHit GLCanvas::PickTriangle(int x, int y) {
    const auto [w, h] = ClientPixels();
    const wxPoint pixel = PointerPixels(x, y);
    // Must come before the projection is read below, or the ray would use the aspect of an earlier
    // window size.
    camera.SetAspect(static_cast<float>(w) / static_cast<float>(h));
    const Ray ray =
        PointerRay(static_cast<float>(pixel.x), static_cast<float>(pixel.y), w, h, camera.Projection() * camera.View());
    // The leading :: reaches the free function; the member of the same name hides it here.
    return ::PickTriangle(models, ray);
}

// Slot 0 of the highlights holds the chosen first face and slot 1 the face under the pointer. A
// vertex count of 0 empties a slot without a GL call, so this needs no current context.
void GLCanvas::ForgetAlignmentFaces() {
    hoverFaceModel = -1;
    hoverFaceTriangle = -1;
    hoverFaceTriangles.clear();
    gl.faceHighlights[1].vertexCount = 0;
    firstFaceChosen = false;
    firstFaceModel = -1;
    firstFaceTriangles.clear();
    gl.faceHighlights[0].vertexCount = 0;
}

// Highlights are stored in world positions and go stale when a part moves. The first face is
// uploaded again from its triangle list, while the hover face is forgotten so that UpdateHoverFace
// can't take its unchanged-triangle exit.
void GLCanvas::PlaceAlignmentHighlights() {
    hoverFaceModel = -1;
    hoverFaceTriangle = -1;
    hoverFaceTriangles.clear();
    gl.faceHighlights[1].vertexCount = 0;
    if (firstFaceChosen) UploadFaceHighlight(gl.faceHighlights[0], firstFaceModel, firstFaceTriangles);
}

void GLCanvas::AlignClick(int x, int y) {
    const TriangleHit hit = PickTriangle(x, y);
    if (hit.model < 0) return;
    ModelObject& model = models[static_cast<size_t>(hit.model)];
    const PlanarFace face = FaceAround(model, hit.triangle);
    if (face.Empty()) return;

    // Midplane takes two clicks: the first only stores the face and returns, the second aligns.
    // Align Face does its work in one.
    if (mode == InteractionMode::AlignMidplane) {
        if (!firstFaceChosen) {
            firstFaceChosen = true;
            firstFaceModel = hit.model;
            firstFaceTriangles = face.triangles;
            firstFaceNormal = face.normal;
            firstFaceCentroid = face.centroid;
            UploadFaceHighlight(gl.faceHighlights[0], hit.model, firstFaceTriangles);
            Refresh();
            return;
        }
        // The first face stays chosen after this exit, so the user can go on to click another
        // face.
        if (hit.model != firstFaceModel) return;  // the second face must be on the same part
        PlanarFace first;
        first.triangles = firstFaceTriangles;
        first.normal = firstFaceNormal;
        first.centroid = firstFaceCentroid;
        AlignMidplaneOfModel(model, first, face);
    } else if (mode == InteractionMode::AlignFace) {
        AlignPlaneToParting(model, face.normal, face.centroid);
    } else {
        return;
    }
    // Both highlights showed the part where it was; the next frame finds the hover face anew.
    ForgetAlignmentFaces();
    // Gates and vents stay on the part they were placed on.
    UpdateAttachedFeatures(hit.model);
    Refresh();
    // Reached only after a part was aligned; choosing the first midplane face does not count as an
    // edit.
    if (onSceneEdited) onSceneEdited();
}

void GLCanvas::UpdateHoverFace() {
    // The part list may have shrunk since the last hover, so a stale index is dropped before
    // anything compares with it.
    if (hoverFaceModel >= 0 && static_cast<size_t>(hoverFaceModel) >= models.size()) {
        hoverFaceModel = hoverFaceTriangle = -1;
        hoverFaceTriangles.clear();
        gl.faceHighlights[1].vertexCount = 0;
    }
    const TriangleHit hit = PickTriangle(alignHover.x, alignHover.y);
    if (hit.model < 0) {
        if (hoverFaceModel >= 0) {
            hoverFaceModel = hoverFaceTriangle = -1;
            hoverFaceTriangles.clear();
            gl.faceHighlights[1].vertexCount = 0;
        }
        return;
    }
    // Growing the region and uploading it is skipped while the pointer stays on one triangle.
    // Moving to another triangle of the same flat face does repeat the work.
    if (hit.model == hoverFaceModel && hit.triangle == hoverFaceTriangle) return;
    Vec3 normal;
    hoverFaceTriangles = GrowPlanarRegion(models[static_cast<size_t>(hit.model)], hit.triangle, normal);
    UploadFaceHighlight(gl.faceHighlights[1], hit.model, hoverFaceTriangles);
    hoverFaceModel = hit.model;
    hoverFaceTriangle = hit.triangle;
}

// Without a usable context the highlight keeps its old vertex count; a bad model index or an empty
// triangle list sets it to 0.
void GLCanvas::UploadFaceHighlight(LineOverlay& highlight, int modelIndex, const std::vector<int>& triangles) {
    if (!MakeCurrent()) return;
    InitGLOnce();
    if (!glInitialised) return;
    if (modelIndex < 0 || static_cast<size_t>(modelIndex) >= models.size() || triangles.empty()) {
        highlight.vertexCount = 0;
        return;
    }
    const ModelObject& model = models[static_cast<size_t>(modelIndex)];
    highlight.vertexCount = UploadPositions(highlight.vertexArray, highlight.vertexBuffer,
                                            WorldTriangles(model.positions, model.indices, ModelMatrix(model), triangles));
}
