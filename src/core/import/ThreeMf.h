#pragma once
// Small owner of lib3mf's reference-counted handles, shared by the 3MF reader and writer.
#include <Model/COM/NMR_DLLInterfaces.h>

template <typename T>
class ThreeMfHandle {
public:
    ThreeMfHandle() = default;
    ThreeMfHandle(const ThreeMfHandle&) = delete;
    ThreeMfHandle& operator=(const ThreeMfHandle&) = delete;
    ~ThreeMfHandle() { Reset(); }
    void Reset() {
        if (handle_) NMR::lib3mf_release(handle_);
        handle_ = nullptr;
    }
    T** Out() {
        Reset();
        return &handle_;
    }
    T* Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    T* handle_ = nullptr;
};
