// Generates the example part shipped beside the executable: a spur gear blank with a bore,
// a closed triangle mesh written as binary STL (millimetres, +Y up, resting on y = 0).
//
// Usage: make_example_part <output folder>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

static_assert(std::endian::native == std::endian::little, "binary STL is little-endian");

using Vec3 = std::array<double, 3>;

struct Mesh {
    std::vector<Vec3> points;
    std::vector<std::array<uint32_t, 3>> triangles;

    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        triangles.push_back({a, b, c});
        triangles.push_back({a, c, d});
    }
};

constexpr double kPi = 3.14159265358979323846;

// Gear parameters: 20 teeth of module 3 (pitch diameter 60 mm), 12 mm thick, 16 mm bore.
constexpr int kTeeth = 20;
constexpr double kModule = 3.0;
constexpr double kThickness = 12.0;
constexpr double kBoreRadius = 8.0;
constexpr int kSamplesPerTooth = 24;

double SmoothStep(double t) {
    t = std::fmin(1.0, std::fmax(0.0, t));
    return t * t * (3.0 - 2.0 * t);
}

// Radius of the tooth outline at `t`, the position within one tooth period in [0, 1): root,
// rising flank, tip land, falling flank, root.
double ToothRadius(double t) {
    const double pitch = kModule * kTeeth / 2.0;
    const double tip = pitch + kModule;
    const double root = pitch - 1.25 * kModule;
    double rise;
    if (t < 0.18)
        rise = 0.0;
    else if (t < 0.36)
        rise = SmoothStep((t - 0.18) / 0.18);
    else if (t < 0.64)
        rise = 1.0;
    else if (t < 0.82)
        rise = 1.0 - SmoothStep((t - 0.64) / 0.18);
    else
        rise = 0.0;
    return root + (tip - root) * rise;
}

// The blank is swept around its cross-section loop (outer bottom, outer top, bore top, bore
// bottom); every quad joins two neighbouring angles of two consecutive loop corners, so the
// surface is closed and consistently wound by construction.
Mesh BuildGearBlank() {
    const int n = kTeeth * kSamplesPerTooth;
    Mesh mesh;
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * kPi * i / n;
        const double outer = ToothRadius(std::fmod(static_cast<double>(i) / kSamplesPerTooth, 1.0));
        const double c = std::cos(angle), s = std::sin(angle);
        mesh.points.push_back({outer * c, 0.0, outer * s});
        mesh.points.push_back({outer * c, kThickness, outer * s});
        mesh.points.push_back({kBoreRadius * c, kThickness, kBoreRadius * s});
        mesh.points.push_back({kBoreRadius * c, 0.0, kBoreRadius * s});
    }
    auto at = [n](int i, int corner) { return static_cast<uint32_t>(((i + n) % n) * 4 + corner); };
    for (int i = 0; i < n; ++i) {
        for (int corner = 0; corner < 4; ++corner) {
            const int next = (corner + 1) % 4;
            mesh.Quad(at(i, corner), at(i + 1, corner), at(i + 1, next), at(i, next));
        }
    }
    return mesh;
}

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double SignedVolume(const Mesh& mesh) {
    double volume = 0.0;
    for (const auto& t : mesh.triangles)
        volume += Dot(mesh.points[t[0]], Cross(mesh.points[t[1]], mesh.points[t[2]])) / 6.0;
    return volume;
}

// Every directed edge must occur exactly once and its reverse exactly once.
bool IsClosedAndConsistent(const Mesh& mesh) {
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (const auto& t : mesh.triangles)
        for (int k = 0; k < 3; ++k) ++edges[{t[k], t[(k + 1) % 3]}];
    for (const auto& [edge, count] : edges) {
        if (count != 1) return false;
        const auto reverse = edges.find({edge.second, edge.first});
        if (reverse == edges.end() || reverse->second != 1) return false;
    }
    return true;
}

void PutFloat(std::string& out, double value) {
    const float f = static_cast<float>(value);
    char bytes[4];
    std::memcpy(bytes, &f, 4);
    out.append(bytes, 4);
}

bool WriteBinaryStl(const Mesh& mesh, const fs::path& path) {
    std::string data;
    std::string header = "Tessavy example: spur gear blank, 20 teeth, module 3, millimetres";
    header.resize(80, ' ');
    data += header;
    const uint32_t count = static_cast<uint32_t>(mesh.triangles.size());
    char countBytes[4];
    std::memcpy(countBytes, &count, 4);
    data.append(countBytes, 4);
    for (const auto& t : mesh.triangles) {
        const Vec3& a = mesh.points[t[0]];
        const Vec3& b = mesh.points[t[1]];
        const Vec3& c = mesh.points[t[2]];
        Vec3 normal = Cross(Sub(b, a), Sub(c, a));
        const double length = std::sqrt(Dot(normal, normal));
        for (double& v : normal) v = length > 0.0 ? v / length : 0.0;
        const std::array<const Vec3*, 4> values = {&normal, &a, &b, &c};
        for (const Vec3* v : values)
            for (double coordinate : *v) PutFloat(data, coordinate);
        data.append(2, '\0');
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    return !out.fail();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        const fs::path folder = argv[1];
        fs::create_directories(folder);
        Mesh mesh = BuildGearBlank();
        if (!IsClosedAndConsistent(mesh)) {
            std::fprintf(stderr, "the gear blank mesh is not closed\n");
            return 1;
        }
        // Outward winding: a closed mesh wound outwards encloses a positive volume.
        if (SignedVolume(mesh) < 0.0)
            for (auto& t : mesh.triangles) std::swap(t[1], t[2]);
        const fs::path path = folder / "gear_blank.stl";
        if (!WriteBinaryStl(mesh, path)) {
            std::fprintf(stderr, "could not write %s\n", path.string().c_str());
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
