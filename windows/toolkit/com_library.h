#pragma once
// COM for the user-interface thread (apartment-threaded) for as long as the
// object lives, and an owning holder of one COM interface pointer.
#include <objbase.h>

#include <cstdint>
#include <utility>

#include "base/errors.h"
#include "platform/system_error.h"

namespace kv::win {

class CCOMLibrary {
public:
    // CRuntimeError "Failed to initialize COM" unless COM is ready (S_OK or S_FALSE).
    CCOMLibrary();
    ~CCOMLibrary();
    CCOMLibrary(const CCOMLibrary&) = delete;
    CCOMLibrary& operator=(const CCOMLibrary&) = delete;
};

// Owns one interface pointer (or none) and releases it. Only S_OK counts as
// success (S_FALSE too raises): a holder is either full or raised.
template <typename T>
class CCOMObject {
public:
    CCOMObject() = default;
    // Creates the object (CoCreateInstance); any other result than S_OK
    // raises through ThrowCOMError.
    CCOMObject(REFCLSID classId, IUnknown* outer, DWORD context, REFIID interfaceId) {
        Check(CoCreateInstance(classId, outer, context, interfaceId, reinterpret_cast<void**>(&object_)), object_);
    }
    // Adopts `object`: the caller's one reference passes to the holder.
    explicit CCOMObject(T* object) : object_(object) {}
    CCOMObject(CCOMObject&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~CCOMObject() { Reset(); }
    CCOMObject(const CCOMObject&) = delete;
    CCOMObject& operator=(const CCOMObject&) = delete;
    CCOMObject& operator=(CCOMObject&&) = delete;

    // A new holder of the object's interface `interfaceId` (of type U). An
    // empty holder is a programming error: CLogicError "Logic Error: QINTER".
    template <typename U>
    CCOMObject<U> Query(REFIID interfaceId) const {
        if (!object_) throw CLogicError("Logic Error: QINTER");
        U* other = nullptr;
        Check(object_->QueryInterface(interfaceId, reinterpret_cast<void**>(&other)), other);
        return CCOMObject<U>(other);
    }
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
    // A result other than S_OK releases what the call may have handed out, then raises.
    template <typename U>
    static void Check(HRESULT result, U*& handedOut) {
        if (result == S_OK) return;
        if (handedOut) handedOut->Release();
        handedOut = nullptr;
        ThrowCOMError(static_cast<std::int32_t>(result));
    }

    T* object_ = nullptr;
};

}  // namespace kv::win
