#include "import/StlReader.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "settings/Progress.h"
#include "import/MeshImport.h"
#include "import/ModelLoader.h"
#include "import/TextChunks.h"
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

namespace {

// The hash of a weld key: the top bits pick the slot.
std::uint64_t WeldHash(std::int64_t kx, std::int64_t ky, std::int64_t kz) {
    std::uint64_t h = static_cast<std::uint64_t>(kx) * 0x9E3779B97F4A7C15ull +
                      static_cast<std::uint64_t>(ky) * 0xC2B2AE3D27D4EB4Full +
                      static_cast<std::uint64_t>(kz) * 0x165667B19E3779F9ull;
    h ^= h >> 32;
    return h * 0xD6E8FEB86659FD93ull;
}

bool FitsIn32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;

// Asks for large pages for the whole large pages within [p, p + bytes): far fewer page faults
// and address-cache misses when a big array is filled. Only advice; the contents are unchanged.
void AdviseLargePages(void* p, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kLargePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

}  // namespace

ZeroedMemory::ZeroedMemory(std::size_t bytes) {
    if (bytes >= kLargePage) {
        // A mapping of fresh pages is zeroed by the system; one large page of slack lets the
        // table start on a large-page boundary.
        const std::size_t length = bytes + kLargePage;
        void* m = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m != MAP_FAILED) {
            mapping = m;
            mappingBytes = length;
            const auto start = (reinterpret_cast<std::uintptr_t>(m) + kLargePage - 1) & ~(kLargePage - 1);
            data = reinterpret_cast<void*>(start);
            AdviseLargePages(data, (bytes + kLargePage - 1) & ~(kLargePage - 1));
            return;
        }
    }
    data = std::calloc(bytes, 1);
    if (!data) throw std::bad_alloc();
}

ZeroedMemory::ZeroedMemory(ZeroedMemory&& other) noexcept
    : data(std::exchange(other.data, nullptr)),
      mapping(std::exchange(other.mapping, nullptr)),
      mappingBytes(std::exchange(other.mappingBytes, 0)) {}

ZeroedMemory& ZeroedMemory::operator=(ZeroedMemory&& other) noexcept {
    if (this != &other) {
        Release();
        data = std::exchange(other.data, nullptr);
        mapping = std::exchange(other.mapping, nullptr);
        mappingBytes = std::exchange(other.mappingBytes, 0);
    }
    return *this;
}

ZeroedMemory::~ZeroedMemory() { Release(); }

void ZeroedMemory::Release() {
    if (mapping)
        munmap(mapping, mappingBytes);
    else
        std::free(data);
    data = mapping = nullptr;
    mappingBytes = 0;
}

template <typename Part>
void WeldMap::Table<Part>::Allocate(std::size_t cap) {
    memory = ZeroedMemory(cap * sizeof(Slot));
    capacity = cap;
    mask = cap - 1;
    shift = 64 - std::countr_zero(cap);
}

template <typename Part>
void WeldMap::Table<Part>::Grow() {
    ZeroedMemory old = std::move(memory);
    const Slot* const oldSlots = static_cast<const Slot*>(old.Data());
    const std::size_t oldCapacity = capacity;
    Allocate(oldCapacity == 0 ? firstCapacity : oldCapacity * 2);
    Slot* const table = Slots();
    for (std::size_t j = 0; j < oldCapacity; ++j) {
        const Slot& s = oldSlots[j];
        if (s.index == 0) continue;
        std::size_t i = static_cast<std::size_t>(WeldHash(s.k[0], s.k[1], s.k[2]) >> shift);
        while (table[i].index != 0) i = (i + 1) & mask;
        table[i] = s;
    }
}

