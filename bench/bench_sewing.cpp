// Timed import of meshes that arrive with defects the kernel's sewing must settle, at each import
// quality, in one run:
//   tessavy-bench-sewing [--limit SECONDS] [FILE...]
// Inputs: a generated 70,224-triangle sphere (r 50 mm) with an unwelded seam around its equator,
// the same sphere with three fins (a triangle hung on an edge: a non-manifold edge) and five
// T-junctions, and each FILE (STL or OBJ, millimetres) as it is and with the same fins and
// T-junctions added. For each input and quality: the import's processor time (simplify and build
// the solid, as the application does), then the solid built from the simplified mesh two ways,
// sewing only the faces around the defects (now) and sewing every piece with a defect whole
// (before), each with its processor time, faces sent to the sewing, volume, closedness and the
// kernel's validity check. The whole-piece sewing is stopped after --limit seconds (default 300).
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "import/MeshImport.h"
#include "import/MeshToSolid.h"
#include "import/MeshTopology.h"
#include "import/ObjReader.h"
#include "import/Simplify.h"
#include "import/StlReader.h"
#include "settings/Progress.h"

namespace {

double Cpu(std::clock_t since) { return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC; }

void SetBounds(MeshData& mesh) {
    const MeshBounds b = ComputeBounds(mesh.positions);
    for (int k = 0; k < 3; ++k) {
        mesh.boundsMin[k] = b.min[k];
        mesh.boundsMax[k] = b.max[k];
    }
}

std::uint32_t AddVertex(MeshData& m, double x, double y, double z) {
    m.positions.insert(m.positions.end(), {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    return static_cast<std::uint32_t>(m.positions.size() / 3 - 1);
}

// Closed UV sphere, 2 x slices x (stacks - 1) triangles wound outward. With `seam`, the triangles
// below the equator get equator vertices of their own at the same places.
MeshData Sphere(double r, int slices, int stacks, bool seam) {
    MeshData m;
    const double pi = 3.14159265358979323846;
    const std::uint32_t north = AddVertex(m, 0, 0, r);
    std::vector<std::uint32_t> rings;  // first vertex of each ring
    for (int i = 1; i < stacks; ++i) {
        rings.push_back(static_cast<std::uint32_t>(m.positions.size() / 3));
        for (int j = 0; j < slices; ++j) {
            const double theta = pi * i / stacks, phi = 2 * pi * j / slices;
            AddVertex(m, r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi), r * std::cos(theta));
        }
    }
    const std::uint32_t south = AddVertex(m, 0, 0, -r);
    const int equator = stacks / 2;  // ring number i of the equator
    std::uint32_t copy = 0;
    if (seam) {
        copy = static_cast<std::uint32_t>(m.positions.size() / 3);
        const std::uint32_t base = rings[static_cast<std::size_t>(equator - 1)];
        for (int j = 0; j < slices; ++j) {
            const float* p = &m.positions[3 * (base + static_cast<std::uint32_t>(j))];
            AddVertex(m, p[0], p[1], p[2]);
        }
    }
    // Ring i's vertex j, as seen from the triangles of the band below ring `from`.
    auto at = [&](int i, int j, int band) {
        const std::uint32_t jj = static_cast<std::uint32_t>(j % slices);
        if (seam && i == equator && band >= equator) return copy + jj;
        return rings[static_cast<std::size_t>(i - 1)] + jj;
    };
    auto tri = [&m](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        m.indices.insert(m.indices.end(), {a, b, c});
    };
    for (int j = 0; j < slices; ++j) tri(north, at(1, j, 0), at(1, j + 1, 0));
    for (int i = 1; i + 1 < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            tri(at(i, j, i), at(i + 1, j, i), at(i + 1, j + 1, i));
            tri(at(i, j, i), at(i + 1, j + 1, i), at(i, j + 1, i));
        }
    for (int j = 0; j < slices; ++j) tri(at(stacks - 1, j, stacks - 1), south, at(stacks - 1, j + 1, stacks - 1));
    SetBounds(m);
    return m;
}

// Three fins (a new triangle on an existing edge, standing off the surface: the edge is then used
// by three triangles) and five T-junctions (a triangle split at the midpoint of an edge its
// neighbour keeps whole), spread over the mesh.
MeshData WithDefects(MeshData m) {
    const std::size_t count = m.indices.size() / 3;
    auto point = [&m](std::uint32_t v, int k) { return static_cast<double>(m.positions[3 * v + k]); };
    double size = 0.0;
    for (int k = 0; k < 3; ++k) size = std::max(size, double(m.boundsMax[k]) - double(m.boundsMin[k]));
    for (int f = 0; f < 3; ++f) {
        const std::size_t t = count * (2 * f + 1) / 7;
        const std::uint32_t a = m.indices[3 * t], b = m.indices[3 * t + 1], c = m.indices[3 * t + 2];
        double n[3], u[3], w[3];
        for (int k = 0; k < 3; ++k) {
            u[k] = point(b, k) - point(a, k);
            w[k] = point(c, k) - point(a, k);
        }
        n[0] = u[1] * w[2] - u[2] * w[1];
        n[1] = u[2] * w[0] - u[0] * w[2];
        n[2] = u[0] * w[1] - u[1] * w[0];
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (!(length > 0.0)) continue;
        const double lift = 0.01 * size / length;
        const std::uint32_t tip =
            AddVertex(m, 0.5 * (point(a, 0) + point(b, 0)) + lift * n[0],
                      0.5 * (point(a, 1) + point(b, 1)) + lift * n[1], 0.5 * (point(a, 2) + point(b, 2)) + lift * n[2]);
        m.indices.insert(m.indices.end(), {b, a, tip});
    }
    for (int j = 0; j < 5; ++j) {
        const std::size_t t = count * (2 * j + 2) / 13;
        const std::uint32_t a = m.indices[3 * t], b = m.indices[3 * t + 1], c = m.indices[3 * t + 2];
        const std::uint32_t mid = AddVertex(m, 0.5 * (point(a, 0) + point(b, 0)), 0.5 * (point(a, 1) + point(b, 1)),
                                            0.5 * (point(a, 2) + point(b, 2)));
        m.indices[3 * t + 1] = mid;
        m.indices.insert(m.indices.end(), {mid, b, c});
    }
    SetBounds(m);
    return m;
}

// A Progress that cancels itself after `seconds` of wall time.
class Deadline {
public:
    Deadline(Progress& progress, double seconds)
        : watcher([this, &progress, seconds] {
              std::unique_lock<std::mutex> lock(mutex);
              if (!wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done; }))
                  progress.Cancel();
          }) {}
    ~Deadline() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        wake.notify_all();
        watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::thread watcher;
};

