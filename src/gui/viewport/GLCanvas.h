#pragma once
// The main 3D viewport: the wx widget that shows the scene document and turns input into edits of
// it. It owns the orbit camera, the view settings and the roles: the renderer
// (viewport/ViewportRenderer.h: GL programs, buffers and every draw pass) and the tools; the
// widget forwards paint, size, mouse and key events to them.
// No GL header here: GL names and enums are plain 32-bit values.
#include <wx/glcanvas.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "records/FixtureDefinition.h"
#include "records/MeshData.h"
#include "records/GenerationState.h"
#include "records/MouldParameters.h"
#include "records/Alignment.h"
#include "records/ModelObject.h"
#include "geometry/SectionPlane.h"
#include "geometry/OrbitCamera.h"
#include "records/Document.h"
#include "records/SceneDocument.h"
#include "mould/DraftAnalysis.h"
#include "mould/FeaturePlacement.h"
#include "records/FeatureKinds.h"
#include "viewport/InteractionMode.h"
#include "viewport/PickBuffer.h"
#include "viewport/SceneCommands.h"
#include "viewport/ToolController.h"
#include "viewport/ViewportRenderer.h"

struct PointerView;

class GLCanvas : public wxGLCanvas, private ToolHost {
public:
    // Shows `document` (the project session's) and turns input into edits of it; the document
    // must outlive the canvas's use of it. The canvas listens to it: after every step, undo, redo
    // and reset its displays follow.
    GLCanvas(wxWindow* parent, ::Document& document);
    ~GLCanvas() override;

    void SetMode(InteractionMode mode);
    InteractionMode GetMode() const { return tools.Mode(); }

    // Empties the whole scene (New Project, Open Project). The clipboard is kept.
    void ClearScene();
    // Change Fixture: releases and removes the halves, the parting outline and the vents.
    void ClearFixture();
    // Hands the fixture's injection points to the viewport and selects one (-1: none).
    void SetInjectionPoints(const std::vector<InjectionPoint>& points, int selected);
    // Frames the camera on the bounds of every part and half (the F key; first import).
    void FrameScene();
    // Called by the import pipeline after an object was added. Frames the scene when it was
    // empty before and follows the imports after it (the second start-up half, the first part)
    // until the first part is in or the user moves the camera; later imports keep the camera.
    void NoteImported(bool sceneWasEmpty);

    // ---- GL set-up (every GL user outside a paint: MakeCurrent, then InitGLOnce) ----
    bool MakeCurrent();
    void InitGLOnce();
    bool IsGLInitialised() const { return renderer.Ready(); }
    // Stage is GL_VERTEX_SHADER or GL_FRAGMENT_SHADER. Failures are logged at error level and
    // the name is returned anyway.
    std::uint32_t Compile(std::uint32_t stage, const char* source);
    std::uint32_t Link(std::uint32_t vertexShader, std::uint32_t fragmentShader);
    void ReleaseGLResources();

    // ---- scene ----
    // Uploads the display vertices (interleaved position+normal when present, else positions)
    // and indices; inconsistent data leaves the target unchanged.
    void UploadMesh(const MeshData& data, GpuMesh& target);
    void ReleaseMesh(GpuMesh& mesh);
    // The GPU mesh an object is drawn with, from the viewport's cache keyed by the object's id
    // and the mesh it shows; built on first use (GL must be current), not drawable without GL.
    const GpuMesh& MeshOf(const ModelObject& object);
    // Hands a display mesh already built for `object` (an import's crease split) to the cache, so
    // the first frame need not split it again.
    void KeepDisplayMesh(const ModelObject& object, const MeshData& displayMesh);
    // Releases the GPU meshes of objects no longer in the scene (GL must be current).
    void PruneMeshCache();

