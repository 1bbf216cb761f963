#include "import/StlReader.h"

#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "settings/Progress.h"
#include "import/MeshImport.h"
#include "import/ModelLoader.h"
#include "import/TextNumbers.h"

namespace {
const char* const kCannotOpen = "STL: cannot open file.";
const char* const kNoTriangles = "STL: no triangles found.";
}  // namespace

std::int64_t QuantiseWeldCoordinate(float coordinate) {
    const float q = coordinate / 0.00001f;
    // Rounded half away from zero, as llroundf does: the sum is exact in double precision for
    // every float below 2^52, and larger floats are whole numbers that it leaves as they are.
    if (std::fabs(q) < 4.0e18f) return static_cast<std::int64_t>(static_cast<double>(q) + std::copysign(0.5, q));
    return std::numeric_limits<std::int64_t>::min() +
           static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(coordinate));
}

std::uint64_t WeldHash(std::int64_t kx, std::int64_t ky, std::int64_t kz) {
    return (static_cast<std::uint64_t>(kx) * 73856093ull) ^ (static_cast<std::uint64_t>(ky) * 19349663ull) ^
           (static_cast<std::uint64_t>(kz) * 83492791ull);
}

namespace {

// The key's hash spread over 64 bits: the top bits pick the slot, the low 32 are the slot's tag.
std::uint64_t MixedWeldHash(std::int64_t kx, std::int64_t ky, std::int64_t kz) {
    return WeldHash(kx, ky, kz) * 0x9E3779B97F4A7C15ull;
}

}  // namespace

WeldMap::WeldMap(std::size_t expectedVertices) {
    std::size_t cap = 16;
    shift = 60;
    // Keep the table at most half full.
    while (cap < expectedVertices * 2) {
        cap <<= 1;
        --shift;
    }
    slots.assign(cap, 0);
    entries.reserve(expectedVertices);
    mask = cap - 1;
    recent.assign(kRecent, Recent{0, 0, 0, 0xFFFFFFFFu});
}

std::uint32_t WeldMap::FindOrInsertPosition(float x, float y, float z, std::uint32_t next, bool& inserted) {
    const std::uint32_t bx = std::bit_cast<std::uint32_t>(x), by = std::bit_cast<std::uint32_t>(y),
                        bz = std::bit_cast<std::uint32_t>(z);
    // Neighbouring facets usually follow one another in the file and share corners.
    for (const Recent& l : last)
        if (l.index != 0xFFFFFFFFu && l.x == bx && l.y == by && l.z == bz) {
            inserted = false;
            last[lastNext] = l;
            lastNext = lastNext == 2 ? 0 : lastNext + 1;
            return l.index;
        }
    const std::uint64_t h =
        ((std::uint64_t(bx) * 0x9E3779B1u) ^ (std::uint64_t(by) * 0x85EBCA77u) ^ (std::uint64_t(bz) * 0xC2B2AE3Du)) *
        0x9E3779B97F4A7C15ull;
    Recent& r = recent[static_cast<std::size_t>(h >> 51)];  // 13 bits: kRecent entries
    if (!(r.index != 0xFFFFFFFFu && r.x == bx && r.y == by && r.z == bz)) {
        const std::uint32_t index = FindOrInsert(QuantiseWeldCoordinate(x), QuantiseWeldCoordinate(y),
                                                 QuantiseWeldCoordinate(z), next, inserted);
        r = Recent{bx, by, bz, index};
    } else {
        inserted = false;
    }
    last[lastNext] = r;
    lastNext = lastNext == 2 ? 0 : lastNext + 1;
    return r.index;
}

void WeldMap::Grow() {
    slots.assign(slots.size() * 2, 0);
    mask = slots.size() - 1;
    --shift;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const Entry& entry = entries[e];
        const std::uint64_t mixed = MixedWeldHash(entry.kx, entry.ky, entry.kz);
        std::size_t i = static_cast<std::size_t>(mixed >> shift);
        while (slots[i] != 0) i = (i + 1) & mask;
        slots[i] = (mixed << 32) | (e + 1);
    }
}

std::uint32_t WeldMap::FindOrInsert(std::int64_t kx, std::int64_t ky, std::int64_t kz, std::uint32_t next,
                                    bool& inserted) {
    if ((entries.size() + 1) * 2 > slots.size()) Grow();
    const std::uint64_t mixed = MixedWeldHash(kx, ky, kz);
    const std::uint64_t tag = mixed << 32;
    std::size_t i = static_cast<std::size_t>(mixed >> shift);
    while (true) {
        const std::uint64_t slot = slots[i];
        if (slot == 0) {
            entries.push_back(Entry{kx, ky, kz, next});
            slots[i] = tag | entries.size();
            inserted = true;
            return next;
        }
        if ((slot & 0xFFFFFFFF00000000ull) == tag) {
            const Entry& e = entries[(slot & 0xFFFFFFFFull) - 1];
            if (e.kx == kx && e.ky == ky && e.kz == kz) {
                inserted = false;
                return e.index;
            }
        }
        i = (i + 1) & mask;
    }
}