struct Built {
    double cpu = 0.0;
    bool stopped = false;
    MeshToSolidTimings timings;
    double volume = 0.0;
    bool closed = false, valid = false;
};

Built Build(const MeshData& mesh, bool whole, double limit) {
    Built b;
    MeshToSolidOptions options;
    options.sewWholePieces = whole;
    Progress progress;
    TopoDS_Shape shape;
    const std::clock_t start = std::clock();
    {
        Deadline deadline(progress, limit);
        shape =
            MeshToSolid(mesh.positions, mesh.indices, mesh.boundsMin, mesh.boundsMax, &b.timings, &progress, options);
    }
    b.cpu = Cpu(start);
    b.stopped = progress.Cancelled();
    if (!shape.IsNull()) {
        GProp_GProps props;
        BRepGProp::VolumeProperties(shape, props);
        b.volume = props.Mass();
        b.closed = IsClosedShape(shape);
        b.valid = BRepCheck_Analyzer(shape).IsValid();
    }
    return b;
}

void Print(const char* label, const Built& b) {
    if (b.stopped) {
        std::printf("    %-7s stopped after %.1f s processor, %d faces sent to the sewing\n", label, b.cpu,
                    b.timings.facesSewn);
        return;
    }
    std::printf("    %-7s %8.2f s processor, %6d faces sewn%s, volume %.9g, closed %d, valid %d\n", label, b.cpu,
                b.timings.facesSewn, b.timings.sewedWholePieces ? " (whole pieces)" : "", b.volume, int(b.closed),
                int(b.valid));
}

void Measure(const char* name, const MeshData& input, double limit) {
    std::printf("%s: %zu triangles, %zu non-manifold edges, closed manifold %d\n", name, input.indices.size() / 3,
                CountNonManifoldEdges(input.indices), int(IsClosedManifold(input.positions, input.indices)));
    const char* const qualities[] = {"Off", "Draft", "Normal", "High"};
    for (int level = 0; level < 4; ++level) {
        ImportOptions options;
        options.quality = MeshImportQualityFromInt(level);
        const std::clock_t start = std::clock();
        const ModelLoadResult result = SimplifyAndSew(input, options);
        const double import = Cpu(start);
        const MeshData& mesh = result.meshes.front();
        std::printf("  %-6s import %.2f s processor (%zu triangles, closed %d)\n", qualities[level], import,
                    mesh.indices.size() / 3, int(result.isClosed));
        const Built now = Build(mesh, false, limit);
        Print("now:", now);
        const Built before = Build(mesh, true, limit);
        Print("before:", before);
        if (before.stopped)
            std::printf("    import before: over %.1f s processor\n", import - now.cpu + before.cpu);
        else
            std::printf("    import before: %.2f s processor (the import less the new build plus the old one)\n",
                        import - now.cpu + before.cpu);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    double limit = 300.0;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--limit") == 0 && i + 1 < argc)
            limit = std::atof(argv[++i]);
        else
            files.emplace_back(argv[i]);
    }
    Measure("sphere with an unwelded seam", Sphere(50, 264, 134, true), limit);
    Measure("sphere with fins and T-junctions", WithDefects(Sphere(50, 264, 134, false)), limit);
    for (const std::string& path : files) {
        MeshData mesh;
        const bool obj = path.size() > 4 && (path.compare(path.size() - 4, 4, ".obj") == 0);
        const std::string error = obj ? ParseObjFile(path, mesh).error() : ParseStlFile(path, mesh).error();
        if (!error.empty()) {
            std::printf("%s: %s\n", path.c_str(), error.c_str());
            continue;
        }
        SetBounds(mesh);
        Measure(path.c_str(), mesh, limit);
        Measure((path + " with fins and T-junctions").c_str(), WithDefects(mesh), limit);
    }
    return 0;
}
