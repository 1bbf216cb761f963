// Timed run of the mesh import stages on a generated 1,000,000-triangle closed binary STL:
//   tessavy-bench-import [--parse] [folder]   (the STL is written into the folder, default /tmp;
//                                             --parse times only the parse against RWStl)
// or of the parse alone against RWStl on given STL files:
//   tessavy-bench-import --parse-files FILE...
// or of this build's whole import at Normal against another build of this bench (a sphere and a
// torus of 1M triangles each, the two taking turns, medians of RUNS, default 5):
//   tessavy-bench-import --peer OTHER-BENCH [folder [RUNS]]
// or of the planar-face merge on given mesh files, against one face per triangle and against the
// kernel's same-domain unification:
//   tessavy-bench-import --merge off|draft|normal|high FILE...
// Prints one line per figure. The whole-import figure runs in a fresh child process so that its
// peak memory is the import's own.
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Poly_Triangulation.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <RWStl.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "import/CreaseSplit.h"
#include "import/Decimate.h"
#include "import/MeshToSolid.h"
#include "import/MeshTopology.h"
#include "import/ModelLoader.h"
#include "import/Simplify.h"
#include "import/StlReader.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Closed UV sphere of radius 50 mm: 2 x slices x (stacks - 1) triangles, written as binary STL.
std::size_t WriteSphereStl(const std::string& path, int slices, int stacks) {
    const double pi = 3.14159265358979323846;
    const double r = 50.0;
    auto point = [&](int i, int j, float* out) {
        const double theta = pi * i / stacks, phi = 2 * pi * (j % slices) / slices;
        out[0] = static_cast<float>(r * std::sin(theta) * std::cos(phi));
        out[1] = static_cast<float>(r * std::sin(theta) * std::sin(phi));
        out[2] = static_cast<float>(r * std::cos(theta));
        if (i == 0 || i == stacks) out[0] = out[1] = 0.0f;
    };
    std::vector<char> bytes(84, ' ');
    std::uint32_t count = 0;
    auto add = [&](int i0, int j0, int i1, int j1, int i2, int j2) {
        float rec[12] = {};
        point(i0, j0, rec + 3);
        point(i1, j1, rec + 6);
        point(i2, j2, rec + 9);
        const char* p = reinterpret_cast<const char*>(rec);
        bytes.insert(bytes.end(), p, p + sizeof rec);
        bytes.push_back(0);
        bytes.push_back(0);
        ++count;
    };
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            if (i > 0) add(i, j, i + 1, j, i, j + 1);
            if (i + 1 < stacks) add(i, j + 1, i + 1, j, i + 1, j + 1);
        }
    std::memcpy(bytes.data() + 80, &count, 4);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return count;
}

// Closed torus (radii 40 and 12 mm) of 2 x rings x sides triangles, binary STL: a second closed
// case without the sphere's pole fans.
std::size_t WriteTorusStl(const std::string& path, int rings, int sides) {
    const double pi = 3.14159265358979323846;
    auto point = [&](int i, int j, float* out) {
        const double a = 2 * pi * (i % rings) / rings, b = 2 * pi * (j % sides) / sides;
        const double r = 40.0 + 12.0 * std::cos(b);
        out[0] = static_cast<float>(r * std::cos(a));
        out[1] = static_cast<float>(r * std::sin(a));
        out[2] = static_cast<float>(12.0 * std::sin(b));
    };
    std::vector<char> bytes(84, ' ');
    std::uint32_t count = 0;
    auto add = [&](int i0, int j0, int i1, int j1, int i2, int j2) {
        float rec[12] = {};
        point(i0, j0, rec + 3);
        point(i1, j1, rec + 6);
        point(i2, j2, rec + 9);
        const char* p = reinterpret_cast<const char*>(rec);
        bytes.insert(bytes.end(), p, p + sizeof rec);
        bytes.push_back(0);
        bytes.push_back(0);
        ++count;
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sides; ++j) {
            add(i, j, i + 1, j, i + 1, j + 1);
            add(i, j, i + 1, j + 1, i, j + 1);
        }
    std::memcpy(bytes.data() + 80, &count, 4);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return count;
}

// One whole import in a fresh process of `exe` (this bench or an older build of it, which has the
// same --child-import mode): wall seconds and peak memory in MB, or a negative time on failure.
std::pair<double, double> SpawnImport(const std::string& exe, const std::string& path) {
    char childFlag[] = "--child-import";
    std::string program = exe;
    std::vector<char*> args = {program.data(), childFlag, const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), environ) != 0) return {-1.0, 0.0};
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    const double wall = Since(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1.0, 0.0};
    return {wall, double(usage.ru_maxrss) / 1024.0};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// This build's whole import at Normal against another build's (`peer`, e.g. one built from an
