#include "import/ObjReader.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "settings/Progress.h"
#include "import/MeshImport.h"
#include "import/ModelLoader.h"
#include "import/PolygonTriangulation.h"
#include "import/TextChunks.h"
#include "import/TextNumbers.h"

namespace {

const char* const kNoGeometry = "OBJ: no geometry found (need at least 'v' and 'f' records).";
const char* const kCannotOpen = "OBJ: cannot open file.";

// A face token's vertex number: an optional sign and the digits after it; the rest of a
// v/vt/vn triple is ignored. Returns false for a token without digits.
bool FaceNumber(const char* p, const char* end, long long& number) {
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p >= end || *p < '0' || *p > '9') return false;
    long long value = 0;
    constexpr long long kLimit = std::numeric_limits<long long>::max() / 10 - 10;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        if (value < kLimit) value = value * 10 + (*p - '0');  // larger numbers are out of range anyway
    number = negative ? -value : value;
    return true;
}

// Lines end with LF, CR LF or a lone CR (old Mac editors).
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool IsInlineSpace(char c) { return !IsLineEnd(c) && textnumbers::IsSpace(c); }

const char* FindLineEnd(const char* p, const char* end) {
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    const char* stop = lf ? static_cast<const char*>(lf) : end;
    const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(stop - p));
    return cr ? static_cast<const char*>(cr) : stop;
}

const char* WordEnd(const char* p, const char* end) {
    while (p < end && !textnumbers::IsSpace(*p)) ++p;
    return p;
}

// The statements an OBJ file is made of (and comments): a start with no line beginning with one
// (or with a NUL byte) is not an OBJ file, and the file is not read further.
bool LooksLikeObj(std::string_view start, bool whole) {
    if (!textchunks::LooksLikeText(start)) return false;
    start = textchunks::WithoutByteOrderMark(start);
    static const std::string_view kStatements[] = {"v", "vt", "vn", "vp", "f",      "l",     "p",
                                                   "g", "o",  "s",  "mg", "usemtl", "mtllib"};
    const char* p = start.data();
    const char* const end = p + start.size();
    while (p < end) {
        while (p < end && IsInlineSpace(*p)) ++p;
        const char* wordEnd = WordEnd(p, end);
        if (wordEnd == end && !whole) return false;
        const std::string_view word(p, static_cast<std::size_t>(wordEnd - p));
        if (!word.empty() && word[0] == '#') return true;
        for (const std::string_view statement : kStatements)
            if (word == statement) return true;
        const char* lineEnd = FindLineEnd(wordEnd, end);
        if (lineEnd == end) return false;
        p = lineEnd + 1;
    }
    return false;
}

// The records of an OBJ file, read a chunk at a time; a line may run over several chunks.
class ObjParser {
public:
    explicit ObjParser(MeshData& mesh) : mesh(mesh) {}

    void Parse(const char* p, const char* const end) {
        while (true) {
            while (p < end && IsInlineSpace(*p)) ++p;
            if (p >= end) return;
            if (IsLineEnd(*p)) {
                LineBreak(*p);
                ++p;
                continue;
            }
            afterCr = false;
            continued = false;
            switch (record) {
                case Record::LineStart:
                    p = RecordWord(p, end);
                    break;
                case Record::Vertex:
                    p = VertexNumber(p, end);
                    break;
                case Record::Face:
                    p = FaceWord(p, end);
                    break;
                case Record::Skip:
                    p = FindLineEnd(p, end);
                    break;
            }
        }
    }

    // The end of a line (or of the file): a face is cut into triangles in its own plane.
    void EndLine() {
        if (record == Record::Face) TriangulatePolygon(mesh.positions, corners, mesh.indices);
        record = Record::LineStart;
        continued = false;
    }

    // What an OBJ that gave no geometry got wrong, for its message.
    std::string Problem() const {
        if (firstBadIndexLine != 0 && verticesAtBadIndex > 0)
            return "OBJ: face index " + std::to_string(firstBadIndex) + " out of range at line " +
                   std::to_string(firstBadIndexLine) + " (" + std::to_string(verticesAtBadIndex) +
                   " vertices read by then).";
        return kNoGeometry;
    }

private:
    // A CR or LF: the LF of a CR LF pair ends the line the CR already ended.
    void LineBreak(char c) {
        if (!(c == '\n' && afterCr)) {
            // A face continued with a backslash at the end of its line goes on in the next.
            if (!continued) EndLine();
            continued = false;
            ++line;
        }
        afterCr = c == '\r';
    }

