#pragma once
// List operations on the scene (selection, clipboard, deletion) without GL: the canvas adds
// the GPU side. A model's index in the list is its identity, so removing one renumbers the
// records that point at models by index.
#include <cstdint>
#include <functional>
#include <vector>

#include "records/ModelObject.h"
#include "geometry/ViewMath.h"

// Clipboard entries for the valid selected models in ascending index order; an index that is
// selected twice is copied twice. Positions are not copied.
std::vector<ClipboardEntry> CopyModels(const std::vector<ModelObject>& models, const std::vector<int>& selection);

// A new model from a clipboard entry, at the origin with the entry's rotation, scale and
// mirroring, sharing its mesh buffers.
ModelObject ModelFromClipboard(const ClipboardEntry& entry);

// The valid selected indices, without repeats, in descending order (removing one then never
// shifts an index still to be removed).
std::vector<int> DeletionOrder(const std::vector<int>& selection, size_t modelCount);

// Removes the selected models. `beforeErase(k)` runs for each index k, in descending order,
// while model k is still in the list (remove its dependants there). The
// selection is emptied. Returns the number of models removed.
size_t DeleteSelectedModels(std::vector<ModelObject>& models, std::vector<int>& selection,
                            const std::function<void(int)>& beforeErase);

// Before model k is erased: records attached to k are handed to `release` and removed, those
// attached to a later model move down by one. T needs an int `parentIndex`.
template <class T, class Release>
void RemoveDependantsOf(std::vector<T>& records, int k, Release&& release) {
    for (size_t i = records.size(); i-- > 0;) {
        if (records[i].parentIndex == k) {
            release(records[i]);
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (records[i].parentIndex > k) {
            --records[i].parentIndex;
        }
    }
}

// Click selection: with Ctrl a hit toggles, a miss changes nothing; without Ctrl a miss
// clears, a hit on an unselected model selects only it, a hit on a selected model keeps the
// whole selection (so it can be dragged together).
void ClickSelect(std::vector<int>& selection, int picked, bool ctrl);

std::vector<int> AllIndices(size_t count);

// World-space bounds of every vertex of the given objects (through their model matrices).
// False when there is no vertex.
bool SceneBounds(const std::vector<const std::vector<ModelObject>*>& lists, Vec3& boundsMin, Vec3& boundsMax);

// The marker sphere: rings i = 0..12 (polar angle i*pi/12) by columns j = 0..16 (azimuth
// j*2pi/16), interleaved position and unit normal; 1152 indices.
void BuildSphereMesh(float radius, std::vector<float>& vertexData, std::vector<std::uint32_t>& indices);
