#pragma once
// The viewport's tool controller: turns pointer input into camera moves, selection and document
// commands (through the document's Edit; a drag changes the scene live and commits once on
// release), and tells the renderer what to preview (Preview()). A tool is a verb and a kind of the
// feature table (viewport/InteractionMode.h). It holds no window, GL or toolkit type: the widget
// hands it plain pointer events and answers through ToolHost, so a test can drive it without a
// window.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geometry/OrbitCamera.h"
#include "mould/FeaturePlacement.h"
#include "records/Alignment.h"
#include "records/Document.h"
#include "viewport/ToolPreview.h"

// One pointer event in logical pixels (origin top-left), as the toolkit reports it.
struct PointerInput {
    enum class Kind { LeftDown, LeftUp, MiddleDown, MiddleUp, RightDown, RightUp, Move };
    Kind kind = Kind::Move;
    int x = 0, y = 0;
    bool ctrl = false, shift = false;
};

enum class ToolCursor { Arrow, Cross, Hand };

// What the controller needs from the widget that owns it.
class ToolHost {
public:
    virtual ~ToolHost() = default;
    // Picking (viewport/PickBuffer.h): the model drawn under a pointer position, -1 for none.
    virtual int PickModel(int x, int y) = 0;
    // The view ray and pixel of a pointer position for the current camera and size.
    virtual PointerView PointerAt(int x, int y) = 0;
    virtual void Redraw() = 0;
    virtual void ShowCursor(ToolCursor cursor) = 0;
    // Shows the world triangles of `triangles` of model `model` as a face highlight; an empty
    // list hides it.
    virtual void ShowFaceHighlight(FaceHighlight which, int model, const std::vector<int>& triangles) = 0;
    // The feature display of the kinds whose bit (1 << KindIndex) is in `kindBits` follows the records.
    virtual void RebuildFeatureDisplay(unsigned kindBits) = 0;
    // The section view: whether it is on, and moving its plane by hundredths of its range.
    virtual bool SectionOn() const = 0;
    virtual void MoveSection(float steps) = 0;
    // The user moved the camera (imports stop following).
    virtual void CameraMoved() = 0;
    // The main window's side: the tool changed, tool buttons to release, the sprue's point chosen
    // (true: axial), where the pointer meets the parting plane (x, z in mm; nothing off it).
    virtual void ModeChanged(InteractionMode mode) = 0;
    virtual void ReleaseToolButtons() = 0;
    virtual void InjectionPointChosen(bool axial) = 0;
    virtual void PointerOnPlane(std::optional<std::pair<float, float>> point) = 0;
};

// The kind's bit and those of the kinds that follow it.
unsigned KindBitsAfterChangeOf(FeatureKind kind);
// The bits of the kinds that hang on a part (and of the kinds that follow those).
unsigned PartFollowerBits();
// The step a left-button release ends in `mode`: "Move" for a drag of parts in the idle tool,
// "Edit Gate" etc. in a feature's edit tool; nothing in the other tools.
std::optional<std::string> ReleaseStepName(InteractionMode mode);

class ToolController {
public:
    ToolController(::Document& document, OrbitCamera& camera, ToolHost& host);

    void SetMode(InteractionMode mode);
    InteractionMode Mode() const { return mode_; }
    // Escape: leaves the current tool for the idle one; false when already idle.
    bool Escape();

    void OnPointer(const PointerInput& input);
    // The toolkit took the mouse away: no button is held any more.
    void ForgetButtons();
    bool LeftHeld() const { return leftDown_; }

    // Evaluated once per frame against the frame's camera: the alignment hover face, and (unless
    // the features are hidden) the pending edit drag and the placement hover hit-test.
    void PrepareFrame(bool featuresShown);
    ToolPreview Preview() const;

    // ---- feature tools (FeatureTools.cpp) ----
    // A left press in a placement, removal or edit tool, or while choosing the sprue's point.
    void FeatureClick(int x, int y);
    // The feature list's Edit and Remove (see GLCanvas::EditFeature, RemoveFeatureAt).
    void EditFeature(std::optional<FeatureKind> kind, int index);
    void RemoveFeatureAt(std::optional<FeatureKind> kind, int index);
    // Clear all of one kind as one step (the sprue: its removal).
    void ClearFeatures(FeatureKind kind);
    int EditIndex() const { return editIndex_; }
    bool IsPreviewShowing(FeatureKind kind) const { return preview_.showing[KindIndex(kind)]; }

    // ---- alignment tools (AlignTools.cpp) ----
    // The part triangle under a pointer position; (-1, -1) for none.
    TriangleHit PickTriangle(int x, int y);
    std::pair<int, int> HoverFace() const { return {hoverFaceModel_, hoverFaceTriangle_}; }
    bool FirstFaceChosen() const { return firstFaceChosen_; }
    int FirstFaceModel() const { return firstFaceModel_; }
    // Forgets the hover face and the first chosen face (their models may be gone).
    void ForgetAlignmentFaces();
    // After parts moved: the hover face is found anew, the first face is shown where it now is.
    void PlaceAlignmentHighlights();

    // Tool state that points at parts or features is dropped (an undo, redo, reset or a new scene).
    void DropToolState();

private:
    // Pointer steps.
    void PressLeft(const PointerInput& input);
    void ReleaseLeft();
    void PressRight();
    void MovePointer(const PointerInput& input);
    void StartTracking(int x, int y);
    void DragLeft(const PointerInput& input, float dx, float dy);
    void TrackHover(int x, int y);
    void ReportPointerOnPlane(int x, int y);
    void Navigate(const PointerInput& input, float dx, float dy);
    void ClickSelect(int x, int y, bool ctrl);
    void DragSelection(float dx, float dy);
    void HidePlacementPreviews();
    void ResetAlignmentState(InteractionMode leaving);
    // Feature tool steps.
    void PlaceAt(const PointerView& view);
    void ChooseInjectionPointAt(const PointerView& view);
    bool FeatureEdit(const std::string& name, const SnapshotCommand::Change& change);
    void ApplyPendingEditDrag();
    void UpdatePlacementHover();
    // Alignment steps.
    void AlignClick(int x, int y);
    void UpdateHoverFace();
    void ForgetHoverFace();
    void ForgetFirstFace();

    SceneDocument& Scene() { return document_.MutableScene(); }

    ::Document& document_;
    OrbitCamera& camera_;
    ToolHost& host_;
    InteractionMode mode_ = InteractionMode::Idle;

    // Buttons and the last pointer position of a drag.
    bool leftDown_ = false, middleDown_ = false, rightDown_ = false;
    bool lastValid_ = false;
    int lastX_ = 0, lastY_ = 0;
    // The edit tool's feature and the drag position not yet applied (applied once per frame).
    int editIndex_ = -1;
    bool pendingEditDrag_ = false;
    int pendingEditX_ = 0, pendingEditY_ = 0;
    // Pointer positions of the placement tools (by kind) and the alignment tools; the previews
    // show only where a feature tool finds a hit.
    std::array<std::pair<int, int>, kFeatureKindCount> placeHover_{};
    ToolPreview preview_;
    // The first click of a kind placed by two (a channel); shown until the second or a new tool.
    std::optional<SurfaceHit> placeFirst_;
    std::pair<int, int> alignHover_{};
    // Alignment tool state (hover face, first chosen face).
    int hoverFaceModel_ = -1, hoverFaceTriangle_ = -1;
    std::vector<int> hoverFaceTriangles_;
    bool firstFaceChosen_ = false;
    int firstFaceModel_ = -1;
    PlanarFace firstFace_;  // model space
};
