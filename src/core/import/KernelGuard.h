#pragma once
// Keeps a fault inside the modelling kernel (a damaged file can make it read through a null
// pointer or recurse without end) from ending the process: while a guarded step runs, the
// kernel's own signal handlers turn such a fault into a Standard_Failure that the kernel's inner
// guards or this one catch. Outside guarded steps the process keeps its usual signal handling.
#include <type_traits>

// Runs `step` and returns its result; a kernel exception, a standard exception or a kernel fault
// inside it gives `false`.
bool RunGuarded(bool (*step)(void*), void* context);

template <typename Step>
bool RunGuarded(Step&& step) {
    using Callable = std::remove_reference_t<Step>;
    return RunGuarded([](void* c) { return static_cast<bool>((*static_cast<Callable*>(c))()); },
                      static_cast<void*>(&step));
}
