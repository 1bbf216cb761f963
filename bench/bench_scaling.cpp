// How generation grows, each case measured against its peer in the same run (peers take turns,
// medians of the repeats): 20 against 400 ejector pins, one part against eight, a 50,000-triangle
// mesh sphere through the whole generation against one plain kernel cut of the same solid from
// half B, and the default run on one core against several (each peer a process started on its
// cores; its figure the median of three runs after one untimed).
// With --spheres, the sphere alone at 10,000, 25,000 and 50,000 triangles: the whole generation on
// the default path (direct cavities) against the plain cut, and the growth in triangles
// (--with-kernel adds the default path with every part cut by the kernel, which is slow;
// --whole-check the default path with the final check of each half by the kernel alone).
//   tessavy-bench-scaling BIN_FOLDER [--repeats N] [--cores N] [--skip-sphere | --only-cores | --spheres]
//                         [--with-kernel] [--whole-check] [--size TRIANGLES (one sphere of --spheres or --feature-cuts)]
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchScene.h"
#include "mould/Cutters.h"
#include "mould/FacetedCavity.h"
#include "mould/FeatureGeometry.h"
#include "mould/Generation.h"
#include "mould/LocalBoolean.h"
#include "mould/PlaceShape.h"

namespace {

constexpr double kPi = 3.14159265358979;

// A UV sphere of about `triangles` triangles as a text STL.
void WriteSphereStl(const std::string& path, double radius, int triangles) {
    const int stacks = static_cast<int>(std::sqrt(triangles / 3.2));
    const int slices = triangles / (2 * stacks);
    std::ofstream out(path);
    out << "solid sphere\n";
    const auto point = [&](int i, int j, double p[3]) {
        const double theta = kPi * i / stacks, phi = 2.0 * kPi * (j % slices) / slices;
        p[0] = radius * std::sin(theta) * std::cos(phi);
        p[1] = radius * std::cos(theta);
        p[2] = radius * std::sin(theta) * std::sin(phi);
    };
    const auto facet = [&](const double* a, const double* b, const double* c) {
        out << "facet normal 0 0 0\nouter loop\n";
        for (const double* v : {a, b, c}) out << "vertex " << v[0] << ' ' << v[1] << ' ' << v[2] << '\n';
        out << "endloop\nendfacet\n";
    };
    out.precision(17);
    for (int i = 0; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            double a[3], b[3], c[3], d[3];
            point(i, j, a), point(i + 1, j, b), point(i + 1, j + 1, c), point(i, j + 1, d);
            if (i > 0) facet(a, d, b);  // outward: counter-clockwise seen from outside
            if (i < stacks - 1) facet(d, c, b);
        }
    }
    out << "endsolid sphere\n";
}

