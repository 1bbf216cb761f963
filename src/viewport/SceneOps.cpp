/*
 * Edits and measures plain lists of models, with no canvas or GL state. A selection is a list of
 * indices into the model list, in click order and possibly stale, so copying and deleting both
 * drop indices out of range. Copied entries own their data and become models again through
 * ModelFromClipboard. Deleting shifts the later indices, which is why the selection is emptied in
 * the same call.
 */
#include "viewport/SceneOps.h"

#include <algorithm>
#include <limits>

// Sorting a copy makes the entries follow model order and leaves the caller's click order alone. A
// field not listed here is lost on the way, so a new one must be added both here and in
// ModelFromClipboard.
std::vector<ClipboardEntry> CopyModels(const std::vector<ModelObject>& models, const std::vector<int>& selection) {
    std::vector<int> sorted = selection;
    std::sort(sorted.begin(), sorted.end());
    std::vector<ClipboardEntry> entries;
    for (int i : sorted) {
        if (i < 0 || static_cast<size_t>(i) >= models.size()) continue;
        const ModelObject& m = models[static_cast<size_t>(i)];
        ClipboardEntry e;
        e.positions = m.positions;
        e.indices = m.indices;
        e.path = m.path;
        e.sourceShape = m.sourceShape;
        e.hasSolid = m.hasSolid;
        e.yaw = m.yaw;
        e.pitch = m.pitch;
        e.roll = m.roll;
        e.scale = m.scale;
        e.mirrorX = m.mirrorX;
        e.mirrorZ = m.mirrorZ;
        entries.push_back(std::move(e));
    }
    return entries;
}

ModelObject ModelFromClipboard(const ClipboardEntry& e) {
    ModelObject m;
    m.positions = e.positions;
    m.indices = e.indices;
    m.path = e.path;
    m.sourceShape = e.sourceShape;
    m.hasSolid = e.hasSolid;
    m.yaw = e.yaw;
    m.pitch = e.pitch;
    m.roll = e.roll;
    m.scale = e.scale;
    m.mirrorX = e.mirrorX;
    m.mirrorZ = e.mirrorZ;
    return m;
}

// Highest index first, so each erase moves only models already dealt with. With 5 models, {2, 0,
// 2, 7} loses the 7, sorts to {2, 2, 0} and ends as {2, 0}; unique needs the sort because it drops
// only neighbouring duplicates.
std::vector<int> DeletionOrder(const std::vector<int>& selection, size_t modelCount) {
    std::vector<int> order;
    for (int i : selection)
        if (i >= 0 && static_cast<size_t>(i) < modelCount) order.push_back(i);
    std::sort(order.begin(), order.end(), std::greater<int>());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    return order;
}

size_t DeleteSelectedModels(std::vector<ModelObject>& models, std::vector<int>& selection,
                            const std::function<void(int)>& beforeErase) {
    const std::vector<int> order = DeletionOrder(selection, models.size());
    for (int k : order) {
        // The callback runs while index k still refers to the model about to go.
        if (beforeErase) beforeErase(k);
        models.erase(models.begin() + k);
    }
    selection.clear();
    return order.size();
}

// From {1, 3}: ctrl on 3 gives {1}, ctrl on 5 gives {1, 3, 5}, a plain click on 5 gives {5}. A
// plain click on 3 keeps both, and one on empty space (negative) clears the list.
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

// Returns false and leaves both outputs untouched when the lists hold no vertex; null lists are
// skipped.
bool SceneBounds(const std::vector<const std::vector<ModelObject>*>& lists, Vec3& boundsMin, Vec3& boundsMax) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Inverted infinities let the first vertex set both corners.
    Vec3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
    bool any = false;
    for (const auto* list : lists) {
        if (!list) continue;
        for (const ModelObject& o : *list) {
            const Mat4 m = ModelMatrix(o);
            for (size_t i = 0; i + 2 < o.positions.size(); i += 3) {
                // Transforming every vertex, not just the corners of a local box, keeps the bounds
                // tight for rotated parts.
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