    // ---- the document this viewport shows (every edit of the scene is a named step) ----
    ::Document& History() { return sceneHistory; }
    const ::Document& History() const { return sceneHistory; }
    // Records what a drag changed since the last step as one step named `name`; false when the
    // design did not change. Every other edit goes through History().Execute or Edit.
    bool CommitSceneEdit(const std::string& name);
    // Undo and Redo of the last step (a drag in progress is its own step first); the displays
    // follow the restored scene through the document's signal.
    bool Undo();
    bool Redo();
    // A new or opened project: the scene as it stands is the clean start, with no history.
    void ResetHistory();
    void ComputePartingOutline();
    void CopySelection();
    void PasteClipboard();
    // Removes the selected parts as one step, named "Delete" or, for Cut, "Cut".
    void DeleteSelection(const char* stepName = "Delete");
    void CutSelection();
    void SelectAll();
    // Gates and vents attached to model `modelIndex` follow its current placement; every tool
    // that moves a part calls this once per moved part.
    void UpdateAttachedFeatures(int modelIndex);

    // ---- mould features (the tools: viewport/FeatureTools.cpp; the sprue: GLCanvasFeatures.cpp) ----
    // A left press in a placement, removal or edit mode, or while choosing the sprue's injection
    // point (pointer position as mouse events report it).
    void FeatureClick(int x, int y);
    // Makes `point` the selected injection point; removes the sprue.
    void SelectInjectionPoint(const InjectionPoint& point);
    // The feature list's commands. Edit: the feature becomes the edit target of its kind's edit
    // mode (shown highlighted; a drag moves it); the sprue (no kind) when the fixture has injection
    // points to choose among. Remove: one step "Remove <kind>" (or the sprue's removal). An index
    // out of range changes nothing.
    void EditFeature(std::optional<FeatureKind> kind, int index);
    void RemoveFeatureAt(std::optional<FeatureKind> kind, int index);
    // Places the sprue at the selected injection point (nothing without one).
    void PlaceSprue();
    void ClearSprue();
    // Clear all of one kind (the sprue: its removal).
    void ClearFeatures(FeatureKind kind);
    // The display of each kind's features (meshes and path overlays) is rebuilt from the records;
    // without GL yet it is rebuilt before the next frame. `groups` holds one bit per kind.
    static constexpr unsigned KindBit(FeatureKind kind) { return 1u << KindIndex(kind); }
    enum FeatureGroup : unsigned {
        FeatureSprue = 1u << KindIndex(FeatureKind::Sprue),
        FeatureRunners = 1u << KindIndex(FeatureKind::Runner),
        FeatureGates = 1u << KindIndex(FeatureKind::Gate),
        FeatureVents = 1u << KindIndex(FeatureKind::Vent),
        FeatureEjectors = 1u << KindIndex(FeatureKind::Ejector),
        FeatureAll = (1u << kFeatureKindCount) - 1,
    };
    void RebuildFeatureDisplay(unsigned groups) override;
    // GPU meshes of the features (the renderer's).
    using FirstMesh = ViewportRenderer::FirstMesh;
    using FeatureDisplay = ViewportRenderer::FeatureDisplay;
    const FeatureDisplay& GetFeatureDisplay() const { return renderer.Features(); }
    int GetEditIndex() const { return tools.EditIndex(); }
    // Placement previews, by kind; by slot, the pointer-placed kinds in cutting order (0 vent,
    // 1 runner, 2 gate, 3 ejector).
    bool IsPreviewShowing(FeatureKind kind) const { return tools.IsPreviewShowing(kind); }
    bool IsPreviewShowing(int slot) const;
    // The sprue pick chose a point (true: axial); the main window sets the sprue draft for it.
    std::function<void(bool axial)> onInjectionPointChosen;