template <typename Part>
std::uint32_t WeldMap::Table<Part>::FindOrInsert(const Part* k, std::uint64_t hash, std::uint32_t next,
                                                 bool& inserted) {
    if ((count + 1) * 2 > capacity) Grow();
    Slot* const table = Slots();
    std::size_t i = static_cast<std::size_t>(hash >> shift);
    while (true) {
        Slot& s = table[i];
        if (s.index == 0) {
            s.k[0] = k[0];
            s.k[1] = k[1];
            s.k[2] = k[2];
            s.index = next + 1;
            ++count;
            inserted = true;
            return next;
        }
        if (s.k[0] == k[0] && s.k[1] == k[1] && s.k[2] == k[2]) {
            inserted = false;
            return s.index - 1;
        }
        i = (i + 1) & mask;
    }
}

WeldMap::WeldMap(std::size_t expectedVertices) : recent(sizeof(Recent) << kRecentBits) {
    std::size_t cap = 16;
    // Keep the table at most half full.
    while (cap < expectedVertices * 2) cap <<= 1;
    narrow.Allocate(cap);
    // Keys beyond 32 bits are rare, but a mesh far from the origin has nothing else.
    wide.firstCapacity = cap;
}

WeldMap::Recent* WeldMap::RecentSlot(const std::uint32_t* bits) const {
    const std::uint64_t h = ((std::uint64_t(bits[0]) * 0x9E3779B1u) ^ (std::uint64_t(bits[1]) * 0x85EBCA77u) ^
                             (std::uint64_t(bits[2]) * 0xC2B2AE3Du)) *
                            0x9E3779B97F4A7C15ull;
    return static_cast<Recent*>(recent.Data()) + (h >> (64 - kRecentBits));
}

void WeldMap::Prepare(Corner& corner) {
    for (int k = 0; k < 3; ++k) corner.k[k] = QuantiseWeldCoordinate(std::bit_cast<float>(corner.bits[k]));
    corner.hash = WeldHash(corner.k[0], corner.k[1], corner.k[2]);
    corner.wide = !(FitsIn32(corner.k[0]) && FitsIn32(corner.k[1]) && FitsIn32(corner.k[2]));
}

void WeldMap::Look(const float* p, Corner& corner) const {
    for (int k = 0; k < 3; ++k) corner.bits[k] = std::bit_cast<std::uint32_t>(p[k]);
    const Recent* r = RecentSlot(corner.bits);
    if (r->index != 0 && r->bits[0] == corner.bits[0] && r->bits[1] == corner.bits[1] && r->bits[2] == corner.bits[2]) {
        corner.index = r->index - 1;
        return;
    }
    corner.index = kUnresolved;
    Prepare(corner);
    if (!corner.wide)
        __builtin_prefetch(narrow.Slots() + (corner.hash >> narrow.shift));
    else if (wide.capacity > 0)
        __builtin_prefetch(wide.Slots() + (corner.hash >> wide.shift));
}

std::uint32_t WeldMap::Resolve(Corner& corner, std::uint32_t next, bool& inserted) {
    if (corner.index != kUnresolved) {
        inserted = false;
        return corner.index;
    }
    const std::uint32_t index = FindOrInsert(corner, next, inserted);
    Recent* r = RecentSlot(corner.bits);
    *r = Recent{{corner.bits[0], corner.bits[1], corner.bits[2]}, index + 1};
    return index;
}

std::uint32_t WeldMap::FindOrInsert(const Corner& corner, std::uint32_t next, bool& inserted) {
    if (corner.wide) return wide.FindOrInsert(corner.k, corner.hash, next, inserted);
    const std::int32_t k[3] = {static_cast<std::int32_t>(corner.k[0]), static_cast<std::int32_t>(corner.k[1]),
                               static_cast<std::int32_t>(corner.k[2])};
    return narrow.FindOrInsert(k, corner.hash, next, inserted);
}

std::uint32_t WeldMap::FindOrInsert(std::int64_t kx, std::int64_t ky, std::int64_t kz, std::uint32_t next,
                                    bool& inserted) {
    Corner corner{};
    corner.k[0] = kx;
    corner.k[1] = ky;
    corner.k[2] = kz;
    corner.hash = WeldHash(kx, ky, kz);
    corner.wide = !(FitsIn32(kx) && FitsIn32(ky) && FitsIn32(kz));
    return FindOrInsert(corner, next, inserted);
}

