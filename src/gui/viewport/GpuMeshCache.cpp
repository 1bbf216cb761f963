/*
 * Decides when an object's mesh must go to the GPU again by comparing the address of what it shows
 * with the address its cached mesh was built from. MeshOf uploads on a mismatch, preferring a
 * display mesh left by Keep; Prune and Release free the GL objects.
 */
#include "viewport/GpuMeshCache.h"

#include <iterator>

#include "import/CreaseSplit.h"
#include "records/SceneDocument.h"
#include "viewport/GLHelpers.h"

namespace {
// What an object shows: its generated result while it shows one, else its own mesh.
const void* DisplaySource(const ModelObject& object) {
    // An object set to show its result but without a result mesh falls back to its own positions.
    if (object.showsResult && object.resultDisplay) return object.resultDisplay.get();
    return object.positions.BufferId();
}
}  // namespace

const GpuMesh& GpuMeshCache::MeshOf(const ModelObject& object) {
    const void* source = DisplaySource(object);
    Cached& cached = meshes_[object.id];
    if (cached.source == source && cached.gpu.Drawable()) return cached.gpu;
    DeleteMesh(cached.gpu);
    cached.source = source;
    if (!source) return cached.gpu;
    const auto kept = kept_.find(object.id);
    // A kept mesh counts only if the object still shows what it showed at Keep.
    if (kept != kept_.end() && kept->second.first == source) {
        UploadGpuMesh(kept->second.second, cached.gpu);
    } else if (object.showsResult && object.resultDisplay) {
        UploadGpuMesh(*object.resultDisplay, cached.gpu);
    } else if (!object.indices.empty()) {
        UploadGpuMesh(DisplayMeshFor(object.positions, object.indices), cached.gpu);
    }
    // Dropped after the upload has read it, and also when its source no longer matches.
    if (kept != kept_.end()) kept_.erase(kept);
    return cached.gpu;
}

void GpuMeshCache::Keep(const ModelObject& object, const MeshData& displayMesh) {
    kept_[object.id] = {DisplaySource(object), displayMesh};
}

void GpuMeshCache::Prune(const SceneDocument& scene) {
    std::unordered_map<std::uint64_t, bool> live;
    for (const auto* list : {&scene.halves, &scene.models})
        for (const ModelObject& object : *list) live[object.id] = true;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (live.count(it->first)) {
            ++it;
        } else {
            // The GL objects go before the entry, which holds their only names here.
            DeleteMesh(it->second.gpu);
            it = meshes_.erase(it);
        }
    }
    for (auto it = kept_.begin(); it != kept_.end();) it = live.count(it->first) ? std::next(it) : kept_.erase(it);
}

void GpuMeshCache::Release() {
    for (auto& [id, cached] : meshes_) DeleteMesh(cached.gpu);
    meshes_.clear();
}