    // ---- transform tools and patterns (viewport/SceneCommands.h) ----
    // Each changes the valid selected parts, lets their gates and vents follow, refreshes and
    // reports the edit (onSceneEdited); with no valid part selected nothing happens.
    void ApplyTranslation(Vec3 offset);
    void ApplyRotation(Vec3 degrees);
    void ApplyScale(float factor);
    void CenterSelection();
    // Patterns of the one selected part (a message when several are selected); the selection
    // stays on the source.
    void CircularPattern(int count, bool radiusOverride, float radius, bool rotateCopies);
    void GridPattern(int countX, int countZ, bool mirrorX, bool mirrorZ, bool sizeOverride, float length, float width);

    // ---- alignment tools (viewport/AlignTools.cpp) ----
    // The part triangle under a pointer position as mouse events report it; (-1, -1) for none.
    TriangleHit PickTriangle(int x, int y) { return tools.PickTriangle(x, y); }
    std::pair<int, int> HoverFace() const { return tools.HoverFace(); }
    bool FirstFaceChosen() const { return tools.FirstFaceChosen(); }
    int FirstFaceModel() const { return tools.FirstFaceModel(); }

    // ---- frame and picking ----
    // Draws one frame into the back buffer of the current context (no swap); used by the
    // paint handler and by tests that read pixels back.
    void RenderFrame();
    // Model index under the pointer position (x, y) as mouse events report it (logical units,
    // origin top-left); -1 for none.
    int PickModel(int x, int y) override;
    // The device pixel (origin top-left) under a pointer position given in logical units.
    wxPoint PointerPixels(int x, int y) const;

    // GL names owned by the renderer.
    using LineOverlay = ViewportRenderer::LineOverlay;
    using Overlay = ViewportRenderer::Overlay;
    using enum ViewportRenderer::Overlay;
    using GLObjects = ViewportRenderer::GLObjects;
    const GLObjects& GetGLObjects() const { return renderer.Objects(); }
    // The id buffer picking draws into and the outline reads (viewport/PickBuffer.h).
    const PickBuffer& GetPickBuffer() const { return renderer.Picks(); }

    // The scene this viewport shows. The names below are views of its members, kept so the
    // drawing and input code reads as before.
    ::Document& sceneHistory;
    SceneDocument& document = sceneHistory.MutableScene();
    std::vector<ModelObject>& models = document.models;
    std::vector<ModelObject>& halves = document.halves;
    std::vector<int>& selection = document.selection;
    std::vector<ClipboardEntry>& clipboard = document.clipboard;
    std::vector<std::pair<float, float>>& partingOutline = document.partingOutline;
    std::vector<InjectionPoint>& injectionPoints = document.injectionPoints;
    int& selectedInjectionPoint = document.selectedInjectionPoint;
    FeatureSet& features = document.features;
    SceneDocument& Document() { return document; }
    const SceneDocument& Document() const { return document; }
    // After every step, undo and redo of the document (not after a reset or a save).
    std::function<void()> onSceneEdited;
    // The feature parameters of the document (the main window's cards edit them).
    MouldParameters CurrentParameters() const { return document.parameters; }
    // Escape out of a tool: the main window shows no tool button pressed
    // (its SetActivePlaceButton(-1)); installed by the main window.
    std::function<void()> onReleaseToolToggles;
    // The mode changed (the status bar shows its hint); installed by the main window.
    std::function<void(InteractionMode)> onModeChanged;
    // The pointer moved: where it meets the parting plane (x, z in millimetres), or nothing when
    // it misses the plane; installed by the main window.
    std::function<void(std::optional<std::pair<float, float>>)> onPointerOnPlane;
    // A note about an import that needs no answer (a mesh simplified to fewer triangles), for the
    // status bar; installed by the main window.
    std::function<void(const std::string&)> onImportNote;
    // A frame is on the screen (after each paint's swap); the main window's start-up waits for the
    // first.
    std::function<void()> onFrameDrawn;

    OrbitCamera camera;