std::uint32_t WeldMap::FindOrInsertPosition(float x, float y, float z, std::uint32_t next, bool& inserted) {
    const float p[3] = {x, y, z};
    Corner corner;
    Look(p, corner);
    return Resolve(corner, next, inserted);
}

namespace {

void AppendVertex(MeshData& mesh, const float* p) {
    mesh.positions.insert(mesh.positions.end(), p, p + 3);
    for (int k = 0; k < 3; ++k) {
        if (p[k] < mesh.boundsMin[k]) mesh.boundsMin[k] = p[k];
        if (p[k] > mesh.boundsMax[k]) mesh.boundsMax[k] = p[k];
    }
}

}  // namespace

std::uint32_t WeldVertex(WeldMap& map, MeshData& mesh, float x, float y, float z) {
    const auto next = static_cast<std::uint32_t>(mesh.positions.size() / 3);
    bool inserted = false;
    const std::uint32_t index = map.FindOrInsertPosition(x, y, z, next, inserted);
    if (inserted) {
        const float p[3] = {x, y, z};
        AppendVertex(mesh, p);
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

// A facet with a corner that is not a finite number is dropped before it touches the mesh.
bool AllFinite(const float* v) {
    bool finite = true;
    for (int k = 0; k < 9; ++k) finite &= (std::bit_cast<std::uint32_t>(v[k]) & 0x7F800000u) != 0x7F800000u;
    return finite;
}

void AddTriangle(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (a == b || b == c || a == c) return;
    const std::uint32_t t[3] = {a, b, c};
    mesh.indices.insert(mesh.indices.end(), t, t + 3);
}

// Welds one facet's corners and appends the triangle when they are three different vertices.
void AddFacet(WeldMap& map, MeshData& mesh, const float* v) {
    if (!AllFinite(v)) return;
    const std::uint32_t a = WeldVertex(map, mesh, v[0], v[1], v[2]);
    const std::uint32_t b = WeldVertex(map, mesh, v[3], v[4], v[5]);
    const std::uint32_t c = WeldVertex(map, mesh, v[6], v[7], v[8]);
    AddTriangle(mesh, a, b, c);
}

// Welds a run of binary records in two passes over a batch: the first reads the corners, answers
// those the cache of recent positions knows and asks for the slots of the others; the second
// finds or stores those in file order (the numbering of the vertices is their order of first
// use), by when most of their slots have arrived in the processor cache.
class BinaryWelder {
public:
    explicit BinaryWelder(std::uint64_t triangles)
        // A closed mesh has about half as many vertices as triangles; the map grows beyond that
        // for open meshes and unconnected facets.
        : map(static_cast<std::size_t>(triangles / 2 + 16)) {}

    void Add(const unsigned char* records, std::size_t count, MeshData& mesh) {
        for (std::size_t start = 0; start < count; start += kBatch) {
            const std::size_t n = std::min(kBatch, count - start);
            for (std::size_t f = 0; f < n; ++f) {
                const unsigned char* rec = records + (start + f) * 50 + 12;  // skip the facet normal
                float* v = coordinates + 9 * f;
                for (int k = 0; k < 9; ++k) v[k] = ReadLeFloat(rec + 4 * k);
                finite[f] = AllFinite(v);
                if (!finite[f]) continue;
                for (int c = 0; c < 3; ++c) map.Look(v + 3 * c, corners[3 * f + c]);
            }
            for (std::size_t f = 0; f < n; ++f) {
                if (!finite[f]) continue;
                std::uint32_t index[3];
                for (int c = 0; c < 3; ++c) {
                    const auto next = static_cast<std::uint32_t>(mesh.positions.size() / 3);
                    bool inserted = false;
                    index[c] = map.Resolve(corners[3 * f + c], next, inserted);
                    if (inserted) AppendVertex(mesh, coordinates + 9 * f + 3 * c);
                }
                AddTriangle(mesh, index[0], index[1], index[2]);
            }
        }
    }

private:
    static constexpr std::size_t kBatch = 256;
    WeldMap map;
    float coordinates[9 * kBatch];
    WeldMap::Corner corners[3 * kBatch];
    bool finite[kBatch];
};

std::string ParseBinary(std::FILE* file, std::uint64_t size, MeshData& mesh, Progress* progress) {
    unsigned char header[84];
    if (std::fread(header, 1, 84, file) != 84) return "STL: failed to read triangle count.";
    const std::uint64_t n = ReadLe32(header + 80);
    // Nothing is sized from the count before the file is known to hold that many records: a
    // header claiming four billion triangles must not reserve hundreds of gigabytes.
    if (84 + 50 * n != size) return "STL: unexpected end of file.";
    mesh.positions.reserve(static_cast<std::size_t>(n * 3 / 2 * 3));
    mesh.indices.reserve(static_cast<std::size_t>(n * 3));
    AdviseLargePages(mesh.positions.data(), mesh.positions.capacity() * sizeof(float));
    AdviseLargePages(mesh.indices.data(), mesh.indices.capacity() * sizeof(std::uint32_t));
    auto welder = std::make_unique<BinaryWelder>(n);

    // Records are read in blocks: one pass over the file, without holding all of it.
    constexpr std::size_t kBlock = 8192;
    std::vector<unsigned char> buffer(kBlock * 50);
    std::uint64_t done = 0;
    while (done < n) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, n - done));
        if (std::fread(buffer.data(), 50, want, file) != want) return "STL: unexpected end of file.";
        welder->Add(buffer.data(), want, mesh);
        done += want;
        if (progress) {
            if (progress->Cancelled()) return kImportCancelledMessage;
            progress->Report(static_cast<double>(done) / static_cast<double>(n));
        }
    }
    return {};
}

