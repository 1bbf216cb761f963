/*
 * Works on plain lists of models and selected indices, and builds a sphere mesh. Copying turns
 * selected models into clipboard entries and pasting turns an entry back into a model. Deletion
 * settles a descending index order first, then lets the caller handle dependants before each erase
 * shifts the later indices. Nothing is kept between calls; selections and models belong to the
 * caller.
 */
#include "scene/SceneOps.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::vector<ClipboardEntry> CopyModels(const std::vector<ModelObject>& models, const std::vector<int>& selection) {
    std::vector<int> sorted = selection;
    // Sorting a copy leaves the caller's selection order alone: with 3 selected before 1, model 1
    // is still copied first.
    std::sort(sorted.begin(), sorted.end());
    std::vector<ClipboardEntry> entries;
    for (int i : sorted) {
        if (i < 0 || static_cast<size_t>(i) >= models.size()) continue;
        const ModelObject& m = models[static_cast<size_t>(i)];
        ClipboardEntry e;
        e.positions = m.positions;
        e.indices = m.indices;
        e.path = m.path;
        e.meshUnit = m.meshUnit;
        e.meshQuality = m.meshQuality;
        e.trianglesRead = m.trianglesRead;
        e.sourceShape = m.sourceShape;
        e.hasSolid = m.hasSolid;
        e.placement = m.placement;
        e.placement.posX = e.placement.posY = e.placement.posZ = 0.0f;  // a paste lands at the origin
        entries.push_back(std::move(e));
    }
    return entries;
}

ModelObject ModelFromClipboard(const ClipboardEntry& e) {
    ModelObject m;
    m.positions = e.positions;
    m.indices = e.indices;
    m.path = e.path;
    m.meshUnit = e.meshUnit;
    m.meshQuality = e.meshQuality;
    m.trianglesRead = e.trianglesRead;
    m.sourceShape = e.sourceShape;
    m.hasSolid = e.hasSolid;
    m.placement = e.placement;
    return m;
}

std::vector<int> DeletionOrder(const std::vector<int>& selection, size_t modelCount) {
    std::vector<int> order;
    for (int i : selection)
        if (i >= 0 && static_cast<size_t>(i) < modelCount) order.push_back(i);
    std::sort(order.begin(), order.end(), std::greater<int>());
    // std::unique drops only adjacent repeats, so it has to follow the sort. With 4 models, {2, 0,
    // 2, 9} loses 9, becomes {2, 2, 0} and ends as {2, 0}.
    order.erase(std::unique(order.begin(), order.end()), order.end());
    return order;
}

size_t DeleteSelectedModels(std::vector<ModelObject>& models, std::vector<int>& selection,
                            const std::function<void(int)>& beforeErase) {
    const std::vector<int> order = DeletionOrder(selection, models.size());
    for (int k : order) {
        // The callback has to come before the erase, because RemoveDependantsOf compares parent
        // indices with a numbering that still includes k. An empty function is skipped.
        if (beforeErase) beforeErase(k);
        models.erase(models.begin() + k);
    }
    selection.clear();
    return order.size();
}

// A negative `picked` is a miss. Ctrl appends, so the selection is in click order, not index
// order.
void ClickSelect(std::vector<int>& selection, int picked, bool ctrl) {
    const auto found = std::find(selection.begin(), selection.end(), picked);
    if (ctrl) {
        if (picked < 0) return;
        if (found != selection.end())
            selection.erase(found);
        else
            selection.push_back(picked);
        return;
    }
    if (picked < 0)
        selection.clear();
    else if (found == selection.end())
        selection.assign(1, picked);
}

std::vector<int> AllIndices(size_t count) {
    std::vector<int> all(count);
    for (size_t i = 0; i < count; ++i) all[i] = static_cast<int>(i);
    return all;
}

bool SceneBounds(const std::vector<const std::vector<ModelObject>*>& lists, Vec3& boundsMin, Vec3& boundsMax) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Inverted infinite bounds let the first vertex set both corners without a special case. On a
    // false return the caller's bounds stay untouched.
    Vec3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
    bool any = false;
    for (const auto* list : lists) {
        if (!list) continue;
        for (const ModelObject& o : *list) {
            const Mat4 m = PlacementMatrix(SolidPlacement(o));
            // Testing i + 2 skips an incomplete triple at the end and cannot wrap around on an
            // empty list.
            for (size_t i = 0; i + 2 < o.positions.size(); i += 3) {
                const Vec3 p = TransformPoint(m, {o.positions[i], o.positions[i + 1], o.positions[i + 2]});
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                any = true;
            }
        }
    }
    if (!any) return false;
    boundsMin = lo;
    boundsMax = hi;
    return true;
}

void BuildSphereMesh(float radius, std::vector<float>& vertexData, std::vector<std::uint32_t>& indices) {
    constexpr int kRings = 12, kColumns = 16;
    constexpr float kPi = 3.14159265358979f;
    vertexData.clear();
    indices.clear();
    vertexData.reserve((kRings + 1) * (kColumns + 1) * 6);
    for (int i = 0; i <= kRings; ++i) {
        const float phi = static_cast<float>(i) * kPi / kRings;
        // Column 16 repeats the positions of column 0, up to rounding, so the index step below
        // needs no wrap-around at the seam; this gives 13 * 17 = 221 vertices.
        for (int j = 0; j <= kColumns; ++j) {
            const float theta = static_cast<float>(j) * 2.0f * kPi / kColumns;
            const Vec3 n{std::cos(theta) * std::sin(phi), std::cos(phi), std::sin(theta) * std::sin(phi)};
            const Vec3 p = n * radius;
            vertexData.insert(vertexData.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
    }
    indices.reserve(kRings * kColumns * 6);
    for (int i = 0; i < kRings; ++i) {
        for (int j = 0; j < kColumns; ++j) {
            // A ring holds 17 vertices, so b lies one ring below a: i = 1, j = 2 gives a = 19, b =
            // 36 and the triangles 19, 36, 20 and 36, 37, 20.
            const auto a = static_cast<std::uint32_t>(i * (kColumns + 1) + j);
            const std::uint32_t b = a + kColumns + 1;
            indices.insert(indices.end(), {a, b, a + 1, b, b + 1, a + 1});
        }
    }
}
