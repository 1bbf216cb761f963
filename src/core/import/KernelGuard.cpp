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

constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr int kFaultCount = sizeof kFaults / sizeof kFaults[0];

struct KernelHandlers {
    struct sigaction actions[kFaultCount];
};

// The kernel's handlers for the fault signals, captured once. Installing them sets handlers for
// a whole family of signals, so every signal's previous disposition is put back straight away.
const KernelHandlers& Kernel() {
    static KernelHandlers handlers;
    static std::once_flag once;
    std::call_once(once, [] {
        std::vector<struct sigaction> saved(NSIG);
        for (int s = 1; s < NSIG; ++s) sigaction(s, nullptr, &saved[s]);
        OSD::SetSignal(OSD_SignalMode_Set, false);
        for (int i = 0; i < kFaultCount; ++i) {
            sigaction(kFaults[i], nullptr, &handlers.actions[i]);
            // A stack overflow can only be handled on a stack of its own.
            handlers.actions[i].sa_flags |= SA_ONSTACK;
        }
        for (int s = 1; s < NSIG; ++s) {
            struct sigaction now {};
            if (s == SIGKILL || s == SIGSTOP || sigaction(s, nullptr, &now) != 0) continue;
            if (now.sa_handler != saved[s].sa_handler || now.sa_flags != saved[s].sa_flags)
                sigaction(s, &saved[s], nullptr);
        }
    });
    return handlers;
}

// Signal stacks are per thread. The one in place before (a sanitizer's own, say) is put back when
// the thread ends, before this one's memory goes: the thread's exit would otherwise find a stack
// that no longer exists, and a sanitizer would try to unmap it as its own.
class SignalStack {
public:
    SignalStack() : memory(256 * 1024) {
        stack_t alternate{};
        alternate.ss_sp = memory.data();
        alternate.ss_size = memory.size();
        alternate.ss_flags = 0;
        installed = sigaltstack(&alternate, &previous) == 0;
    }
    ~SignalStack() {
        if (installed) sigaltstack(&previous, nullptr);
    }
    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;

private:
    std::vector<char> memory;
    stack_t previous{};
    bool installed = false;
};

void EnsureSignalStack() { thread_local SignalStack stack; }

// Installs the kernel's fault handlers for its lifetime and restores the previous ones after.
class ScopedKernelHandlers {
public:
    ScopedKernelHandlers() {
        EnsureSignalStack();
        const KernelHandlers& kernel = Kernel();
        for (int i = 0; i < kFaultCount; ++i) sigaction(kFaults[i], &kernel.actions[i], &previous[i]);
    }
    ~ScopedKernelHandlers() {
        for (int i = 0; i < kFaultCount; ++i) sigaction(kFaults[i], &previous[i], nullptr);
    }
    ScopedKernelHandlers(const ScopedKernelHandlers&) = delete;
    ScopedKernelHandlers& operator=(const ScopedKernelHandlers&) = delete;

private:
    struct sigaction previous[kFaultCount];
};

bool RunWithHandlers(bool (*step)(void*), void* context) {
    try {
        OCC_CATCH_SIGNALS
        return step(context);
    } catch (const Standard_Failure&) {
    } catch (const std::exception&) {
    } catch (...) {
    }
    return false;
}

}  // namespace

bool RunGuarded(bool (*step)(void*), void* context) {
    ScopedKernelHandlers handlers;
    return RunWithHandlers(step, context);
}
