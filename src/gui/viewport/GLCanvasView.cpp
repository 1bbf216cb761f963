// The canvas's view settings: Draft Analysis, Open Mould and the section view. They change what
// the renderer shows (and the camera), not the document.
#include <algorithm>
#include <cmath>

#include "viewport/GLCanvas.h"

#include "scene/Arrange.h"
#include "scene/SceneOps.h"

void GLCanvas::SetDraftAnalysis(bool on, float requiredDegrees) {
    // The finite test is needed beside the sign test, since NaN compares false with 0 and would
    // pass it. NaN, infinite and negative angles fall back to kDefaultRequiredDraft; 0 is kept.
    if (!std::isfinite(requiredDegrees) || requiredDegrees < 0.0f) requiredDegrees = kDefaultRequiredDraft;
    viewSettings.draftAnalysis = on;
    viewSettings.requiredDraft = requiredDegrees;
    if (!on && MakeCurrent()) renderer.ReleaseDraftDisplay();
    Refresh();
}

// True only with at least two halves that all have a result, so one half without a result is
// enough to refuse opening the mould.
bool GLCanvas::HasGeneratedHalves() const {
    if (halves.size() < 2) return false;
    for (const ModelObject& half : halves)
        if (!half.hasResult) return false;
    return true;
}

Mat4 GLCanvas::HalfDisplayMatrix(size_t index) const {
    return ::HalfDisplayMatrix(halves, index, viewSettings.openMould);
}

bool GLCanvas::SetOpenMould(bool on) {
    // Asking for the current state succeeds without touching the camera; otherwise a second
    // opening would overwrite cameraBeforeOpen with the view of the open mould.
    if (on == viewSettings.openMould) return true;
    if (on && !HasGeneratedHalves()) return false;
    if (on) {
        // Saved before FrameBounds moves the camera. Closing puts this copy back, so camera moves
        // made while the mould is open are dropped.
        cameraBeforeOpen = camera;
        viewSettings.openMould = true;
        // Frame the closed half B and the lifted half A.
        const int lifted = OpenHalfIndex(halves);
        Vec3 lo{0, 0, 0}, hi{0, 0, 0};
        bool any = false;
        for (size_t i = 0; i < halves.size(); ++i) {
            Vec3 a, b;
            if (!ModelWorldBounds(halves[i], a, b)) continue;
            if (static_cast<int>(i) == lifted) {
                // The lift is the half's own height plus the gap: a half from y = 0 to 30 is
                // framed from 30 + kOpenMouldGap to 60 + kOpenMouldGap.
                const float lift = (b.y - a.y) + kOpenMouldGap;
                a.y += lift;
                b.y += lift;
            }
            // The first bounds replace the zero start values instead of merging with them, so the
            // origin is not drawn into the frame.
            lo = any ? Vec3{std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)} : a;
            hi = any ? Vec3{std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)} : b;
            any = true;
        }
        if (any) camera.FrameBounds(lo, hi);
    } else {
        viewSettings.openMould = false;
        camera = cameraBeforeOpen;
    }
    Refresh();
    return true;
}

void GLCanvas::SetSectionView(const SectionView& view) {
    viewSettings.section = view;
    // The new section is stored first because SectionRangeNow reads its axis from viewSettings.
    const std::array<float, 2> range = SectionRangeNow();
    viewSettings.section.position = MovedSectionPosition(viewSettings.section.position, 0.0f, range);
    Refresh();
}

std::array<float, 2> GLCanvas::SectionRangeNow() const {
    Vec3 lo{-1, -1, -1}, hi{1, 1, 1};
    SceneBounds({&models, &halves}, lo, hi);
    return SectionRange(viewSettings.section.axis, lo, hi);
}

void GLCanvas::MoveSection(float steps) {
    SectionView& section = viewSettings.section;
    if (!section.on) return;
    // Positive steps take the plane away from the eye, deeper into the scene.
    const SectionPlane plane = SectionPlaneFor(section, camera.Eye(), camera.target);
    // The sign comes from the side the plane's normal points to: with normal.x = 1, two steps
    // change the position by -2, with normal.x = -1 by +2. On the remaining axis positive steps
    // always raise the position.
    const float away = section.axis == SectionAxis::X   ? -plane.normal.x
                       : section.axis == SectionAxis::Z ? -plane.normal.z
                                                        : 1.0f;
    section.position = MovedSectionPosition(section.position, steps * away, SectionRangeNow());
    Refresh();
}