// A text STL is made of the words solid, facet and vertex among others; a start without any of
// them (or with a NUL byte) is not one, and the file is not read further.
// `whole`: the start is the whole file, so its last word is not cut.
bool LooksLikeTextStl(std::string_view start, bool whole) {
    if (!textchunks::LooksLikeText(start)) return false;
    const char* p = start.data();
    const char* const end = p + start.size();
    while (true) {
        p = textnumbers::SkipSpace(p, end);
        if (p >= end) return false;
        const char* tokenEnd = p;
        while (tokenEnd < end && !textnumbers::IsSpace(*tokenEnd)) ++tokenEnd;
        if (tokenEnd == end && !whole) return false;
        const std::string_view word(p, static_cast<std::size_t>(tokenEnd - p));
        if (word == "solid" || word == "facet" || word == "vertex") return true;
        p = tokenEnd;
    }
}

// The words of a text STL, read a chunk at a time: every `vertex` is followed by three numbers,
// and every three vertices make a facet; all other words are passed over.
// A file that is not text but whose size does not fit its binary header is a binary STL cut
// short (or with bytes after its records): said so, with the figures, rather than "no triangles".
std::string BinarySizeMismatch(std::uint64_t size, std::uint64_t triangles) {
    const std::uint64_t expected = 84 + 50 * triangles;
    const std::string figures = "its header gives " + std::to_string(triangles) + " triangles, which take " +
                                std::to_string(expected) + " bytes, but the file has " + std::to_string(size) + ".";
    return (expected > size ? "STL: the binary file is truncated: " : "STL: the binary file does not match its header: ") +
           figures;
}

