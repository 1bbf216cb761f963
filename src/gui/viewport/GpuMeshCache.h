#pragma once
// The GPU meshes of the scene's objects, kept by the viewport so the document holds no GL names:
// keyed by the object's id and by the mesh it shows (its own mesh buffer, or its generated
// result), built on first use, released once the object has left the scene. An undo that brings
// an object back builds its mesh again from the shared buffer.
// Every call that builds or releases needs the GL context current.
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "records/MeshData.h"
#include "records/ModelObject.h"

struct SceneDocument;

class GpuMeshCache {
public:
    // The object's GPU mesh, uploaded now when the cache has none for what the object shows.
    // The object needs its id (the document gives every object one).
    const GpuMesh& MeshOf(const ModelObject& object);
    // A display mesh already built for what `object` shows (an import's crease split), so its
    // first use need not split it again.
    void Keep(const ModelObject& object, const MeshData& displayMesh);
    // Releases the meshes of objects no longer in `scene`, and forgets their kept meshes.
    void Prune(const SceneDocument& scene);
    // Releases every mesh.
    void Release();

private:
    struct Cached {
        GpuMesh gpu;
        const void* source = nullptr;  // the mesh buffer or result the GPU mesh was built from
    };
    std::unordered_map<std::uint64_t, Cached> meshes_;
    // Display meshes handed over before their first use.
    std::unordered_map<std::uint64_t, std::pair<const void*, MeshData>> kept_;
};
