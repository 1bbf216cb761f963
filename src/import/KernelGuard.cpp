// The kernel converts signals into exceptions by jumping to the nearest handler scope, which
// this macro (matching the kernel's own build) enables.
#define OCC_CONVERT_SIGNALS
#include "import/KernelGuard.h"

#include <OSD.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

#include <csignal>
#include <exception>
#include <mutex>
#include <vector>

namespace {

// A fault may be a stack overflow (a damaged file can send the kernel into endless recursion);
// its handler then needs a stack of its own. Signal stacks are per thread.
void EnsureSignalStack() {
    thread_local std::vector<char> stack;
    if (!stack.empty()) return;
    stack.resize(256 * 1024);
    stack_t alternate{};
    alternate.ss_sp = stack.data();
    alternate.ss_size = stack.size();
    alternate.ss_flags = 0;
    if (sigaltstack(&alternate, nullptr) != 0) stack.clear();
}

}  // namespace

void EnableKernelFaultRecovery() {
    EnsureSignalStack();
    static std::once_flag once;
    std::call_once(once, [] {
        // The kernel sets handlers for a whole family of signals; an interrupt or a hang-up must
        // still end the program as usual, so those get their previous dispositions back.
        const int keep[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGCHLD, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2,
                            SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGXCPU, SIGXFSZ, SIGSYS, SIGTRAP, SIGABRT};
        struct sigaction saved[sizeof keep / sizeof keep[0]];
        for (std::size_t i = 0; i < sizeof keep / sizeof keep[0]; ++i) sigaction(keep[i], nullptr, &saved[i]);
        OSD::SetSignal(OSD_SignalMode_SetUnhandled, false);
        for (std::size_t i = 0; i < sizeof keep / sizeof keep[0]; ++i) sigaction(keep[i], &saved[i], nullptr);
        for (int fault : {SIGSEGV, SIGBUS}) {
            struct sigaction action {};
            if (sigaction(fault, nullptr, &action) != 0) continue;
            if (!(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_DFL) continue;
            action.sa_flags |= SA_ONSTACK;
            sigaction(fault, &action, nullptr);
        }
    });
}

bool RunGuarded(bool (*step)(void*), void* context) {
    try {
        OCC_CATCH_SIGNALS
        return step(context);
    } catch (const Standard_Failure&) {
    } catch (const std::exception&) {
    } catch (...) {
    }
    return false;
}
