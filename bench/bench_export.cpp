// Whether the kernel's STEP writer can write the two mould halves at the same time, and what the
// serial export costs:
//   tessavy-bench-export [RUNS]
// writes two cut blocks (the halves of a small mould) one after the other, then lets a child
// process write them from two threads at once RUNS times (default 50) and compares every file
// with the serial one (the header's time stamp aside). The child runs apart because the kernel's
// writer may crash when two run at once; its end is reported either way.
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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "mould/Export.h"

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

// The file without its FILE_NAME record, which holds the time of writing.
std::string Body(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line))
        if (line.find("FILE_NAME") == std::string::npos) out << line << '\n';
    return out.str();
}

int ChildParallel(const std::string& folder, int runs) {
    TopoDS_Shape a, b;
    MakeHalves(a, b);
    const std::string serialA = Body(folder + "/serial_a.step"), serialB = Body(folder + "/serial_b.step");
    int differing = 0, failed = 0;
    std::string reason;
    for (int r = 0; r < runs; ++r) {
        std::string reasonA, reasonB;
        std::remove((folder + "/parallel_a.step").c_str());
        std::remove((folder + "/parallel_b.step").c_str());
        std::thread first([&] { reasonA = WriteStepFileReason(a, folder + "/parallel_a.step").error(); });
        std::thread second([&] { reasonB = WriteStepFileReason(b, folder + "/parallel_b.step").error(); });
        first.join();
        second.join();
        if (!reasonA.empty() || !reasonB.empty()) {
            ++failed;
            reason = reasonA.empty() ? reasonB : reasonA;
        } else if (Body(folder + "/parallel_a.step") != serialA || Body(folder + "/parallel_b.step") != serialB) {
            ++differing;
        }
    }
    std::printf("two threads at once: of %d runs %d failed to write (last reason: '%s'), %d wrote files that differ "
                "from the serial ones\n",
                runs, failed, reason.c_str(), differing);
    return failed + differing == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    if (argc == 4 && std::strcmp(argv[1], "--child-parallel") == 0)
        return ChildParallel(argv[2], std::max(1, std::atoi(argv[3])));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    char folderTemplate[] = "/tmp/tessavy-bench-export-XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    const std::string folder = folderTemplate;

    TopoDS_Shape a, b;
    MakeHalves(a, b);
    const auto start = Clock::now();
    const bool written = WriteStepFile(a, folder + "/serial_a.step") && WriteStepFile(b, folder + "/serial_b.step");
    std::printf("serial: both halves written in %.3f s (%s)\n",
                std::chrono::duration<double>(Clock::now() - start).count(), written ? "ok" : "failed");

    std::fflush(stdout);
    std::string runsText = std::to_string(runs);
    char flag[] = "--child-parallel";
    std::vector<char*> args = {argv[0], flag, const_cast<char*>(folder.c_str()), runsText.data(), nullptr};
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args.data(), environ) != 0 ||
        waitpid(pid, &status, 0) < 0) {
        std::printf("could not run the child\n");
    } else if (WIFSIGNALED(status)) {
        std::printf("two threads at once: the child was killed by signal %d (%s)\n", WTERMSIG(status),
                    strsignal(WTERMSIG(status)));
    } else if (WEXITSTATUS(status) == 0) {
        std::printf("two threads at once: every file equal to the serial one\n");
    }
    for (const char* name : {"serial_a.step", "serial_b.step", "parallel_a.step", "parallel_b.step"})
        std::remove((folder + "/" + name).c_str());
    rmdir(folder.c_str());
    return 0;
}
