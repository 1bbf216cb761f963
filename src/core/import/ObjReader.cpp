#include "import/ObjReader.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "settings/Progress.h"
#include "import/MeshImport.h"
#include "import/ModelLoader.h"
#include "import/TextNumbers.h"

namespace {

const char* const kNoGeometry = "OBJ: no geometry found (need at least 'v' and 'f' records).";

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

void ParseFace(const char* p, const char* end, MeshData& mesh, std::vector<std::uint32_t>& corners) {
    const long long vertexCount = static_cast<long long>(mesh.positions.size() / 3);
    corners.clear();
    while (true) {
        p = textnumbers::SkipSpace(p, end);
        if (p >= end) break;
        const char* tokenEnd = p;
        while (tokenEnd < end && !textnumbers::IsSpace(*tokenEnd)) ++tokenEnd;
        long long n = 0;
        if (FaceNumber(p, tokenEnd, n) && n != 0) {
            const long long index = n > 0 ? n - 1 : n + vertexCount;
            if (index >= 0 && index < vertexCount) corners.push_back(static_cast<std::uint32_t>(index));
        }
        p = tokenEnd;
    }
    for (std::size_t j = 1; j + 1 < corners.size(); ++j) {
        const std::uint32_t a = corners[0], b = corners[j], c = corners[j + 1];
        if (a == b || b == c || a == c) continue;
        mesh.indices.push_back(a);
        mesh.indices.push_back(b);
        mesh.indices.push_back(c);
    }
}

}  // namespace

std::string ParseObjFile(const std::string& path, MeshData& mesh, Progress* progress) {
    mesh = MeshData();
    std::error_code ec;
    // Only a regular file is read: opening a pipe or a device could wait forever for data.
    if (!std::filesystem::is_regular_file(path, ec)) return "OBJ: cannot open file.";
    std::ifstream in(path);
    if (!in.is_open()) return "OBJ: cannot open file.";
    mesh.positions.reserve(32768);
    std::string line;
    std::vector<std::uint32_t> corners;
    std::uintmax_t fileSize = 0;
    if (progress) fileSize = std::filesystem::file_size(path, ec);
    std::size_t lines = 0;
    bool first = true;
    while (std::getline(in, line)) {
        // A UTF-8 byte-order mark before the first record is not part of it.
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        first = false;
        if (progress && (++lines & 0x3FFF) == 0) {
            if (progress->Cancelled()) {
                mesh = MeshData();
                return kImportCancelledMessage;
            }
            const std::streamoff at = in.tellg();
            if (fileSize > 0 && at > 0) progress->Report(static_cast<double>(at) / static_cast<double>(fileSize));
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const char* p = textnumbers::SkipSpace(line.data(), line.data() + line.size());
        const char* const end = line.data() + line.size();
        if (p >= end || *p == '#') continue;
        const char* tokenEnd = p;
        while (tokenEnd < end && !textnumbers::IsSpace(*tokenEnd)) ++tokenEnd;
        const std::size_t length = static_cast<std::size_t>(tokenEnd - p);
        if (length == 1 && *p == 'v') {
            float v[3];
            const char* q = tokenEnd;
            bool ok = true;
            for (int k = 0; k < 3 && ok; ++k) {
                q = textnumbers::ReadFloat(q, end, v[k]);
                ok = q != nullptr;
            }
            if (!ok) continue;
            mesh.positions.insert(mesh.positions.end(), v, v + 3);
            for (int k = 0; k < 3; ++k) {
                if (v[k] < mesh.boundsMin[k]) mesh.boundsMin[k] = v[k];
                if (v[k] > mesh.boundsMax[k]) mesh.boundsMax[k] = v[k];
            }
        } else if (length == 1 && *p == 'f') {
            ParseFace(tokenEnd, end, mesh, corners);
        }
    }
    if (in.bad()) return "OBJ: cannot open file.";
    if (mesh.positions.empty() || mesh.indices.empty()) {
        mesh = MeshData();
        return kNoGeometry;
    }
    return {};
}

ModelLoadResult ReadObjFile(const std::string& path, const ImportOptions& options, Progress* progress) {
    return ReadMeshFile(path, options, progress, &ParseObjFile, kNoGeometry);
}
