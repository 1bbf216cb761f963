// The export's writers on two moulds: the STL halves one after the other against at once (the ratio
// in one run, the two ways taking turns, medians of the repeats; the files compared byte for byte),
// the STEP halves one after the other, and whether two STEP writers may run at once: fresh processes
// each write the pair from two threads RUNS times and compare the files with the serial ones (the
// header's time stamp aside). A child that crashes is counted, not fatal.
//   tessavy-bench-export BIN_FOLDER [--repeats N] [--runs N] [--processes N]
// The first mould is two small cut blocks; the second the bundled fixture's halves generated around
// eight parts with sprue, runner and gate.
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
#include "mould/StlExport.h"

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
    bench::AddBoxParts(doc, 8);
    bench::AddFeed(doc);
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

// Writes the STEP pair from two threads `runs` times; how many runs failed or differ from the
// reference files.
int AtOnceAgainstReference(const TopoDS_Shape& a, const TopoDS_Shape& b, const std::string& folder, int runs,
                           int& failed) {
    const std::string serialA = Body(folder + "/serial_a.step"), serialB = Body(folder + "/serial_b.step");
    int differing = 0;
    failed = 0;
    for (int r = 0; r < runs; ++r) {
        Status written[2];
        std::thread other([&] { written[1] = WriteStepFile(b, folder + "/parallel_b.step"); });
        written[0] = WriteStepFile(a, folder + "/parallel_a.step");
        other.join();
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
        // A fresh process: the STEP pair from two threads, against the serial files beside it.
        TopoDS_Shape a, b;
        MakeHalves(a, b);
        int failed = 0;
        const int differing = AtOnceAgainstReference(a, b, argv[2], std::max(1, std::atoi(argv[3])), failed);
        return failed + differing == 0 ? 0 : 2;
    }
    const std::string bin = argc > 1 ? argv[1] : ".";
    int repeats = 3, runs = 20, processes = 20;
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
        std::vector<double> stepSerial, stlSerial, stlAtOnce;
        for (int r = 0; r < repeats; ++r) {
            stepSerial.push_back(Seconds([&] {
                WriteStepFile(scene.a, folder + "/serial_a.step");
                WriteStepFile(scene.b, folder + "/serial_b.step");
            }));
            stlSerial.push_back(Seconds([&] {
                WriteStlFile(scene.a, folder + "/serial_a.stl", kDefaultStlChordError, true);
                WriteStlFile(scene.b, folder + "/serial_b.stl", kDefaultStlChordError, true);
            }));
            stlAtOnce.push_back(Seconds([&] {
                std::thread other(
                    [&] { WriteStlFile(scene.b, folder + "/parallel_b.stl", kDefaultStlChordError, true); });
                WriteStlFile(scene.a, folder + "/parallel_a.stl", kDefaultStlChordError, true);
                other.join();
            }));
        }
        const bool stlSame = Body(folder + "/serial_a.stl") == Body(folder + "/parallel_a.stl") &&
                             Body(folder + "/serial_b.stl") == Body(folder + "/parallel_b.stl");
        problems += stlSame ? 0 : 1;
        std::printf("%-22s STL serial %.3f s, at once %.3f s: ratio %.2f (%s); STEP serial %.3f s\n", scene.name,
                    Median(stlSerial), Median(stlAtOnce), Median(stlAtOnce) / Median(stlSerial),
                    stlSame ? "same bytes" : "OTHER BYTES", Median(stepSerial));
        std::fflush(stdout);
    }

    // Two STEP writers at once, in fresh processes, against the small blocks' serial files.
    WriteStepFile(scenes[0].a, folder + "/serial_a.step");
    WriteStepFile(scenes[0].b, folder + "/serial_b.step");
    int crashed = 0, wrong = 0;
    std::string runsText = std::to_string(runs);
    for (int k = 0; k < processes; ++k) {
        char flag[] = "--child";
        std::vector<char*> args = {argv[0], flag, const_cast<char*>(folder.c_str()), runsText.data(), nullptr};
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
    std::printf("two STEP writers at once: of %d processes writing the pair %d times, %d crashed, %d failed or wrote "
                "other files\n",
                processes, runs, crashed, wrong);
    for (const char* name : {"serial_a.step", "serial_b.step", "parallel_a.step", "parallel_b.step", "serial_a.stl",
                             "serial_b.stl", "parallel_a.stl", "parallel_b.stl"})
        std::remove((folder + "/" + name).c_str());
    rmdir(folder.c_str());
    return problems == 0 ? 0 : 2;
}
