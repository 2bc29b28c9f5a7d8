#pragma once
// COM for the user-interface thread (apartment-threaded) for as long as the
// object lives, and an owning holder of one COM interface pointer.
#include <objbase.h>

namespace kv::win {

class CCOMLibrary {
public:
    // CRuntimeError "Failed to initialize COM" unless COM is ready (S_OK or S_FALSE).
    CCOMLibrary();
    ~CCOMLibrary();
    CCOMLibrary(const CCOMLibrary&) = delete;
    CCOMLibrary& operator=(const CCOMLibrary&) = delete;
};

template <typename T>
class CCOMObject {
public:
    CCOMObject() = default;
    ~CCOMObject() { Reset(); }
    CCOMObject(const CCOMObject&) = delete;
    CCOMObject& operator=(const CCOMObject&) = delete;
    T* operator->() const { return object_; }
    T* Get() const { return object_; }
    void** Out() {
        Reset();
        return reinterpret_cast<void**>(&object_);
    }
    void Reset() {
        if (object_) object_->Release();
        object_ = nullptr;
    }

private:
    T* object_ = nullptr;
};

}  // namespace kv::win