std::uint32_t WeldVertex(WeldMap& map, MeshData& mesh, float x, float y, float z) {
    const auto next = static_cast<std::uint32_t>(mesh.positions.size() / 3);
    bool inserted = false;
    const std::uint32_t index = map.FindOrInsertPosition(x, y, z, next, inserted);
    if (inserted) {
        mesh.positions.push_back(x);
        mesh.positions.push_back(y);
        mesh.positions.push_back(z);
        const float p[3] = {x, y, z};
        for (int k = 0; k < 3; ++k) {
            if (p[k] < mesh.boundsMin[k]) mesh.boundsMin[k] = p[k];
            if (p[k] > mesh.boundsMax[k]) mesh.boundsMax[k] = p[k];
        }
    }
    return index;
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::uint32_t ReadLe32(const unsigned char* p) {
    std::uint32_t v =
        std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
    return v;
}

float ReadLeFloat(const unsigned char* p) {
    if constexpr (std::endian::native == std::endian::little) {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    } else {
        return std::bit_cast<float>(ReadLe32(p));
    }
}

// Welds one facet's corners and appends the triangle when they are three different vertices.
// A facet with a corner that is not a finite number is dropped before it touches the mesh.
void AddFacet(WeldMap& map, MeshData& mesh, const float* v) {
    for (int k = 0; k < 9; ++k)
        if (!std::isfinite(v[k])) return;
    const std::uint32_t a = WeldVertex(map, mesh, v[0], v[1], v[2]);
    const std::uint32_t b = WeldVertex(map, mesh, v[3], v[4], v[5]);
    const std::uint32_t c = WeldVertex(map, mesh, v[6], v[7], v[8]);
    if (a == b || b == c || a == c) return;
    mesh.indices.push_back(a);
    mesh.indices.push_back(b);
    mesh.indices.push_back(c);
}

std::string ParseBinary(std::FILE* file, std::uint64_t size, MeshData& mesh, Progress* progress) {
    unsigned char header[84];
    if (std::fread(header, 1, 84, file) != 84) return "STL: failed to read triangle count.";
    const std::uint64_t n = ReadLe32(header + 80);
    // Nothing is sized from the count before the file is known to hold that many records: a
    // header claiming four billion triangles must not reserve hundreds of gigabytes.
    if (84 + 50 * n != size) return "STL: unexpected end of file.";
    mesh.positions.reserve(static_cast<std::size_t>(n * 3 / 2 * 3));
    mesh.indices.reserve(static_cast<std::size_t>(n * 3));
    // A closed mesh has about half as many vertices as triangles; the map grows beyond that for
    // open meshes and unconnected facets.
    WeldMap map(static_cast<std::size_t>(n / 2 + 16));

    // Records are read in blocks: one pass over the file, without holding all of it.
    constexpr std::size_t kBlock = 8192;
    std::vector<unsigned char> buffer(kBlock * 50);
    std::uint64_t done = 0;
    while (done < n) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, n - done));
        if (std::fread(buffer.data(), 50, want, file) != want) return "STL: unexpected end of file.";
        for (std::size_t r = 0; r < want; ++r) {
            const unsigned char* rec = buffer.data() + r * 50 + 12;  // skip the facet normal
            float v[9];
            for (int k = 0; k < 9; ++k) v[k] = ReadLeFloat(rec + 4 * k);
            AddFacet(map, mesh, v);
        }
        done += want;
        if (progress) {
            if (progress->Cancelled()) return kImportCancelledMessage;
            progress->Report(static_cast<double>(done) / static_cast<double>(n));
        }
    }
    return {};
}

std::string ParseAscii(std::FILE* file, std::uint64_t size, MeshData& mesh, Progress* progress) {
    std::string text(static_cast<std::size_t>(size), '\0');
    const std::size_t got = std::fread(text.data(), 1, text.size(), file);
    text.resize(got);
    const char* p = text.data();
    const char* const end = p + text.size();
    WeldMap map(got / 256 + 16);
    float corners[9];
    int cornerCount = 0;
    std::size_t tokens = 0;
    while (true) {
        p = textnumbers::SkipSpace(p, end);
        if (p >= end) break;
        if (progress && (++tokens & 0xFFFF) == 0) {
            if (progress->Cancelled()) return kImportCancelledMessage;
            progress->Report(static_cast<double>(p - text.data()) / static_cast<double>(text.size()));
        }
        const char* tokenEnd = p;
        while (tokenEnd < end && !textnumbers::IsSpace(*tokenEnd)) ++tokenEnd;
        if (tokenEnd - p == 6 && std::memcmp(p, "vertex", 6) == 0) {
            p = tokenEnd;
            for (int k = 0; k < 3; ++k) {
                p = textnumbers::ReadFloat(p, end, corners[3 * cornerCount + k]);
                if (!p) return "STL (ascii): malformed vertex.";
            }
            if (++cornerCount == 3) {
                AddFacet(map, mesh, corners);
                cornerCount = 0;
            }
        } else {
            p = tokenEnd;
        }
    }
    return {};
}

}  // namespace

std::string ParseStlFile(const std::string& path, MeshData& mesh, Progress* progress) {
    mesh = MeshData();
    // Only a regular file is read: opening a pipe or a device could wait forever for data.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return kCannotOpen;
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) return kCannotOpen;
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) return kCannotOpen;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size == 0) return "STL: empty file.";

    bool binary = false;
    std::uint64_t triangleCount = 0;
    if (size > 83) {
        unsigned char header[84];
        if (std::fread(header, 1, 84, file.get()) == 84) {
            triangleCount = ReadLe32(header + 80);
            binary = size == 84 + 50 * triangleCount;
        }
        std::rewind(file.get());
    }

    std::string error =
        binary ? ParseBinary(file.get(), size, mesh, progress) : ParseAscii(file.get(), size, mesh, progress);
    if (error.empty() && Cancelled(progress)) error = kImportCancelledMessage;
    if (error.empty() && (mesh.positions.empty() || mesh.indices.empty())) error = kNoTriangles;
    if (!error.empty()) mesh = MeshData();
    return error;
}

ModelLoadResult ReadStlFile(const std::string& path, const ImportOptions& options, Progress* progress) {
    return ReadMeshFile(path, options, progress, &ParseStlFile, kNoTriangles);
}
