/*
 * Checks that RunGuarded turns a false result, a thrown exception or an invalid memory access into
 * a plain false, and that signal handling is the same afterwards. The first test ends with a good
 * step to show that a fault leaves the guard usable. The second records the handling of six
 * signals, runs a good load, a failing load and a faulting step, then compares.
 */
#include <gtest/gtest.h>

#include <Standard_Failure.hxx>

#include <csignal>
#include <cstring>
#include <stdexcept>

#include "TestMeshes.h"
#include "TestSupport.h"
#include "import/KernelGuard.h"
#include "import/ModelLoader.h"

namespace {

bool SameDisposition(const struct sigaction& a, const struct sigaction& b) {
    // Flags outside this mask are ignored, since the system may report bits of its own, such as
    // SA_RESTORER on Linux.
    const int meaningful = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER | SA_RESTART;
    return a.sa_handler == b.sa_handler && (a.sa_flags & meaningful) == (b.sa_flags & meaningful);
}

}  // namespace

TEST(KernelGuard, FailuresInsideAStepBecomeFalse) {
    EXPECT_TRUE(RunGuarded([] { return true; }));
    EXPECT_FALSE(RunGuarded([] { return false; }));
    EXPECT_FALSE(RunGuarded([]() -> bool { throw Standard_Failure("kernel"); }));
    EXPECT_FALSE(RunGuarded([]() -> bool { throw std::runtime_error("std"); }));
    // An int is neither a kernel nor a standard exception, so it takes a catch-all handler to stop
    // it.
    EXPECT_FALSE(RunGuarded([]() -> bool { throw 42; }));
    // An invalid memory access, as a damaged file can cause inside the kernel.
    EXPECT_FALSE(RunGuarded([]() -> bool {
        // volatile keeps the compiler from dropping the write; without the fault the step would
        // return true and the check would fail.
        volatile int* nowhere = nullptr;
        *nowhere = 1;
        return true;
    }));
    EXPECT_TRUE(RunGuarded([] { return true; })) << "guards keep working after a fault";
}

TEST(KernelGuard, SignalHandlingIsUnchangedOutsideALoad) {
    const int signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGINT, SIGTERM};
    struct sigaction before[std::size(signals)], after[std::size(signals)];
    // With a null second argument sigaction reports the current handling and changes nothing.
    for (std::size_t i = 0; i < std::size(signals); ++i) sigaction(signals[i], nullptr, &before[i]);

    testsupport::TempDir dir;
    const std::string stl = dir.File("cube.stl");
    testmeshes::WriteBytes(stl, testmeshes::BinaryStl(testmeshes::Box(0, 0, 0, 1, 1, 1)));
    EXPECT_EQ(LoadModelFile(stl, testmeshes::AtQuality(0)).outcome.error(), "");
    const std::string step = dir.File("garbage.step");
    testsupport::WriteTextFile(step, "ISO-10303-21;\nnot really\n");
    EXPECT_NE(LoadModelFile(step, testmeshes::AtQuality(0)).outcome.error(), "");
    RunGuarded([]() -> bool {
        volatile int* nowhere = nullptr;
        return *nowhere == 0;
    });

    for (std::size_t i = 0; i < std::size(signals); ++i) {
        sigaction(signals[i], nullptr, &after[i]);
        EXPECT_TRUE(SameDisposition(before[i], after[i])) << "signal " << signals[i];
    }
}
