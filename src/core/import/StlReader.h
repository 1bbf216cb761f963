#pragma once
// STL reader (binary and ASCII). The format is chosen by size alone: a file is binary exactly
// when its size is 84 + 50 x the triangle count stored at byte 80.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "records/ImportOptions.h"
#include "records/MeshData.h"
#include "settings/Error.h"

class Progress;

// Zeroed memory taken straight from the system for the weld tables, in 2 MB pages where the
// system offers them: a table of many megabytes then costs a handful of page faults and no pass
// to clear it, and its random look-ups stay within the address cache.
class ZeroedMemory {
public:
    ZeroedMemory() = default;
    explicit ZeroedMemory(std::size_t bytes);
    ZeroedMemory(ZeroedMemory&& other) noexcept;
    ZeroedMemory& operator=(ZeroedMemory&& other) noexcept;
    ZeroedMemory(const ZeroedMemory&) = delete;
    ZeroedMemory& operator=(const ZeroedMemory&) = delete;
    ~ZeroedMemory();
    void* Data() const { return data; }

private:
    void Release();
    void* data = nullptr;
    void* mapping = nullptr;
    std::size_t mappingBytes = 0;
};

// Map from a quantised vertex position to its vertex index, used to weld the corners of an
// STL's independent facets into a shared-vertex mesh. Keys are held in open-addressed tables with
// linear probing, key and index side by side in the slot so that a look-up touches one cache line:
// keys whose three parts fit in 32 bits (every coordinate within about 21 m) take 16 bytes a slot,
// the rest a table of their own with 64-bit parts. A table is kept at most half full and doubles
// beyond that. Corners met again with the very same coordinates (most of them: each vertex of a
// closed mesh is a corner of about six facets, usually written close together) are answered
// from a small cache of recent positions before any key is computed.
class WeldMap {
public:
    explicit WeldMap(std::size_t expectedVertices = 16);
    // Index of the vertex with this key, or the `next` index after storing the key when absent.
    std::uint32_t FindOrInsert(std::int64_t kx, std::int64_t ky, std::int64_t kz, std::uint32_t next, bool& inserted);
    // The same for a position, quantised by QuantiseWeldCoordinate.
    std::uint32_t FindOrInsertPosition(float x, float y, float z, std::uint32_t next, bool& inserted);
    std::size_t Size() const { return narrow.count + wide.count; }
    std::size_t Capacity() const { return narrow.capacity + wide.capacity; }

    // The batched form of the binary reader. Look-up first asks the cache of recent positions;
    // a corner it cannot answer gets its key and hash and has its slot fetched into the processor
    // cache, to be found or stored by Resolve, in file order, a little later.
    struct Corner {
        std::uint32_t bits[3];  // the coordinates' bits
        std::uint32_t index;    // the answer of the recent cache; kUnresolved: none
        std::int64_t k[3];
        std::uint64_t hash;
        bool wide;
    };
    static constexpr std::uint32_t kUnresolved = 0xFFFFFFFFu;
    void Look(const float* p, Corner& corner) const;
    std::uint32_t Resolve(Corner& corner, std::uint32_t next, bool& inserted);

private:
    template <typename Part>
    struct Table {
        struct Slot {
            Part k[3];
            std::uint32_t index;  // vertex index + 1; 0: empty
        };
        ZeroedMemory memory;
        std::size_t capacity = 0;
        std::size_t firstCapacity = 16;  // allocated on the first key
        std::size_t count = 0;
        std::size_t mask = 0;
        int shift = 64;

        Slot* Slots() const { return static_cast<Slot*>(memory.Data()); }
        void Allocate(std::size_t cap);
        void Grow();
        std::uint32_t FindOrInsert(const Part* k, std::uint64_t hash, std::uint32_t next, bool& inserted);
    };
    struct Recent {
        std::uint32_t bits[3];
        std::uint32_t index;  // vertex index + 1; 0: unused
    };
    static constexpr int kRecentBits = 13;
    static void Prepare(Corner& corner);
    std::uint32_t FindOrInsert(const Corner& corner, std::uint32_t next, bool& inserted);
    Recent* RecentSlot(const std::uint32_t* bits) const;

    Table<std::int32_t> narrow;
    Table<std::int64_t> wide;
    ZeroedMemory recent;
};

// Quantised weld coordinate: the nearest integer to coordinate / 0.00001 (32-bit division), kept
// whole in 64 bits so that coordinates far apart never share a key (taken to 32 bits, x = 0 and
// x = 42949.67 would weld together). A coordinate too large to round in 64 bits keys by its exact
// bits, in a range no rounded value reaches. -0 and +0 share the key 0.
std::int64_t QuantiseWeldCoordinate(float coordinate);

// Returns the index of the welded vertex; a new vertex is appended to `mesh.positions` with its
// exact coordinates and widens the bounds.
std::uint32_t WeldVertex(WeldMap& map, MeshData& mesh, float x, float y, float z);

// Parses and welds the file into `mesh` without simplifying, scaling or sewing; fails with the
// format's message. `progress` receives the share of the file read and can cancel. A text
// STL is read a chunk at a time (memory follows the mesh, not the file), and a file whose start
// is plainly not text STL is refused from its first bytes as one without triangles.
Status ParseStlFile(const std::string& path, MeshData& mesh, Progress* progress = nullptr);
// The same with text read in chunks of the given size.
Status ParseStlFileInChunks(const std::string& path, MeshData& mesh, Progress* progress, std::size_t textChunkBytes);

// Parses, scales to millimetres, simplifies to the options' quality and sews.
ModelLoadResult ReadStlFile(const std::string& path, const ImportOptions& options, Progress* progress = nullptr);
