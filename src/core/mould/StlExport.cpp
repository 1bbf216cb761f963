/*
 * Turns a mould half's solid into a binary STL file and keeps the chord error that decides how
 * finely it is tessellated. WriteStlFile gets a mesh, lays it out for printing if asked, packs the
 * complete file in memory and hands it over in one write. The chord error moves between number,
 * dialog text and settings file through one parser and one formatter, so a stored value is held to
 * the same range as a typed one.
 */
#include "mould/StlExport.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "records/MeshData.h"
#include "mould/PrintLayout.h"
#include "settings/AtomicFile.h"
#include "settings/FieldNumbers.h"
#include "settings/Settings.h"

namespace {

const char* const kStlChordErrorKey = "stlChordError";

// Shifting from the lowest byte up gives the little-endian order binary STL needs, whatever the
// machine's own order: 0x01020304 goes out as 04 03 02 01.
void PutU32(std::vector<char>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}
void PutFloat(std::vector<char>& out, float value) {
    // The bit pattern is copied, not the value converted: 1.0f becomes 0x3f800000 and is written
    // 00 00 80 3f.
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    PutU32(out, bits);
}

}  // namespace

double ClampedStlChordError(double millimetres) {
    // std::clamp would hand a NaN straight back, since its comparisons with NaN are false. An
    // infinity also gives the default here, not the nearer limit.
    if (!std::isfinite(millimetres)) return kDefaultStlChordError;
    return std::clamp(millimetres, kMinStlChordError, kMaxStlChordError);
}

std::optional<double> ParseStlChordError(std::string_view text) {
    const std::optional<double> value = ParseNumberText(text);
    // Out of range is refused, not pulled in: 0.2 gives no value here, while ClampedStlChordError
    // turns it into 0.1. Both limits themselves are accepted.
    if (!value || *value < kMinStlChordError || *value > kMaxStlChordError) return std::nullopt;
    return value;
}

std::string StlChordErrorText(double millimetres) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, millimetres);
    if (result.ec != std::errc()) return {};
    return std::string(buffer, result.ptr);
}

double GetStlChordError() {
    return ParseStlChordError(GetSetting(kStlChordErrorKey, "")).value_or(kDefaultStlChordError);
}

Status SetStlChordError(double millimetres) {
    // The whole map is loaded first because saving rewrites the whole file; starting from an empty
    // map would drop the other settings.
    SettingsMap settings = LoadSettings();
    settings[kStlChordErrorKey] = StlChordErrorText(millimetres);
    return SaveSettings(settings);
}

Status WriteStlFile(const TopoDS_Shape& shape, const std::string& path, double chordError,
                    bool forPrinting) {
    MeshData mesh;
    if (!TessellateForExport(shape, chordError, mesh)) return Error{"the half has no triangles to write"};
    if (forPrinting) LayOutForPrinting(mesh);

    const std::uint32_t count = static_cast<std::uint32_t>(mesh.indices.size() / 3);
    std::vector<char> bytes;
    // 84 bytes are the 80-byte header and the 4-byte count; 50 per triangle are twelve floats and
    // a 2-byte attribute field. A box of 12 triangles takes 84 + 600 = 684 bytes.
    bytes.reserve(84 + static_cast<size_t>(count) * 50);
    // The array is zero-filled past the text, so copying all 80 bytes is defined. The text must
    // not begin with "solid", by which many readers recognise the ASCII form of STL.
    const char header[80] = "Tessavy mould half, binary STL, millimetres";
    bytes.insert(bytes.end(), header, header + 80);
    PutU32(bytes, count);
    const std::vector<float>& p = mesh.positions;
    for (std::uint32_t t = 0; t < count; ++t) {
        const float* v[3];
        // Positions lie flat as x, y, z, so vertex 5 starts at element 15. The pointers reach into
        // the mesh, which must not change while the loop runs.
        for (int k = 0; k < 3; ++k) v[k] = &p[static_cast<size_t>(mesh.indices[3 * t + k]) * 3];
        const double e1[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
        const double e2[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
        // The cross product follows the corner order by the right-hand rule: (0,0,0), (1,0,0),
        // (0,1,0) gives (0,0,1). An outward normal therefore depends on the mesh's winding.
        double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A triangle without area gets a zero normal instead of the NaN a division by zero would
        // write.
        for (double& x : n) x = length > 0.0 ? x / length : 0.0;
        for (double x : n) PutFloat(bytes, static_cast<float>(x));
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c) PutFloat(bytes, v[k][c]);
        bytes.push_back(0);
        bytes.push_back(0);
    }
    // Only a complete, synced file replaces the one that was there.
    return WriteFileAtomically(path, std::string_view(bytes.data(), bytes.size()));
}
