#pragma once
// Scene records shared by the viewport, the import pipeline and mould generation.
// No GL header here: GL names are plain 32-bit values, 0 meaning none.
#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "import/ImportOptions.h"

struct GpuMesh {
    std::uint32_t vertexArray = 0;
    std::uint32_t vertexBuffer = 0;
    std::uint32_t indexBuffer = 0;
    std::int32_t indexCount = 0;

    bool Drawable() const { return vertexArray != 0 && indexCount != 0; }
};

// Where an object sits: T(pos) * Ry(yaw) * Rx(pitch) * Rz(roll) * S(scale, mirrored X or Z).
struct Placement {
    float posX = 0.0f, posY = 0.0f, posZ = 0.0f;
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;  // degrees about +Y, +X, +Z
    float scale = 1.0f;
    bool mirrorX = false;
    bool mirrorZ = false;
};

struct ModelObject {
    GpuMesh mesh;
    std::string path;
    // The unit an STL or OBJ file's numbers were read in (the mesh is kept in millimetres); a
    // project stores it so that reopening reads the file at the same size. None for STEP.
    std::optional<MeshUnit> meshUnit;
    TopoDS_Shape resultShape;
    bool hasResult = false;
    TopoDS_Shape sourceShape;
    bool hasSolid = false;
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    std::vector<std::int32_t> triangleNeighbours;
    bool neighboursBuilt = false;
    float posX = 0.0f, posY = 0.0f, posZ = 0.0f;
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;  // degrees about +Y, +X, +Z
    float scale = 1.0f;
    bool mirrorX = false;
    bool mirrorZ = false;
    // The display mesh could not be uploaded yet (no GL context before the window is shown);
    // the viewport builds it from `positions` and `indices` before its next frame.
    bool displayMeshPending = false;
    // A half that shows a generated result (already in world coordinates) is drawn at the
    // identity; the placement its source solid is cut and exported with is kept here, so a second
    // run cuts at the fixture's place again.
    bool showsResult = false;
    Placement sourcePlacement;
    // A mould half: 0 for half A, 1 for half B (scene/HalfSlots.h); -1 when not recorded.
    int halfSlot = -1;
};

Placement PlacementOf(const ModelObject& object);
void SetPlacement(ModelObject& object, const Placement& placement);
// The placement the object's source solid is cut with: the kept one while a result is shown.
Placement SolidPlacement(const ModelObject& object);

struct ClipboardEntry {
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    std::string path;
    std::optional<MeshUnit> meshUnit;
    TopoDS_Shape sourceShape;
    bool hasSolid = false;
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    float scale = 1.0f;
    bool mirrorX = false;
    bool mirrorZ = false;
};

enum class InteractionMode {
    Idle,
    PlaceVent,
    PlaceRunner,
    PlaceGate,
    PlaceEjector,
    RemoveVent,
    RemoveRunner,
    RemoveGate,
    RemoveSprue,
    RemoveEjector,
    EditVent,
    EditRunner,
    EditGate,
    EditEjector,
    EditSprue,
    AlignFace,
    AlignMidplane,
};

// The preview slot of a feature placement mode (vent, runner, gate, ejector); -1 for other modes.
inline int PlacementSlot(InteractionMode m) {
    switch (m) {
        case InteractionMode::PlaceVent:
            return 0;
        case InteractionMode::PlaceRunner:
            return 1;
        case InteractionMode::PlaceGate:
            return 2;
        case InteractionMode::PlaceEjector:
            return 3;
        default:
            return -1;
    }
}