    // ---- view settings (GLCanvasView.cpp; drawn by the renderer) ----
    // Draft Analysis: every part is drawn coloured per triangle by its draft class (green
    // drafted, yellow needs draft, red undercut) at `requiredDegrees`; the colours are worked out
    // again whenever a part moves. Off draws the parts in their normal colour.
    void SetDraftAnalysis(bool on, float requiredDegrees = kDefaultRequiredDraft);
    bool IsDraftAnalysisOn() const { return viewSettings.draftAnalysis; }
    // Open Mould: the parts and feature previews are hidden, the upper half (A) is lifted by its
    // own height plus 20 mm and turned over about the X axis, and the camera frames both halves.
    // A display transform only; turning it off restores the camera as it was. False (and nothing
    // changes) when turning it on without generated halves.
    bool SetOpenMould(bool on);
    bool IsOpenMould() const { return viewSettings.openMould; }
    // Section view (drawn by viewport/SectionPasses.cpp): a plane across X or Z, or square to the view, cuts
    // away the side of the halves, parts and feature previews nearer the eye, and the cut faces
    // of the halves and parts are filled. Its position is kept inside the scene's extent.
    void SetSectionView(const SectionView& view);
    const SectionView& GetSectionView() const { return viewSettings.section; }
    // Moves the plane by `steps` hundredths of its range away from the eye (towards it when
    // negative); a wheel notch with Shift is one.
    void MoveSection(float steps) override;
    // Whether the halves show a generated result (Open Mould can be turned on).
    bool HasGeneratedHalves() const;
    // The matrix half `index` is drawn with (its placement, or the open-mould transform).
    Mat4 HalfDisplayMatrix(size_t index) const;
    // The draft colours of the classes.
    static Vec3 DraftColour(DraftClass draftClass) { return ViewportRenderer::DraftColour(draftClass); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    // The document's signal: tool state that points at parts or features is dropped after an
    // undo, redo or reset, and the displays are rebuilt from the records.
    void OnDocumentChange(DocumentChange change);
    ::Document::Subscription documentListening;
    void UserMovedCamera() { followImports = false; }
    // This frame's inputs to the renderer (the camera takes the frame's aspect).
    FrameView FrameNow(const ToolPreview& preview);
    // Every object has its id before the renderer keys GPU meshes on it.
    void EnsureObjectIds();
    // Pointer positions are logical units; the view is measured in device pixels.
    PointerView FeaturePointer(int x, int y);
    // Capture for middle and right presses and left drags, released on button up.
    void FollowCapture(const wxMouseEvent& event);
    // One keyboard command of the viewport; false when the key is not one.
    bool KeyCommand(const wxKeyEvent& event);

    // ToolHost: what the tool controller asks of the widget (PickModel, RebuildFeatureDisplay and
    // MoveSection are the public ones).
    PointerView PointerAt(int x, int y) override { return FeaturePointer(x, y); }
    void Redraw() override { Refresh(); }
    void ShowCursor(ToolCursor cursor) override;
    void ShowFaceHighlight(FaceHighlight which, int model, const std::vector<int>& triangles) override;
    bool SectionOn() const override { return viewSettings.section.on; }
    void CameraMoved() override { UserMovedCamera(); }
    void ModeChanged(InteractionMode mode) override;
    void ReleaseToolButtons() override;
    void InjectionPointChosen(bool axial) override;
    void PointerOnPlane(std::optional<std::pair<float, float>> point) override;
    std::pair<int, int> ClientPixels() const;
    // A pattern's message (in a box with `caption`) and, after a change, the alignment faces.
    void FinishPattern(const SceneCommands::PatternResult& result, const char* caption);
    // View settings (GLCanvasView.cpp).
    ViewSettings viewSettings;
    std::array<float, 2> SectionRangeNow() const;
    OrbitCamera cameraBeforeOpen;

    wxGLContext* context = nullptr;
    ViewportRenderer renderer;
    bool featureDisplayStale = false;

    bool followImports = false;
    // After the document and the camera they refer to.
    ToolController tools{sceneHistory, camera, *this};
    SceneCommands commands{sceneHistory};
};