    // The first word of a line says which record it is: a vertex, a face, or one passed over
    // (comments and everything else). Returns where the word ends.
    const char* RecordWord(const char* p, const char* end) {
        const char* wordEnd = WordEnd(p, end);
        const std::size_t length = static_cast<std::size_t>(wordEnd - p);
        if (length == 1 && *p == 'v') {
            record = Record::Vertex;
            numbers = 0;
        } else if (length == 1 && *p == 'f') {
            record = Record::Face;
            corners.clear();
        } else {
            record = Record::Skip;
        }
        return wordEnd;
    }

    // One number of a vertex: a vertex with fewer than three numbers is passed over; more are
    // ignored. Returns where the number ends.
    const char* VertexNumber(const char* p, const char* end) {
        const char* next = textnumbers::ReadFloat(p, end, vertex[numbers]);
        if (!next) {
            record = Record::Skip;
            return p;
        }
        if (++numbers == 3) {
            mesh.positions.insert(mesh.positions.end(), vertex, vertex + 3);
            for (int k = 0; k < 3; ++k) {
                if (vertex[k] < mesh.boundsMin[k]) mesh.boundsMin[k] = vertex[k];
                if (vertex[k] > mesh.boundsMax[k]) mesh.boundsMax[k] = vertex[k];
            }
            record = Record::Skip;
        }
        return next;
    }

    // One corner of a face (or the backslash that continues it on the next line); an index out of
    // range is noted for the message. Returns where the word ends.
    const char* FaceWord(const char* p, const char* end) {
        const char* wordEnd = WordEnd(p, end);
        if (wordEnd == p + 1 && *p == '\\') {
            continued = true;
            return wordEnd;
        }
        long long n = 0;
        if (FaceNumber(p, wordEnd, n) && n != 0) {
            const long long vertexCount = static_cast<long long>(mesh.positions.size() / 3);
            const long long index = n > 0 ? n - 1 : n + vertexCount;
            if (index >= 0 && index < vertexCount)
                corners.push_back(static_cast<std::uint32_t>(index));
            else if (firstBadIndexLine == 0) {
                firstBadIndexLine = line;
                firstBadIndex = n;
                verticesAtBadIndex = vertexCount;
            }
        }
        return wordEnd;
    }

    enum class Record { LineStart, Vertex, Face, Skip };
    MeshData& mesh;
    Record record = Record::LineStart;
    float vertex[3] = {};
    int numbers = 0;
    std::vector<std::uint32_t> corners;
    bool continued = false;  // the last word of the line so far is a lone backslash
    std::uint64_t line = 1;
    bool afterCr = false;
    std::uint64_t firstBadIndexLine = 0;  // 0: none
    long long firstBadIndex = 0;
    long long verticesAtBadIndex = 0;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

static std::string ObjParseProblem(const std::string& path, MeshData& mesh, Progress* progress, std::size_t chunkBytes);

Status ParseObjFile(const std::string& path, MeshData& mesh, Progress* progress) {
    return ParseObjFileInChunks(path, mesh, progress, textchunks::kChunkBytes);
}

Status ParseObjFileInChunks(const std::string& path, MeshData& mesh, Progress* progress, std::size_t chunkBytes) {
    return StatusFromReason(ObjParseProblem(path, mesh, progress, chunkBytes));
}

static std::string ObjParseProblem(const std::string& path, MeshData& mesh, Progress* progress,
                                   std::size_t chunkBytes) {
    mesh = MeshData();
    // Only a regular file is read: opening a pipe or a device could wait forever for data.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return kCannotOpen;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return kCannotOpen;
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) return kCannotOpen;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (!LooksLikeObj(textchunks::ReadStart(file.get()), size <= textchunks::kSniffBytes)) return kNoGeometry;

    mesh.positions.reserve(32768);
    ObjParser parser(mesh);
    textchunks::Reader chunks(file.get(), chunkBytes);
    const char* begin = nullptr;
    const char* end = nullptr;
    bool first = true;
    while (chunks.Next(begin, end)) {
        // A UTF-8 byte-order mark before the first record is not part of it.
        if (first && end - begin >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0) begin += 3;
        first = false;
        parser.Parse(begin, end);
        if (progress) {
            if (progress->Cancelled()) {
                mesh = MeshData();
                return kImportCancelledMessage;
            }
            if (size > 0) progress->Report(static_cast<double>(chunks.BytesRead()) / static_cast<double>(size));
        }
    }
    parser.EndLine();
    if (chunks.Failed()) {
        mesh = MeshData();
        return kCannotOpen;
    }
    if (mesh.positions.empty() || mesh.indices.empty()) {
        const std::string problem = parser.Problem();
        mesh = MeshData();
        return problem;
    }
    return {};
}

ModelLoadResult ReadObjFile(const std::string& path, const ImportOptions& options, Progress* progress) {
    return ReadMeshFile(path, options, progress, &ParseObjFile, kNoGeometry);
}