// older commit), taking turns so that both meet the same load; medians of `runs` turns per case.
int ComparePeer(const std::string& peer, const std::string& folder, int runs) {
    const struct {
        const char* name;
        std::string path;
        std::size_t triangles;
    } cases[] = {
        {"sphere 1M", folder + "/tessavy-bench-sphere-1m.stl", 0},
        {"torus 1M", folder + "/tessavy-bench-torus-1m.stl", 0},
    };
    const std::size_t sphere = WriteSphereStl(cases[0].path, 1000, 501);
    const std::size_t torus = WriteTorusStl(cases[1].path, 1000, 500);
    const std::size_t triangles[2] = {sphere, torus};
    std::printf("%-10s %10s %12s %12s %9s %10s %10s\n", "case", "triangles", "peer (s)", "this (s)", "ratio",
                "peer MB", "this MB");
    int status = 0;
    for (int c = 0; c < 2; ++c) {
        std::vector<double> ours, theirs, oursMb, theirsMb;
        for (int r = 0; r < runs; ++r) {
            const auto [t1, m1] = SpawnImport(peer, cases[c].path);
            const auto [t2, m2] = SpawnImport("/proc/self/exe", cases[c].path);
            if (t1 < 0 || t2 < 0) status = 1;
            theirs.push_back(t1);
            ours.push_back(t2);
            theirsMb.push_back(m1);
            oursMb.push_back(m2);
        }
        std::printf("%-10s %10zu %12.3f %12.3f %9.2f %10.1f %10.1f\n", cases[c].name, triangles[c], Median(theirs),
                    Median(ours), Median(ours) / Median(theirs), Median(theirsMb), Median(oursMb));
        std::remove(cases[c].path.c_str());
    }
    return status;
}

// Best of a few runs: the first run also warms the file cache. `cpu` receives the best processor
// time, the figure to compare on a busy machine.
template <typename F>
double BestOf(int runs, F&& f, double* cpu = nullptr) {
    double best = 1e30, bestCpu = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        const std::clock_t startCpu = std::clock();
        f();
        best = std::min(best, Since(start));
        bestCpu = std::min(bestCpu, static_cast<double>(std::clock() - startCpu) / CLOCKS_PER_SEC);
    }
    if (cpu) *cpu = bestCpu;
    return best;
}

long MinorFaults() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct ParseTiming {
    double wall = 1e30, cpu = 1e30;
    long faults = 0;  // page faults of the run with the best processor time
};

struct ParseComparison {
    ParseTiming ours, kernel;
    std::size_t kernelTriangles = 0;
    std::string error;
};

template <typename F>
void TimeOnce(ParseTiming& timing, F&& f) {
    const long faults = MinorFaults();
    const auto start = Clock::now();
    const std::clock_t startCpu = std::clock();
    f();
    const double cpu = static_cast<double>(std::clock() - startCpu) / CLOCKS_PER_SEC;
    timing.wall = std::min(timing.wall, Since(start));
    if (cpu < timing.cpu) {
        timing.cpu = cpu;
        timing.faults = MinorFaults() - faults;
    }
}

// Our parse and the kernel's, taking turns so that both meet the same load on a shared machine;
// the best of `runs` turns each (the first also warms the file cache).
ParseComparison CompareParse(const std::string& path, int runs, MeshData& mesh) {
    ParseComparison result;
    for (int i = 0; i < runs; ++i) {
        TimeOnce(result.ours, [&] { result.error = ParseStlFile(path, mesh).error(); });
        TimeOnce(result.kernel, [&] {
            Handle(Poly_Triangulation) t = RWStl::ReadFile(path.c_str());
            result.kernelTriangles = t.IsNull() ? 0 : std::size_t(t->NbTriangles());
        });
    }
    return result;
}

// Each file's parse against the kernel's, repeated until each side has run for about a second.
int CompareParseFiles(int count, char** files) {
    int status = 0;
    for (int i = 0; i < count; ++i) {
        MeshData mesh;
        const ParseComparison first = CompareParse(files[i], 1, mesh);
        const double each = std::max(first.ours.wall + first.kernel.wall, 1e-4);
        const int runs = static_cast<int>(std::clamp(2.0 / each, 3.0, 500.0));
        const ParseComparison c = CompareParse(files[i], runs, mesh);
        if (!c.error.empty()) {
            std::printf("%s: %s\n", files[i], c.error.c_str());
            status = 1;
            continue;
        }
        std::printf(
            "%s: %zu triangles, %zu vertices (kernel %zu triangles), best of %d: ours %.4f s (processor %.4f s, %ld "
            "page faults), RWStl %.4f s (processor %.4f s, %ld page faults); ratio ours/kernel = %.2f (processor "
            "%.2f)\n",
            files[i], mesh.indices.size() / 3, mesh.positions.size() / 3, c.kernelTriangles, runs, c.ours.wall,
            c.ours.cpu, c.ours.faults, c.kernel.wall, c.kernel.cpu, c.kernel.faults, c.ours.wall / c.kernel.wall,
            c.ours.cpu / c.kernel.cpu);
    }
    return status;
}

