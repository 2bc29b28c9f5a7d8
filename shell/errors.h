#pragma once
// The system's error vocabulary. Message shapes are fixed:
//   CLogicError   "Logic Error (CLE).\r\n" + text   (an internal assumption broke)
//   CRuntimeError text                               (environment or data failed)
//   CWin32Error   SystemErrorText(code) + " (Win32)" (a system call failed)
//   CCOMError     text + " (COM)"                    (a COM call failed)
//   EUserAbort    "Aborted"                          (the user cancelled)
// CWin32Error and CCOMError are CRuntimeErrors, so a handler for
// CRuntimeError receives them too; a handler for CLogicError does not.
#include <cstdint>
#include <string>

#include "shell/exception.h"

namespace kv {

class CLogicError : public Exception {
public:
    explicit CLogicError(const std::string& text) : Exception("Logic Error (CLE).\r\n" + text) {}
};

class CRuntimeError : public Exception {
public:
    explicit CRuntimeError(const std::string& text) : Exception(text) {}
};

class CWin32Error : public CRuntimeError {
public:
    // `code` is a system error number (GetLastError on Windows, errno elsewhere).
    explicit CWin32Error(int code);
    int Win32Code;
};

class CCOMError : public CRuntimeError {
public:
    explicit CCOMError(const std::string& text) : CRuntimeError(text + " (COM)") {}
};

class EUserAbort : public Exception {
public:
    EUserAbort() : Exception("Aborted") {}
};

// Raises CCOMError with SystemErrorText(hr) as its text; `hr` is an HRESULT,
// printed as a signed 32-bit number.
[[noreturn]] void ThrowCOMError(std::int32_t hr);

}  // namespace kv
