#pragma once
// STL reader (binary and ASCII). The format is chosen by size alone: a file is binary exactly
// when its size is 84 + 50 x the triangle count stored at byte 80.
#include <cstdint>
#include <string>
#include <vector>

#include "import/ImportOptions.h"
#include "import/MeshData.h"

class Progress;

// Map from a quantised vertex position to its vertex index, used to weld the corners of an
// STL's independent facets into a shared-vertex mesh. The table holds 8 bytes a slot (a hash tag
// and an entry number) and the keys are kept once per vertex beside it, so a map sized for the
// expected vertex count stays small; it doubles when it fills beyond half.
class WeldMap {
public:
    explicit WeldMap(std::size_t expectedVertices = 16);
    // Index of the vertex with this key, or the `next` index after storing the key when absent.
    std::uint32_t FindOrInsert(std::int64_t kx, std::int64_t ky, std::int64_t kz, std::uint32_t next, bool& inserted);
    // The same for a position, quantised by QuantiseWeldCoordinate. Corners met again with the very
    // same coordinates (most of them: each vertex of a closed mesh is a corner of about six
    // facets, written close together) are answered from a small cache of recent positions.
    std::uint32_t FindOrInsertPosition(float x, float y, float z, std::uint32_t next, bool& inserted);
    std::size_t Size() const { return entries.size(); }
    std::size_t Capacity() const { return slots.size(); }

private:
    struct Entry {
        std::int64_t kx, ky, kz;
        std::uint32_t index;
    };
    struct Recent {
        std::uint32_t x, y, z;  // the coordinates' bits
        std::uint32_t index;    // 0xFFFFFFFF: unused
    };
    static constexpr std::size_t kRecent = 8192;
    void Grow();
    std::vector<Recent> recent;
    Recent last[3] = {{0, 0, 0, 0xFFFFFFFFu}, {0, 0, 0, 0xFFFFFFFFu}, {0, 0, 0, 0xFFFFFFFFu}};  // previous facet
    int lastNext = 0;
    std::vector<std::uint64_t> slots;  // 0 empty, else (tag << 32) | (entry number + 1)
    std::vector<Entry> entries;
    std::size_t mask = 0;
    int shift = 0;
};

// Quantised weld coordinate: the nearest integer to coordinate / 0.00001 (32-bit division), kept
// whole in 64 bits so that coordinates far apart never share a key (taken to 32 bits, x = 0 and
// x = 42949.67 would weld together). A coordinate too large to round in 64 bits keys by its exact
// bits, in a range no rounded value reaches.
std::int64_t QuantiseWeldCoordinate(float coordinate);
// The hash of a weld key.
std::uint64_t WeldHash(std::int64_t kx, std::int64_t ky, std::int64_t kz);

// Returns the index of the welded vertex; a new vertex is appended to `mesh.positions` with its
// exact coordinates and widens the bounds.
std::uint32_t WeldVertex(WeldMap& map, MeshData& mesh, float x, float y, float z);

// Parses and welds the file into `mesh` without simplifying, scaling or sewing; returns the error
// text (empty on success). `progress` receives the share of the file read and can cancel.
std::string ParseStlFile(const std::string& path, MeshData& mesh, Progress* progress = nullptr);

// Parses, scales to millimetres, simplifies to the options' quality and sews.
ModelLoadResult ReadStlFile(const std::string& path, const ImportOptions& options, Progress* progress = nullptr);