// Whether a file that is not text reads as a binary STL whose size is wrong: its header counts
// some triangles, and the first record, when the file holds one, is made of plausible numbers
// (random bytes or a file of another kind rarely give twelve finite floats of modest size).
bool LooksLikeBinaryStl(std::string_view start, std::uint64_t size, std::uint64_t headerTriangles) {
    if (size < 84 || headerTriangles == 0 || textchunks::LooksLikeText(start)) return false;
    if (start.size() < 84 + 50) return true;
    for (int k = 0; k < 12; ++k) {
        const float v = ReadLeFloat(reinterpret_cast<const unsigned char*>(start.data()) + 84 + 4 * k);
        if (!std::isfinite(v) || std::fabs(v) > 1.0e9f) return false;
    }
    return true;
}

std::string ParseAscii(std::FILE* file, std::uint64_t size, std::uint64_t headerTriangles, MeshData& mesh,
                       Progress* progress, std::size_t chunkBytes) {
    const std::string start = textchunks::ReadStart(file);
    if (!LooksLikeTextStl(textchunks::WithoutByteOrderMark(start), size <= textchunks::kSniffBytes)) {
        if (LooksLikeBinaryStl(start, size, headerTriangles)) return BinarySizeMismatch(size, headerTriangles);
        return kNoTriangles;
    }
    // A facet takes about 250 bytes of text; the map grows when the mesh has more vertices.
    WeldMap map(static_cast<std::size_t>(std::min<std::uint64_t>(size / 256, std::uint64_t(1) << 20)) + 16);
    textchunks::Reader chunks(file, chunkBytes);
    float corners[9];
    int cornerCount = 0;
    int numbers = -1;  // numbers read of the current vertex; -1: not within a vertex
    const char* p = nullptr;
    const char* end = nullptr;
    while (chunks.Next(p, end)) {
        while (true) {
            p = textnumbers::SkipSpace(p, end);
            if (p >= end) break;
            if (numbers >= 0) {
                p = textnumbers::ReadFloat(p, end, corners[3 * cornerCount + numbers]);
                if (!p) return "STL (ascii): malformed vertex.";
                if (++numbers == 3) {
                    numbers = -1;
                    if (++cornerCount == 3) {
                        AddFacet(map, mesh, corners);
                        cornerCount = 0;
                    }
                }
                continue;
            }
            const char* tokenEnd = p;
            while (tokenEnd < end && !textnumbers::IsSpace(*tokenEnd)) ++tokenEnd;
            if (tokenEnd - p == 6 && std::memcmp(p, "vertex", 6) == 0) numbers = 0;
            p = tokenEnd;
        }
        if (progress) {
            if (progress->Cancelled()) return kImportCancelledMessage;
            progress->Report(static_cast<double>(chunks.BytesRead()) / static_cast<double>(size));
        }
    }
    if (numbers >= 0) return "STL (ascii): the file ends inside a vertex; it is truncated.";
    return {};
}

}  // namespace

static std::string StlParseProblem(const std::string& path, MeshData& mesh, Progress* progress,
                                   std::size_t textChunkBytes);

Status ParseStlFile(const std::string& path, MeshData& mesh, Progress* progress) {
    return ParseStlFileInChunks(path, mesh, progress, textchunks::kChunkBytes);
}

Status ParseStlFileInChunks(const std::string& path, MeshData& mesh, Progress* progress, std::size_t textChunkBytes) {
    return StatusFromReason(StlParseProblem(path, mesh, progress, textChunkBytes));
}

static std::string StlParseProblem(const std::string& path, MeshData& mesh, Progress* progress,
                                   std::size_t textChunkBytes) {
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

    std::string error = binary ? ParseBinary(file.get(), size, mesh, progress)
                               : ParseAscii(file.get(), size, triangleCount, mesh, progress, textChunkBytes);
    if (error.empty() && Cancelled(progress)) error = kImportCancelledMessage;
    if (error.empty() && (mesh.positions.empty() || mesh.indices.empty())) error = kNoTriangles;
    if (!error.empty()) mesh = MeshData();
    return error;
}

ModelLoadResult ReadStlFile(const std::string& path, const ImportOptions& options, Progress* progress) {
    return ReadMeshFile(path, options, progress, &ParseStlFile, kNoTriangles);
}
