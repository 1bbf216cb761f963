#pragma once
// Scene records shared by the viewport, the import pipeline and mould generation.
// No GL header here: GL names are plain 32-bit values, 0 meaning none. The scene's objects hold
// no GL names at all: the viewport keeps their GPU meshes in its own cache, keyed by object id.
#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geometry/ViewMath.h"
#include "records/ImportOptions.h"
#include "records/Placement.h"
#include "records/SharedArray.h"

struct GpuMesh {
    std::uint32_t vertexArray = 0;
    std::uint32_t vertexBuffer = 0;
    std::uint32_t indexBuffer = 0;
    std::int32_t indexCount = 0;

    bool Drawable() const { return vertexArray != 0 && indexCount != 0; }
};

struct MeshData;

struct ModelObject {
    // Stable identity given by the document when the object enters the scene; copies in the
    // undo history keep it, so the viewport can key its GPU meshes on it.
    std::uint64_t id = 0;
    std::string path;
    // The unit an STL or OBJ file's numbers were read in (the mesh is kept in millimetres); a
    // project stores it so that reopening reads the file at the same size. None for STEP.
    std::optional<MeshUnit> meshUnit;
    // STL and OBJ: the import quality the mesh was read at and the triangles the file held. The
    // mesh and its solid hold fewer when the import simplified them; generation says so.
    std::optional<MeshImportQuality> meshQuality;
    std::size_t trianglesRead = 0;
    TopoDS_Shape resultShape;
    bool hasResult = false;
    // The result's volume (mm³) as generation measured it, carried so that nothing computes it
    // again; negative when not known.
    double resultVolume = -1.0;
    TopoDS_Shape sourceShape;
    bool hasSolid = false;
    // The CPU mesh in model space, shared by every copy of the object (undo history, clipboard).
    SharedArray<float> positions;
    SharedArray<std::uint32_t> indices;
    SharedArray<std::int32_t> triangleNeighbours;
    bool neighboursBuilt = false;
    // Where the object sits in the scene (the identity for a half that shows a result).
    Placement placement;
    // A half that shows a generated result (already in world coordinates) is drawn at the
    // identity; the placement its source solid is cut and exported with is kept here, so a second
    // run cuts at the fixture's place again.
    bool showsResult = false;
    Placement sourcePlacement;
    // The crease-split display mesh of the generated result (world coordinates), shown while
    // `showsResult`; shared by the copies in the undo history.
    std::shared_ptr<const MeshData> resultDisplay;
    // A mould half: 0 for half A, 1 for half B (records/HalfSlots.h); -1 when not recorded.
    int halfSlot = -1;
};

// The placement the object's source solid is cut with: the kept one while a result is shown.
Placement SolidPlacement(const ModelObject& object);
// The object's placement as a matrix (PlacementMatrix of `placement`).
Mat4 ModelMatrix(const ModelObject& object);

struct ClipboardEntry {
    SharedArray<float> positions;
    SharedArray<std::uint32_t> indices;
    std::string path;
    std::optional<MeshUnit> meshUnit;
    std::optional<MeshImportQuality> meshQuality;
    std::size_t trianglesRead = 0;
    TopoDS_Shape sourceShape;
    bool hasSolid = false;
    // The copied object's rotation, scale and mirroring; the position is always zero, as a paste
    // puts the copy at the origin.
    Placement placement;
};
