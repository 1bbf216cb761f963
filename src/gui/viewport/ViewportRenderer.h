#pragma once
// The main viewport's renderer: draws one view of the scene document (parts, mould halves, ground
// grid, selection outline, feature markers, meshes and path overlays, the tools' previews, section
// caps, the parting outline) into the current GL context. It owns the GL programs and every GPU
// buffer of the view and knows nothing of the pointer: the tools say what to preview through
// ToolPreview, the widget says where the eye is and how large the frame is through FrameView.
// No GL header here: GL names and enums are plain 32-bit values. Every call that touches GL needs
// the context current.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/OrbitCamera.h"
#include "geometry/SectionPlane.h"
#include "mould/DraftAnalysis.h"
#include "records/FeatureKinds.h"
#include "records/MeshData.h"
#include "records/ModelObject.h"
#include "records/SceneDocument.h"
#include "viewport/GpuMeshCache.h"
#include "viewport/GridRenderer.h"
#include "viewport/InteractionMode.h"
#include "viewport/PickBuffer.h"
#include "viewport/ToolPreview.h"

// The display settings of the view (not document state).
struct ViewSettings {
    SectionView section;
    // The mould shown open: parts and feature previews hidden, half A lifted and turned over.
    bool openMould = false;
    // The parts coloured by draft class at `requiredDraft` degrees.
    bool draftAnalysis = false;
    float requiredDraft = kDefaultRequiredDraft;
};

// One frame's inputs.
struct FrameView {
    const SceneDocument& scene;
    const OrbitCamera& camera;  // with the frame's aspect
    int width = 1, height = 1;  // device pixels
    double contentScale = 1.0;  // device pixels per logical pixel
    const ViewSettings& settings;
    const ToolPreview& tools;
};

// An open mould lifts half A by its own height plus this gap (mm) and turns it over about X.
inline constexpr float kOpenMouldGap = 20.0f;
// The half an open mould lifts: the one above the parting plane (-1: none).
int OpenHalfIndex(const std::vector<ModelObject>& halves);
// The matrix half `index` of `halves` is drawn with: its placement, or on an open mould the
// transform that lifts half A and turns it over.
Mat4 HalfDisplayMatrix(const std::vector<ModelObject>& halves, size_t index, bool openMould);

class ViewportRenderer {
public:
    ViewportRenderer();
    ViewportRenderer(const ViewportRenderer&) = delete;
    ViewportRenderer& operator=(const ViewportRenderer&) = delete;

    // ---- GL set-up ----
    // Loads the GL functions and builds the programs and buffers once; false (and logged) when
    // the GL functions are missing, in which case no GL call is made. A context must be current.
    bool Init();
    bool Ready() const { return ready_; }
    // Releases every GL name the renderer owns; Init may run again afterwards.
    void Release();
    // Stage is GL_VERTEX_SHADER or GL_FRAGMENT_SHADER. Failures are logged at error level and
    // the name is returned anyway.
    std::uint32_t Compile(std::uint32_t stage, const char* source);
    std::uint32_t Link(std::uint32_t vertexShader, std::uint32_t fragmentShader);

    // ---- drawing ----
    // Draws one frame into the bound back buffer (no swap).
    void Draw(const FrameView& frame);
    // Draws the parts' ids into the pick buffer (sized to the frame) and reads the id at a
    // device pixel (origin top-left): the model index, -1 for none.
    int PickModel(const FrameView& frame, int pixelX, int pixelY);
    // Sizes the pick buffer to the frame (when set up).
    void EnsurePickBuffer(int w, int h);
    void RenderPickIds(const FrameView& frame);

    // ---- GPU meshes ----
    // The object's GPU mesh (the object needs its id), not drawable before Init.
    const GpuMesh& MeshOf(const ModelObject& object);
    GpuMeshCache& Meshes() { return meshes_; }
    void UploadMesh(const MeshData& data, GpuMesh& target);
    void ReleaseMesh(GpuMesh& mesh);

    // ---- feature display ----
    // Per kind, per mesh style of its table entry, one GPU mesh per entry of the kind's display
    // (not drawable where a record has none).
    struct FirstMesh {
        const std::vector<GpuMesh>* list;
        bool Drawable() const { return !list->empty() && list->front().Drawable(); }
    };
    struct FeatureDisplay {
        FeatureDisplay();
        FeatureDisplay(const FeatureDisplay&) = delete;
        FeatureDisplay& operator=(const FeatureDisplay&) = delete;
        std::array<std::vector<std::vector<GpuMesh>>, kFeatureKindCount> meshes;
        std::vector<GpuMesh>& Group(FeatureKind kind, size_t group);
        // The groups of the first kinds by name.
        const std::vector<GpuMesh>&vents, &runnerSegments, &runnerColdPlugs, &gates, &subRunners, &ejectors;
        FirstMesh sprueBody, sprueColdSlug;
    };
    const FeatureDisplay& Features() const { return featureDisplay_; }
    // Uploads the meshes and path overlays of the kinds whose bit (1 << KindIndex) is in `groups`
    // from the records (Ready() needed).
    void UploadFeatureDisplay(const SceneDocument& scene, unsigned groups);
    void ReleaseFeatureDisplay();
    // Empties the path overlays of one kind, or of every kind; their buffers stay.
    void ClearOverlays(FeatureKind kind);
    void ClearOverlays();