int ChildImport(const std::string& path) {
    const auto start = Clock::now();
    const ModelLoadResult result = LoadModelFile(path, ImportOptions{});  // Normal, millimetres
    const double seconds = Since(start);
    std::printf("child: %.3f s, error '%s', %zu triangles, closed %d\n", seconds, result.outcome.error().c_str(),
                result.meshes.empty() ? std::size_t(0) : result.meshes[0].indices.size() / 3, int(result.isClosed));
    return result.outcome.ok() ? 0 : 1;
}

// `unwelded`: every triangle gets corners of its own, so nothing is joined by index and the
// kernel's sewing does all the joining (the path taken by meshes that are not closed and manifold).
void MeasureSolid(const MeshData& source, std::size_t target, bool unwelded) {
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    SimplifyMesh(source.positions, source.indices, target, positions, indices);
    if (unwelded) {
        std::vector<float> soup;
        for (std::uint32_t& i : indices) {
            soup.insert(soup.end(), positions.begin() + 3 * i, positions.begin() + 3 * i + 3);
            i = static_cast<std::uint32_t>(soup.size() / 3 - 1);
        }
        positions.swap(soup);
    }
    const MeshBounds b = ComputeBounds(positions);
    MeshToSolidTimings timings;
    const auto start = Clock::now();
    const TopoDS_Shape shape = MeshToSolid(positions, indices, b.min, b.max, &timings);
    const double total = Since(start);
    std::printf(
        "(d) MeshToSolid%s, %zu triangles (target %zu): faces %.3f s, sewing+solid %.3f s, total %.3f s, "
        "result %s\n",
        unwelded ? " unwelded (full sewing)" : "", indices.size() / 3, target, timings.facesSeconds,
        timings.sewingSeconds, total,
        shape.IsNull() ? "null" : (shape.ShapeType() == TopAbs_SOLID ? "solid" : "not a solid"));
}

int FaceCount(const TopoDS_Shape& shape) {
    int n = 0;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) ++n;
    return n;
}

