/*
 * Reduces a triangle mesh towards a wanted triangle count by merging vertices that share a grid
 * cell. SimplifyMesh measures the bounds once, then lets ResolutionSearch propose a grid, has
 * ClusterMesh try it and reports the resulting count back to narrow the range. The closest pass
 * wins, so the target is approached rather than guaranteed. The quality functions supply that
 * target, with 0 meaning no reduction.
 */
#include "import/Simplify.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

// The inverted infinities let the first number set both ends, and they remain for an empty list.
// NaN fails both comparisons and is passed over.
MeshBounds ComputeBounds(const std::vector<float>& positions) {
    MeshBounds b;
    for (int k = 0; k < 3; ++k) {
        b.min[k] = std::numeric_limits<float>::infinity();
        b.max[k] = -std::numeric_limits<float>::infinity();
    }
    const std::size_t n = positions.size() / 3;
    for (std::size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            const float c = positions[3 * i + k];
            if (c < b.min[k]) b.min[k] = c;
            if (c > b.max[k]) b.max[k] = c;
        }
    }
    return b;
}

namespace {

// Sums are kept in double so that adding many float coordinates loses little precision before the
// division by count.
struct Cluster {
    std::uint32_t outputIndex;
    std::uint32_t count;
    double sum[3];
};

// Open-addressing map from a packed cell key to a cluster number.
class CellMap {
public:
    // The capacity is a power of two, so `& mask` can stand in for a modulo, and at least twice
    // the expected keys: 100 expected gives 256 slots.
    explicit CellMap(std::size_t expected) {
        std::size_t cap = 16;
        while (cap < expected * 2) cap <<= 1;
        keys.assign(cap, kEmpty);
        values.resize(cap);
        mask = cap - 1;
    }
    // Returns the slot's value pointer and whether the key was inserted.
    std::uint32_t* FindOrInsert(std::uint64_t key, bool& inserted) {
        // Keeping at least half the slots empty guarantees that the probing below ends. Growing
        // moves the values, so a returned pointer must be used before the next call.
        if ((size + 1) * 2 > keys.size()) Grow();
        std::size_t slot = Slot(key);
        while (true) {
            if (keys[slot] == kEmpty) {
                keys[slot] = key;
                ++size;
                inserted = true;
                return &values[slot];
            }
            if (keys[slot] == key) {
                inserted = false;
                return &values[slot];
            }
            slot = (slot + 1) & mask;
        }
    }

private:
    // Keys use at most 63 bits, so all ones never occurs as a key.
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);
    // The low 20 bits of the product depend only on the low 20 bits of the key, which come from z
    // alone. Without the shift, cells differing only in x or y would share a slot in smaller
    // tables.
    std::size_t Slot(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    }
    // A key's slot depends on the mask, so every key is placed anew. The old keys are distinct, so
    // looking for an empty slot is enough.
    void Grow() {
        std::vector<std::uint64_t> oldKeys = std::move(keys);
        std::vector<std::uint32_t> oldValues = std::move(values);
        keys.assign(oldKeys.size() * 2, kEmpty);
        values.assign(oldKeys.size() * 2, 0);
        mask = keys.size() - 1;
        for (std::size_t i = 0; i < oldKeys.size(); ++i) {
            if (oldKeys[i] == kEmpty) continue;
            std::size_t slot = Slot(oldKeys[i]);
            while (keys[slot] != kEmpty) slot = (slot + 1) & mask;
            keys[slot] = oldKeys[i];
            values[slot] = oldValues[i];
        }
    }
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> values;
    std::size_t mask = 0;
    std::size_t size = 0;
};

// With minimum 0, cell size 2.5 and resolution 4, coordinate 6 falls into cell 2. Coordinate 10,
// the maximum, computes as 4 and is held to cell 3.
std::uint64_t CellCoordinate(float coordinate, float minimum, float cellSize, int resolution) {
    const float f = std::floor((coordinate - minimum) / cellSize);
    // NaN and negative values fall into the first cell, everything beyond into the last.
    if (!(f >= 0.0f)) return 0;
    // Compared as floats before the cast, since converting a float too large for the integer type
    // is undefined.
    if (f >= static_cast<float>(resolution - 1)) return static_cast<std::uint64_t>(resolution - 1);
    return static_cast<std::uint64_t>(f);
}

}  // namespace

