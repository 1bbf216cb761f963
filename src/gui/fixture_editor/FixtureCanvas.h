#pragma once
// The 3D view of the fixture editor: Mould Half A and B with their placements, a marker per
// injection point and the ground grid. Orbit, pan and zoom as in the main viewport; a click
// selects a half; in Align Face mode the planar face under the pointer is highlighted and a
// click lays it flat. It keeps its own halves, programs and buffers (shared with nothing), and
// picks on the CPU against the halves' triangles.
// No GL header here: GL names are plain 32-bit values.
#include <wx/glcanvas.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/FixtureDefinition.h"
#include "fixture/FixtureEditing.h"
#include "records/MeshData.h"
#include "viewport/GridRenderer.h"
#include "geometry/OrbitCamera.h"

class FixtureCanvas : public wxGLCanvas {
public:
    explicit FixtureCanvas(wxWindow* parent);
    ~FixtureCanvas() override;

    // Loads a model file as half 0 (A) or 1 (B): the half's placement resets to the identity
    // and it becomes visible; failures are shown ("Import failed") and leave the half empty.
    bool ImportHalf(int index, const std::string& path);
    void SetInjectionPoints(const std::vector<InjectionPoint>& points);
    const std::vector<InjectionPoint>& GetInjectionPoints() const { return injectionPoints; }

    // Align Face mode; switching it off clears the hovered face.
    void SetAlignFaceMode(bool on);
    bool IsAlignFaceMode() const { return alignFaceMode; }
    void ClearHover();
    std::pair<int, int> HoveredFace() const { return {hoveredHalf, hoveredTriangle}; }
    const std::vector<int>& HoveredRegion() const { return hoveredRegion; }
    int HighlightVertexCount() const { return highlight.vertexCount; }
    // Escape ended Align Face mode (the editor shows the tile inactive).
    std::function<void()> onAlignFaceEnded;

    FixtureHalf& Half(int index) { return halves[static_cast<size_t>(index & 1)]; }
    const std::array<FixtureHalf, 2>& Halves() const { return halves; }
    // 0 none, 1 Mould Half A, 2 Mould Half B.
    int selectedHalf = 0;

    // The half triangle under a pointer position as mouse events report it.
    HalfHit PickAt(int x, int y) const;
    // Draws one frame into the back buffer of the current context (no swap).
    void RenderFrame();
    // Makes the context current and loads the GL functions and the lit program when needed;
    // false while GL cannot be used (nothing may be drawn or uploaded then).
    bool PrepareGL();
    bool IsGLInitialised() const { return glInitialised; }
    std::uint32_t LitProgram() const { return litProgram; }
    std::uint32_t LineProgram() const { return lineProgram; }
    int MarkerIndexCount() const { return marker.indexCount; }

    OrbitCamera camera;
    GridRenderer grid;

    // The colours this canvas draws with (the main viewport has its own).
    Vec3 halfColour{0.8f, 0.8f, 0.85f};
    Vec3 selectedHalfColour{1.0f, 0.85f, 0.5f};
    Vec3 markerColour{0.65f, 0.1f, 0.9f};
    Vec3 highlightColour{0.18f, 0.18f, 0.18f};

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    std::uint32_t Compile(std::uint32_t stage, const char* source);
    std::uint32_t Link(std::uint32_t vertexShader, std::uint32_t fragmentShader);
    void EnsureLitProgram();
    void EnsureLineProgram();
    void ResetHalf(int index);
    void UploadPendingHalves();
    void ReleaseHalfMesh(FixtureHalf& half);
    void UpdateHover();
    void RebuildHighlight();
    void AlignClick(int x, int y);
    void DrawHalves(const Mat4& view, const Mat4& proj, Vec3 eye);
    void DrawMarkers(const Mat4& view, const Mat4& proj, Vec3 eye);
    void DrawHighlight(const Mat4& viewProj);
    void ReleaseGL();
    std::pair<int, int> ClientSizeAtLeastOne() const;

    wxGLContext* context = nullptr;
    bool glInitialised = false;
    std::uint32_t litProgram = 0;
    std::array<int, 12> litLocations{};
    std::array<FixtureHalf, 2> halves;
    // Display meshes imported before GL could be used (the editor is filled while hidden).
    std::array<MeshData, 2> pendingDisplay;
    bool alignFaceMode = false;
    int hoverX = 0, hoverY = 0;
    int hoveredHalf = -1, hoveredTriangle = -1;
    std::vector<int> hoveredRegion;
    Vec3 hoveredNormal;
    struct LineMesh {
        std::uint32_t vertexArray = 0, vertexBuffer = 0;
        int vertexCount = 0;
    } highlight;
    std::uint32_t lineProgram = 0;
    int lineVP = -1, lineColor = -1;
    GpuMesh marker;
    std::vector<InjectionPoint> injectionPoints;
    bool leftDown = false, middleDown = false, rightDown = false;
    bool lastValid = false;
    int lastX = 0, lastY = 0;
};