double VolumeOf(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

// The mesh as the import simplifies it, then the solid built three ways.
int MeasureMerge(const char* quality, const std::string& path) {
    const char* const names[] = {"off", "draft", "normal", "high"};
    int level = -1;
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(quality, names[i]) == 0) level = i;
    if (level < 0) return std::printf("unknown quality '%s'\n", quality), 2;
    ImportOptions options;
    options.quality = MeshImportQualityFromInt(level);
    const ModelLoadResult loaded = LoadModelFile(path, options);
    if (!loaded.outcome.ok() || loaded.meshes.empty())
        return std::printf("%s: %s\n", path.c_str(), loaded.outcome.error().c_str()), 1;
    const MeshData& mesh = loaded.meshes.front();
    std::printf("%s at %s: %zu triangles\n", path.c_str(), quality, mesh.indices.size() / 3);
    TopoDS_Shape plain;
    for (const bool merge : {false, true}) {
        MeshToSolidOptions solidOptions;
        solidOptions.mergeCoplanarFaces = merge;
        MeshToSolidTimings timings;
        const auto start = Clock::now();
        const TopoDS_Shape shape =
            MeshToSolid(mesh.positions, mesh.indices, mesh.boundsMin, mesh.boundsMax, &timings, nullptr, solidOptions);
        const double seconds = Since(start);
        if (!merge) plain = shape;
        std::printf("  %-24s %7d faces (%d merged regions), %.3f s (faces %.3f s), volume %.9g, valid %d, closed %d\n",
                    merge ? "merged planar faces:" : "one face per triangle:", FaceCount(shape), timings.mergedRegions,
                    seconds, timings.facesSeconds, VolumeOf(shape), int(BRepCheck_Analyzer(shape).IsValid()),
                    int(IsClosedShape(shape)));
    }
    const auto start = Clock::now();
    ShapeUpgrade_UnifySameDomain unify(plain, true, true, false);
    unify.Build();
    const double seconds = Since(start);
    std::printf("  %-24s %7d faces, %.3f s after the plain build, volume %.9g\n",
                "kernel unification:", FaceCount(unify.Shape()), seconds, VolumeOf(unify.Shape()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    if (argc == 3 && std::strcmp(argv[1], "--child-import") == 0) return ChildImport(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "--peer") == 0)
        return ComparePeer(argv[2], argc > 3 ? argv[3] : "/tmp", argc > 4 ? std::max(1, std::atoi(argv[4])) : 5);
    if (argc >= 3 && std::strcmp(argv[1], "--parse-files") == 0) return CompareParseFiles(argc - 2, argv + 2);
    if (argc >= 4 && std::strcmp(argv[1], "--merge") == 0) {
        int status = 0;
        for (int i = 3; i < argc; ++i) status = std::max(status, MeasureMerge(argv[2], argv[i]));
        return status;
    }

    // --parse [folder]: only the parse against the kernel's reader.
    const bool parseOnly = argc > 1 && std::strcmp(argv[1], "--parse") == 0;
    if (parseOnly) {
        --argc;
        ++argv;
    }
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    const std::string path = folder + "/tessavy-bench-sphere-1m.stl";
    const std::size_t triangles = WriteSphereStl(path, 1000, 501);
    std::printf("input: %s, %zu triangles\n", path.c_str(), triangles);

    // (e) first, in a fresh process.
    if (!parseOnly) {
        char childFlag[] = "--child-import";
        std::string exe = "/proc/self/exe";
        std::vector<char*> args = {exe.data(), childFlag, const_cast<char*>(path.c_str()), nullptr};
        pid_t pid = 0;
        const auto start = Clock::now();
        if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args.data(), environ) == 0) {
            int status = 0;
            struct rusage usage {};
            wait4(pid, &status, 0, &usage);
            const double wall = Since(start);
            const double peakBytes = double(usage.ru_maxrss) * 1024.0;
            std::printf(
                "(e) whole import at Normal: wall %.3f s (incl. process start), peak memory %.1f MB = %.1f "
                "bytes per input triangle\n",
                wall, peakBytes / 1e6, peakBytes / double(triangles));
        } else {
            std::printf("(e) could not start the child process\n");
        }
    }

    // (a) our parse + weld against the kernel's reader.
    MeshData mesh;
    const ParseComparison parse = CompareParse(path, 3, mesh);
    std::printf(
        "(a) ReadStlFile parse+weld (quality Off, no sewing): %.3f s (processor %.3f s, %ld page faults), %zu "
        "vertices, %zu triangles\n",
        parse.ours.wall, parse.ours.cpu, parse.ours.faults, mesh.positions.size() / 3, mesh.indices.size() / 3);
    std::printf(
        "(a) RWStl::ReadFile: %.3f s (processor %.3f s, %ld page faults), %zu triangles; ratio ours/kernel = %.2f "
        "(processor %.2f)\n",
        parse.kernel.wall, parse.kernel.cpu, parse.kernel.faults, parse.kernelTriangles,
        parse.ours.wall / parse.kernel.wall, parse.ours.cpu / parse.kernel.cpu);
    if (parseOnly) {
        std::remove(path.c_str());
        return 0;
    }

    // (b) simplification to the Normal target.
    std::vector<float> simplePositions;
    std::vector<std::uint32_t> simpleIndices;
    const double simplify =
        BestOf(1, [&] { SimplifyMesh(mesh.positions, mesh.indices, 10000, simplePositions, simpleIndices); });
    std::printf("(b) SimplifyMesh (clustering) to 10,000: %.3f s, %zu triangles, closed %d\n", simplify,
                simpleIndices.size() / 3, int(IsClosedManifold(simplePositions, simpleIndices)));
    for (std::size_t target : {std::size_t(10000), std::size_t(50000)}) {
        DecimateStats stats;
        bool ok = false;
        const double decimate = BestOf(1, [&] {
            ok = DecimateClosedMesh(mesh.positions, mesh.indices, target, simplePositions, simpleIndices, nullptr,
                                    &stats);
        });
        std::printf(
            "(b) DecimateClosedMesh to %zu: %.3f s, %zu triangles, done %d, fast path %d, checked collapses %d, "
            "closed %d\n",
            target, decimate, simpleIndices.size() / 3, int(ok), int(stats.fastPathClosed),
            int(stats.usedCollapseChecks), int(IsClosedManifold(simplePositions, simpleIndices)));
    }

    // (c) crease split of the full mesh.
    std::size_t splitVertices = 0;
    const double split = BestOf(1, [&] {
        const CreaseSplitResult r = SplitByCreaseAngle(mesh.positions, mesh.indices, 35.0f);
        splitVertices = r.vertexData.size() / 6;
    });
    std::printf("(c) SplitByCreaseAngle on %zu triangles: %.3f s, %zu output vertices\n", mesh.indices.size() / 3,
                split, splitVertices);

    // (d) sewing at the Normal and High targets.
    MeasureSolid(mesh, 10000, false);
    MeasureSolid(mesh, 50000, false);
    MeasureSolid(mesh, 10000, true);
    MeasureSolid(mesh, 50000, true);
    std::remove(path.c_str());
    return 0;
}