double Generate(const SceneDocument& doc, bool directCavities = true) {
    GenerationCallbacks callbacks;
    callbacks.onMessage = [](const GenerationMessage& m) { std::fprintf(stderr, "  message: %s\n", m.text.c_str()); };
    GenerationOptions options;
    options.directCavities = directCavities;
    const auto start = std::chrono::steady_clock::now();
    const GenerationOutcome outcome = GenerateMould(doc, MouldParameters{}, callbacks, options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (outcome.failures > 0) std::fprintf(stderr, "  (the run had %d failures)\n", outcome.failures);
    for (const HalfOutcome& half : outcome.halves)
        for (const CavityPath& path : half.cavityPaths)
            if (!path.direct) std::fprintf(stderr, "  object %d cut by the kernel: %s\n", path.object + 1, path.reason.c_str());
    for (const HalfOutcome& half : outcome.halves)
        for (const LocalCutPath& path : half.localCuts)
            if (!path.local) std::fprintf(stderr, "  %s by the kernel: %s\n", path.tools.c_str(), path.reason.c_str());
    return seconds;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the two peers in turn `repeats` times; their medians.
std::pair<double, double> Alternate(int repeats, const std::function<double()>& a, const std::function<double()>& b) {
    std::vector<double> ta, tb;
    for (int r = 0; r < repeats; ++r) {
        ta.push_back(a());
        tb.push_back(b());
    }
    return {Median(ta), Median(tb)};
}

void Pin(int cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c = 0; c < cores; ++c) CPU_SET(c, &set);
    sched_setaffinity(0, sizeof set, &set);
}

void Report(const char* what, const char* peerA, double a, const char* peerB, double b, const char* target) {
    std::printf("%-34s %s %.3f s, %s %.3f s: ratio %.2f (%s)\n", what, peerA, a, peerB, b, b / a, target);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string bin = argc > 1 ? argv[1] : ".";
    int repeats = 3, cores = 5, onlySize = 0;
    bool sphere = true, onlyCores = false, spheres = false, withKernel = false, featureCuts = false, gearChild = false,
         wholeCheck = false;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--repeats") && i + 1 < argc) repeats = std::max(1, std::atoi(argv[++i]));
        if (!std::strcmp(argv[i], "--cores") && i + 1 < argc) cores = std::max(1, std::atoi(argv[++i]));
        if (!std::strcmp(argv[i], "--skip-sphere")) sphere = false;
        if (!std::strcmp(argv[i], "--with-kernel")) withKernel = true;
        if (!std::strcmp(argv[i], "--spheres")) spheres = true;
        if (!std::strcmp(argv[i], "--whole-check")) wholeCheck = true;
        if (!std::strcmp(argv[i], "--feature-cuts")) featureCuts = true;
        if (!std::strcmp(argv[i], "--size") && i + 1 < argc) onlySize = std::atoi(argv[++i]);
        if (!std::strcmp(argv[i], "--only-cores") || !std::strcmp(argv[i], "--gear-child")) {
            gearChild = !std::strcmp(argv[i], "--gear-child");
            onlyCores = true;
            sphere = false;
        }
    }
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    if (!gearChild) Pin(cores);
    SceneDocument base;
    if (!bench::LoadBundledHalves(bin, base)) return 1;

    // A plate resting on the parting plane with pins under it in a grid.
    const auto pins = [&](int n) {
        SceneDocument doc = base;
        doc.models.push_back(bench::SolidPart(BRepPrimAPI_MakeBox(gp_Pnt(-50, -4, -50), gp_Pnt(50, 2, 50)).Shape()));
        const int side = static_cast<int>(std::ceil(std::sqrt(n)));
        for (int k = 0; k < n; ++k) {
            Ejector e;
            e.posX = -45.0f + 90.0f * (k % side) / std::max(1, side - 1);
            e.posZ = -45.0f + 90.0f * (k / side) / std::max(1, side - 1);
            e.posY = -4.0f;
            doc.features.ejectors.push_back(e);
        }
        return doc;
    };
    // Small boxes across the plane, one against eight.
    const auto parts = [&](int n) {
        SceneDocument doc = base;
        bench::AddBoxParts(doc, n);
        return doc;
    };
    if (!onlyCores && !spheres && !featureCuts) {
        const SceneDocument few = pins(20), many = pins(400);
        const auto [t20, t400] = Alternate(repeats, [&] { return Generate(few); }, [&] { return Generate(many); });
        Report("ejectors, 20 against 400:", "20", t20, "400", t400, "target at most 20");
        const SceneDocument one = parts(1), eight = parts(8);
        const auto [t1, t8] = Alternate(repeats, [&] { return Generate(one); }, [&] { return Generate(eight); });
        Report("parts, 1 against 8:", "1", t1, "8", t8, "target at most 9");
    }

    // The default run of the gear scene pinned to one core against `cores` cores. Each peer runs in
    // a process of its own started on its cores: a thread keeps the cores it was started on, so
    // pinning this process between runs would leave the kernel's pool threads on all of them.
    if (gearChild) {
        SceneDocument doc = parts(8);
        bench::AddFeed(doc);
        Generate(doc);  // the kernel's first-use set-up is not timed
        std::vector<double> times;
        for (int r = 0; r < 3; ++r) times.push_back(Generate(doc));
        std::printf("%.6f\n", Median(times));
        return 0;
    }
    if (!spheres && !featureCuts) {
        const auto run = [&](int n) {
            Pin(n);
            const std::string command = "'" + std::string(argv[0]) + "' '" + bin + "' --gear-child";
            double seconds = -1.0;
            if (FILE* child = popen(command.c_str(), "r")) {
                if (std::fscanf(child, "%lf", &seconds) != 1) seconds = -1.0;
                pclose(child);
            }
            return seconds;
        };
        const auto [single, several] = Alternate(repeats, [&] { return run(1); }, [&] { return run(cores); });
        Pin(cores);
        Report("eight parts with feed, cores:", "1 core", single, (std::to_string(cores) + " cores").c_str(),
               several, "target at most 0.33");
    }

    // The sphere of `triangles` facets across the plane with sprue, runner, gate and 4 pins, and
    // the half B and placed part the plain cut is timed with.
    struct SphereScene {
        SceneDocument doc;
        TopoDS_Shape halfB, part;
        size_t triangles = 0;
    };
    const auto sphereScene = [&](int triangles, SphereScene& scene) {
        const std::string path = "/tmp/tessavy-bench-sphere-" + std::to_string(triangles) + ".stl";
        WriteSphereStl(path, 25.0, triangles);
        scene.doc = base;
        ImportOptions asRead;
        asRead.quality = MeshImportQuality::Off;
        if (!bench::Import(scene.doc.models, path, asRead)) return false;
        scene.triangles = scene.doc.models.back().indices.size() / 3;
        bench::AddFeed(scene.doc);
        // Pin tops on the sphere's lower surface, 12 mm off its axis.
        const float top = -static_cast<float>(std::sqrt(25.0 * 25.0 - 12.0 * 12.0)) + 0.05f;
        for (float a : {0.0f, 1.5708f, 3.1416f, 4.7124f})
            scene.doc.features.ejectors.push_back({12.0f * std::cos(a), top, 12.0f * std::sin(a)});
        bool readFailed = false;
        scene.halfB = PlacedSolidOf(scene.doc.halves[1], readFailed);
        scene.part = PlacedSolidOf(scene.doc.models.back(), readFailed);
        return true;
    };
    const auto plainCut = [](const SphereScene& scene) {
        const auto start = std::chrono::steady_clock::now();
        BRepAlgoAPI_Cut cut(scene.halfB, scene.part);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };

    if (featureCuts) {
        // What one small cut costs in a half that holds a faceted cavity, and the checks after it.
        for (int triangles : {10000, 25000, 50000}) {
            if (onlySize > 0 && triangles != onlySize) continue;
            SphereScene scene;
            if (!sphereScene(triangles, scene)) return 1;
            const auto time = [](const std::function<void()>& f) {
                const auto start = std::chrono::steady_clock::now();
                f();
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            };
            const auto storedCurves = [](const TopoDS_Shape& shape) {
                int stored = 0, total = 0;
                for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next())
                    for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More(); e.Next()) {
                        Standard_Boolean isStored = Standard_False;
                        double a, b;
                        BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Current()), TopoDS::Face(f.Current()), a, b, &isStored);
                        stored += isStored ? 1 : 0;
                        ++total;
                    }
                std::printf("  curves on faces stored: %d of %d\n", stored, total);
            };
            storedCurves(scene.doc.models.back().sourceShape);
            storedCurves(scene.part);
            FacetedCavities built;
            const double volume = ShapeVolume(scene.halfB);
            const double direct = time([&] { built = BuildFacetedCavities(scene.halfB, volume, {{0, scene.part}}); });
            if (built.half.IsNull()) {
                std::printf("no direct cavity: %s\n", built.paths[0].reason.c_str());
                return 1;
            }
            const Ejector& e = scene.doc.features.ejectors[0];
            const TopoDS_Shape pin = BuildEjectorHole(e, 1.5f, 100.0f, -40.0);
            const auto cut = [&](bool inverted, bool obb) {
                TopTools_ListOfShape a, t;
                a.Append(built.half);
                t.Append(pin);
                BRepAlgoAPI_Cut c;
                c.SetArguments(a);
                c.SetTools(t);
                c.SetCheckInverted(inverted);
                c.SetUseOBB(obb);
                c.Build();
                return c.Shape();
            };
            TopoDS_Shape result;
            const double plain = time([&] { result = cut(true, false); });
            const double noInverted = time([&] { cut(false, false); });
            const double obb = time([&] { cut(false, true); });
            const double vol = time([&] { ShapeVolume(result); });
            const double check = time([&] { BRepCheck_Analyzer(result).IsValid(); });
            const double checkParallel = time([&] { BRepCheck_Analyzer(result, true, true).IsValid(); });
            LocalBooleanResult local;
            const double localCut = time([&] { local = LocalBoolean(built.half, built.volume, {&pin}, false); });
            std::printf("%zu triangles: direct cavity %.3f s; a pin cut %.3f s (no inverted-solid check %.3f s, with "
                        "oriented boxes %.3f s, local %.3f s%s); volume %.3f s; full check %.3f s (parallel %.3f s)\n",
                        scene.triangles, direct, plain, noInverted, obb, localCut,
                        local.shape.IsNull() ? (", not made: " + local.reason).c_str() : "", vol, check, checkParallel);
        }
        return 0;
    }

    if (spheres) {
        // Each size's peers in turn; the growth from the smallest to the largest.
        std::vector<double> sizes, times;
        for (int triangles : {10000, 25000, 50000}) {
            if (onlySize > 0 && triangles != onlySize) continue;
            SphereScene scene;
            if (!sphereScene(triangles, scene)) return 1;
            const auto [plain, whole] =
                Alternate(repeats, [&] { return plainCut(scene); }, [&] { return Generate(scene.doc); });
            const std::string what = "sphere " + std::to_string(scene.triangles) + " triangles:";
            Report(what.c_str(), "one plain cut", plain, "generation", whole, "target at most 0.3");
            if (withKernel) {
                const auto [direct, kernel] = Alternate(
                    repeats, [&] { return Generate(scene.doc); }, [&] { return Generate(scene.doc, false); });
                Report("  direct cavities against kernel:", "direct", direct, "kernel", kernel, "for reference");
            }
            if (wholeCheck) {
                // The final check of each half by the kernel alone, against facets checked directly.
                const auto [kernelCheck, facetCheck] = Alternate(
                    repeats,
                    [&] {
                        setenv("TESSAVY_KERNEL_WHOLE_CHECK", "1", 1);
                        const double t = Generate(scene.doc);
                        unsetenv("TESSAVY_KERNEL_WHOLE_CHECK");
                        return t;
                    },
                    [&] { return Generate(scene.doc); });
                Report("  final check of the halves:", "kernel whole", kernelCheck, "facets direct", facetCheck,
                       "for reference");
            }
            sizes.push_back(static_cast<double>(scene.triangles));
            times.push_back(whole);
        }
        if (sizes.size() < 2) return 0;
        const double k = std::log(times.back() / times.front()) / std::log(sizes.back() / sizes.front());
        std::printf("growth in triangles: k = %.2f (target at most 1.1)\n", k);
        return 0;
    }

    if (sphere) {
        SphereScene scene;
        if (!sphereScene(50000, scene)) return 1;
        std::printf("sphere: %zu triangles\n", scene.triangles);
        const auto [plain, whole] = Alternate(repeats, [&] { return plainCut(scene); }, [&] { return Generate(scene.doc); });
        Report("50k sphere, whole generation:", "one plain cut", plain, "generation", whole, "target at most 0.3");
    }
    return 0;
}