std::size_t ClusterMesh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                        const MeshBounds& bounds, int resolution, std::vector<float>& outPositions,
                        std::vector<std::uint32_t>& outIndices) {
    // The outputs are emptied before the inputs are read, so they must not be the same vectors.
    outPositions.clear();
    outIndices.clear();
    if (resolution <= 0) return 0;

    const float r = static_cast<float>(resolution);
    float cell[3];
    // The lower limit on the extent avoids dividing by zero for a mesh that is flat along an axis.
    for (int k = 0; k < 3; ++k) cell[k] = std::max(0.00000001f, bounds.max[k] - bounds.min[k]) / r;

    const std::size_t vertexCount = positions.size() / 3;
    CellMap map(vertexCount);
    std::vector<Cluster> clusters;
    std::vector<std::uint32_t> remap(vertexCount);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const float* p = &positions[3 * i];
        const std::uint64_t cx = CellCoordinate(p[0], bounds.min[0], cell[0], resolution);
        const std::uint64_t cy = CellCoordinate(p[1], bounds.min[1], cell[1], resolution);
        const std::uint64_t cz = CellCoordinate(p[2], bounds.min[2], cell[2], resolution);
        // Each coordinate gets 21 bits, so the resolution must not exceed 2^21; beyond that,
        // different cells could share a key.
        const std::uint64_t key = (cx << 42) | (cy << 21) | cz;
        bool inserted = false;
        std::uint32_t* value = map.FindOrInsert(key, inserted);
        if (inserted) {
            *value = static_cast<std::uint32_t>(clusters.size());
            const auto outputIndex = static_cast<std::uint32_t>(outPositions.size() / 3);
            clusters.push_back({outputIndex, 1, {p[0], p[1], p[2]}});
            // The first vertex only reserves the place; the cluster's mean overwrites it after the
            // loop.
            outPositions.insert(outPositions.end(), p, p + 3);
        } else {
            Cluster& c = clusters[*value];
            ++c.count;
            c.sum[0] += p[0];
            c.sum[1] += p[1];
            c.sum[2] += p[2];
        }
        remap[i] = clusters[*value].outputIndex;
    }
    for (const Cluster& c : clusters) {
        const double inv = 1.0 / c.count;
        for (int k = 0; k < 3; ++k) outPositions[3 * c.outputIndex + k] = static_cast<float>(c.sum[k] * inv);
    }

    const std::size_t indexCount = indices.size() - indices.size() % 3;
    for (std::size_t t = 0; t < indexCount; t += 3) {
        // Tested before remap is read, which has one entry per input vertex.
        if (indices[t] >= vertexCount || indices[t + 1] >= vertexCount || indices[t + 2] >= vertexCount) continue;
        const std::uint32_t a = remap[indices[t]], b = remap[indices[t + 1]], c = remap[indices[t + 2]];
        // Corners merged into one cell leave no triangle, and this is where the count drops. Their
        // vertices stay in outPositions even if no remaining triangle uses them.
        if (a == b || b == c || a == c) continue;
        outIndices.push_back(a);
        outIndices.push_back(b);
        outIndices.push_back(c);
    }
    return outIndices.size() / 3;
}

// The cube root makes the cells about as many as the vertices at most: 50000 vertices give 36,
// unless kMaxResolution is lower.
int ResolutionSearch::UpperResolution(std::size_t vertexCount) {
    const double root = std::max(2.0, std::cbrt(static_cast<double>(vertexCount)));
    return static_cast<int>(std::min(root, static_cast<double>(kMaxResolution)));
}

ResolutionSearch::ResolutionSearch(std::size_t vertexCount) : lo(2), hi(UpperResolution(vertexCount)) {}

bool ResolutionSearch::Finished() const { return hit || lo > hi || passes >= kMaxPasses; }

// Call once after each pass, before asking for the next resolution: Next() must still return the
// one just tried. The narrowing assumes finer grids leave more triangles, which need not hold at
// every step, so the caller tracks the best pass itself.
void ResolutionSearch::Report(std::size_t triangles, std::size_t target) {
    const int mid = Next();
    ++passes;
    if (triangles == target) {
        hit = true;
    } else if (triangles > target) {
        if (mid == 0)
            hit = true;
        else
            hi = mid - 1;
    } else {
        lo = mid + 1;
    }
}

void SimplifyMesh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                  std::size_t targetTriangles, std::vector<float>& outPositions,
                  std::vector<std::uint32_t>& outIndices) {
    // These meshes are copied unchanged, including any degenerate triangles.
    if (targetTriangles == 0 || indices.size() / 3 <= targetTriangles) {
        outPositions = positions;
        outIndices = indices;
        return;
    }
    if (positions.empty() || indices.empty()) {
        outPositions.clear();
        outIndices.clear();
        return;
    }

    const MeshBounds bounds = ComputeBounds(positions);
    ResolutionSearch search(positions.size() / 3);
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    bool haveBest = false;
    std::vector<float> passPositions, bestPositions;
    std::vector<std::uint32_t> passIndices, bestIndices;
    while (!search.Finished()) {
        const std::size_t n = ClusterMesh(positions, indices, bounds, search.Next(), passPositions, passIndices);
        // Signed, because a pass may fall short: 9400 against 10000 gives -600, where an unsigned
        // difference would wrap.
        const std::int64_t d = static_cast<std::int64_t>(n) - static_cast<std::int64_t>(targetTriangles);
        if (!haveBest || std::llabs(d) < std::llabs(best)) {
            best = d;
            haveBest = true;
            // Swapping avoids a copy and hands the old buffers to the next pass, which clears them
            // before use.
            bestPositions.swap(passPositions);
            bestIndices.swap(passIndices);
        }
        search.Report(n, targetTriangles);
    }
    if (haveBest) {
        outPositions = std::move(bestPositions);
        outIndices = std::move(bestIndices);
    } else {
        // Reached only when the search allowed no pass at all.
        outPositions = positions;
        outIndices = indices;
    }
}

// Passes the enumerator's number on, so the enum's values must agree with the cases below.
std::size_t TargetTrianglesForQuality(MeshImportQuality quality) {
    return TargetTrianglesForQuality(static_cast<int>(quality));
}

std::size_t TargetTrianglesForQuality(int meshQuality) {
    switch (meshQuality) {
        case 0:
            return 0;
        case 1:
            return 2000;
        case 3:
            return 50000;
        // Covers 2 and any number not listed, so an unknown setting still gets a reduction.
        default:
            return 10000;
    }
}
