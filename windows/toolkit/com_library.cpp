/*
 * Pairs COM's start and end over one object's lifetime; S_FALSE, already initialised on this
 * thread, needs the balancing call too.
 */
#include "windows/toolkit/com_library.h"

#include "base/errors.h"

namespace kv::win {

CCOMLibrary::CCOMLibrary() {
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (result != S_OK && result != S_FALSE) throw CRuntimeError("Failed to initialize COM");
}

CCOMLibrary::~CCOMLibrary() { CoUninitialize(); }

}  // namespace kv::win