    // ---- tool highlights ----
    // Shows world triangles (x, y, z per corner) as a face highlight; empty hides it.
    void SetFaceHighlight(FaceHighlight which, const std::vector<float>& worldTriangles);
    void HideFaceHighlight(FaceHighlight which);

    // ---- draft analysis ----
    void ReleaseDraftDisplay();
    // The draft colours of the classes.
    static Vec3 DraftColour(DraftClass draftClass);

    // GL names owned by the renderer (0 = none; locations -1 until looked up).
    struct LineOverlay {
        std::uint32_t vertexArray = 0;
        std::uint32_t vertexBuffer = 0;
        int vertexCount = 0;
    };
    // The path overlays of every kind (records/FeatureKinds.h: FirstLineOf); the first kinds' by name.
    enum Overlay : size_t {
        SpruePath = FirstLineOf(FeatureKind::Sprue),
        SprueCircle,
        RunnerPath = FirstLineOf(FeatureKind::Runner),
        GatePaths = FirstLineOf(FeatureKind::Gate),
        VentPaths = FirstLineOf(FeatureKind::Vent),
        VentFootprints,
    };
    struct GLObjects {
        std::uint32_t litProgram = 0;
        std::uint32_t pickProgram = 0;
        int pickMVP = -1, pickObjectId = -1;
        std::uint32_t outlineProgram = 0;
        int outlineIdTex = -1, outlineTargetId = -1, outlineTexSize = -1, outlineAlpha = -1, outlineThickness = -1;
        std::uint32_t lineProgram = 0;
        int lineVP = -1, lineColor = -1;
        std::uint32_t fullscreenVao = 0;
        GpuMesh markerSphere;
        std::array<LineOverlay, kFeatureLineCount> overlays{};
        std::array<LineOverlay, 2> faceHighlights{};  // chosen first face, face under the pointer
    };
    const GLObjects& Objects() const { return gl_; }
    // The id buffer picking draws into and the outline reads.
    const PickBuffer& Picks() const { return pickBuffer_; }

    GridRenderer grid;

private:
    // A frame's camera matrices.
    struct Eye {
        Mat4 view, proj, viewProj;
        Vec3 position;
    };
    void BuildMarkerSphere();
    // Frame passes, in drawing order (FramePasses.cpp).
    void ClearFrame(const FrameView& frame);
    void DrawParts(const FrameView& frame);
    void DrawAlignmentHighlights(const FrameView& frame, const Eye& eye);
    void DrawHalves(const FrameView& frame, const Eye& eye);
    void DrawGround(const FrameView& frame, const Eye& eye);
    void DrawFeatures(const FrameView& frame, const Eye& eye);
    void DrawPartingOutline(const FrameView& frame, const Eye& eye);
    // The rubber band of a two-click placement waiting for its second click.
    void DrawRubberBand(const FrameView& frame, const Eye& eye);
    // Lines of a frame (`primitive` GL_LINES, GL_LINE_LOOP...) through a buffer of their own,
    // over everything (no depth test).
    void DrawStreamedLines(const std::vector<float>& vertices, std::uint32_t primitive, Vec3 colour, const Eye& eye);
    // Markers, path overlays and feature meshes (FeaturePasses.cpp).
    void DrawMarker(Vec3 position, float scale, Vec3 colour, float alpha);
    void DrawMarkers(const FrameView& frame, const Eye& eye);
    void DrawFeatureMarkerGroup(const FrameView& frame, FeatureKind kind);
    void DrawFeatureMarkers(const FrameView& frame, const Eye& eye);
    void DrawInjectionPointMarkers(const FrameView& frame, const Eye& eye);
    void DrawPathOverlays(const Eye& eye);
    void DrawFeatureMeshes(const Eye& eye);
    void UploadOverlay(size_t overlay, const std::vector<float>& vertices);
    void UploadMeshList(std::vector<GpuMesh>& target, const std::vector<MeshData>& meshes);
    // Picking and the selection outline (PickPasses.cpp).
    void DrawPickIds(const FrameView& frame);
    void DrawOutlinePass(const FrameView& frame);
    // The section view (SectionPasses.cpp): the lit program's clip plane on (with the section on
    // and `enable`) or off, and the cut faces filled.
    void ApplySectionClip(const FrameView& frame, std::uint32_t program, bool enable);
    void DrawSectionCaps(const FrameView& frame, std::uint32_t lit);
    GpuMesh SectionCapMesh(const FrameView& frame);
    void DrawSectionCap(const FrameView& frame, std::uint32_t lit, const GpuMesh& cap, const GpuMesh& mesh,
                        const Mat4& model, Vec3 colour);
    // Draft analysis (DraftPasses.cpp): the parts coloured per triangle by draft class.
    void DrawDraftAnalysis(const FrameView& frame);
    void RebuildDraftDisplay(const FrameView& frame);

    bool ready_ = false;
    GLObjects gl_;
    PickBuffer pickBuffer_;
    GpuMeshCache meshes_;
    FeatureDisplay featureDisplay_;
    std::vector<std::array<GpuMesh, 3>> draftMeshes_;  // per part, one mesh per class
    std::vector<float> draftSignature_;                // what the draft meshes were built from
};
