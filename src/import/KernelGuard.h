#pragma once
#include <type_traits>

// Keeps a fault inside the modelling kernel (a damaged file can make it read through a null
// pointer) from ending the process: the kernel turns the signal into a Standard_Failure that the
// nearest guarded scope catches. Applies to the calling thread's kernel calls.

// Installs the kernel's handlers for SIGSEGV, SIGBUS, SIGILL and SIGFPE where no handler is set
// yet; every other signal keeps its disposition. Idempotent and thread-safe.
void EnableKernelFaultRecovery();

// Runs `step` and returns its result; a kernel exception, a standard exception or a kernel fault
// inside it gives `false`.
bool RunGuarded(bool (*step)(void*), void* context);

template <typename Step>
bool RunGuarded(Step&& step) {
    using Callable = std::remove_reference_t<Step>;
    return RunGuarded([](void* c) { return static_cast<bool>((*static_cast<Callable*>(c))()); },
                      static_cast<void*>(&step));
}
