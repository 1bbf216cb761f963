// The two STEP halves written at once against one after the other, on two moulds, with the
// ratio measured in one run (the two ways take turns; medians of the repeats), and whether the
// files written at once are the serial ones byte for byte (the header's time stamp aside):
//   tessavy-bench-export BIN_FOLDER [--repeats N] [--runs N] [--processes N]
// The first mould is two small cut blocks; the second the bundled fixture's halves generated around
// eight parts with sprue, runner and gate. RUNS pairs are written at once in this process, and
// PROCESSES fresh processes write the pair at once as their first STEP files (the kernel's first-use
// set-up is where two writers once crashed); a child's crash is reported, not fatal.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <gp_Ax2.hxx>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchScene.h"
#include "mould/Export.h"
#include "mould/FeatureGeometry.h"
#include "mould/Generation.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Two blocks with holes of their own, as the halves of a small mould.
void MakeHalves(TopoDS_Shape& a, TopoDS_Shape& b) {
    a = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 120, 40, 120).Shape(),
                        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(60, -1, 60), gp_Dir(0, 1, 0)), 10, 50).Shape())
            .Shape();
    b = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(gp_Pnt(0, -40, 0), 120, 40, 120).Shape(),
                        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(30, -50, 30), gp_Dir(0, 1, 0)), 5, 60).Shape())
            .Shape();
}

// The file with its time of writing ('2027-01-01T21:40:00' in FILE_NAME) blanked.
std::string Body(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    std::string text = out.str();
    const size_t record = text.find("FILE_NAME(");
    const size_t stamp = record == std::string::npos ? record : text.find("','", record);
    if (stamp != std::string::npos && stamp + 22 <= text.size()) text.replace(stamp + 3, 19, "time");
    return text;
}

// The gear scene of bench_scaling: eight boxes across the plane with sprue, runner and gate, in the
// bundled fixture's halves, generated.
bool GeneratedHalves(const std::string& bin, TopoDS_Shape& a, TopoDS_Shape& b) {
    SceneDocument doc;
    if (!bench::LoadBundledHalves(bin, doc)) return false;
    for (int k = 0; k < 8; ++k) {
        const double x = -45.0 + 30.0 * (k % 4), z = k < 4 ? -20.0 : 20.0;
        ModelObject part;
        part.path = "part.step";
        part.sourceShape = BRepPrimAPI_MakeBox(gp_Pnt(x - 6, -5, z - 6), gp_Pnt(x + 6, 5, z + 6)).Shape();
        part.hasSolid = true;
        doc.models.push_back(part);
    }
    FeatureSet& f = doc.features;
    f.sprue.hasSprue = true;
    f.sprue.pathStartY = 40.0f;
    f.sprue.hasPartingPoint = true;
    f.runnerPoints.push_back({-40.0f, 0.0f, 0.0f});
    Gate gate;
    gate.posX = -24.0f;
    gate.posY = 0.5f;
    f.gates.push_back(gate);
    RebuildDerivedFeatures(doc, VentParametersOf(MouldParameters{}));
    const GenerationOutcome outcome = GenerateMould(doc, MouldParameters{}, {});
    if (outcome.halves.size() != 2 || outcome.failures > 0) return false;
    a = outcome.halves[0].result;
    b = outcome.halves[1].result;
    return !a.IsNull() && !b.IsNull();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Seconds(const std::function<void()>& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Writes the pair at once `runs` times; how many runs failed or differ from the reference files.
int AtOnceAgainstReference(const TopoDS_Shape& a, const TopoDS_Shape& b, const std::string& folder, int runs,
                           int& failed) {
    const std::string serialA = Body(folder + "/serial_a.step"), serialB = Body(folder + "/serial_b.step");
    int differing = 0;
    failed = 0;
    for (int r = 0; r < runs; ++r) {
        const std::vector<Status> written =
            WriteStepFilesAtOnce({{a, folder + "/parallel_a.step"}, {b, folder + "/parallel_b.step"}});
        if (!written[0].ok() || !written[1].ok())
            ++failed;
        else if (Body(folder + "/parallel_a.step") != serialA || Body(folder + "/parallel_b.step") != serialB)
            ++differing;
    }
    return differing;
}

}  // namespace

int main(int argc, char** argv) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        // A fresh process: its first STEP files are the pair written at once.
        TopoDS_Shape a, b;
        MakeHalves(a, b);
        int failed = 0;
        const int differing = AtOnceAgainstReference(a, b, argv[2], 1, failed);
        return failed + differing == 0 ? 0 : 2;
    }
    const std::string bin = argc > 1 ? argv[1] : ".";
    int repeats = 3, runs = 50, processes = 50;
    for (int i = 2; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--repeats")) repeats = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--processes")) processes = std::max(0, std::atoi(argv[++i]));
    }
    char folderTemplate[] = "/tmp/tessavy-bench-export-XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    const std::string folder = folderTemplate;

    struct Scene {
        const char* name;
        TopoDS_Shape a, b;
    };
    std::vector<Scene> scenes(2);
    scenes[0].name = "two small cut blocks";
    MakeHalves(scenes[0].a, scenes[0].b);
    scenes[1].name = "generated gear mould";
    if (!GeneratedHalves(bin, scenes[1].a, scenes[1].b)) {
        std::printf("the gear mould could not be generated\n");
        return 1;
    }
    int problems = 0;
    for (const Scene& scene : scenes) {
        std::vector<double> serial, atOnce;
        for (int r = 0; r < repeats; ++r) {
            serial.push_back(Seconds([&] {
                WriteStepFile(scene.a, folder + "/serial_a.step");
                WriteStepFile(scene.b, folder + "/serial_b.step");
            }));
            atOnce.push_back(Seconds([&] {
                WriteStepFilesAtOnce({{scene.a, folder + "/parallel_a.step"}, {scene.b, folder + "/parallel_b.step"}});
            }));
        }
        const double s = Median(serial), p = Median(atOnce);
        int failed = 0;
        const int differing = AtOnceAgainstReference(scene.a, scene.b, folder, runs, failed);
        problems += failed + differing;
        std::printf("%-22s serial %.3f s, at once %.3f s: ratio %.2f; %d pairs at once: %d failed, %d differ\n",
                    scene.name, s, p, p / s, runs, failed, differing);
        std::fflush(stdout);
    }

    // Fresh processes against the small blocks' serial files.
    WriteStepFile(scenes[0].a, folder + "/serial_a.step");
    WriteStepFile(scenes[0].b, folder + "/serial_b.step");
    int crashed = 0, wrong = 0;
    for (int k = 0; k < processes; ++k) {
        char flag[] = "--child";
        std::vector<char*> args = {argv[0], flag, const_cast<char*>(folder.c_str()), const_cast<char*>("1"), nullptr};
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args.data(), environ) != 0 ||
            waitpid(pid, &status, 0) < 0) {
            std::printf("could not run the child\n");
            break;
        }
        if (WIFSIGNALED(status))
            ++crashed;
        else if (WEXITSTATUS(status) != 0)
            ++wrong;
    }
    problems += crashed + wrong;
    std::printf("fresh processes writing the pair at once first: %d, %d crashed, %d wrote other files\n", processes,
                crashed, wrong);
    for (const char* name : {"serial_a.step", "serial_b.step", "parallel_a.step", "parallel_b.step"})
        std::remove((folder + "/" + name).c_str());
    rmdir(folder.c_str());
    return problems == 0 ? 0 : 2;
}
