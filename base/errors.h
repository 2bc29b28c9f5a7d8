#pragma once
// The system's error vocabulary. Message shapes are fixed:
//   CLogicError   "Logic Error (CLE).\r\n" + text   (an internal assumption broke)
//   CRuntimeError text                               (environment or data failed)
//   CWin32Error   SystemErrorText(code) + " (Win32)" (a system call failed)
//   CCOMError     text + " (COM)"                    (a COM call failed)
//   EUserAbort    "Aborted"                          (the user cancelled)
// CWin32Error and CCOMError are CRuntimeErrors, so a handler for
// CRuntimeError receives them too; a handler for CLogicError does not.
// CWin32Error needs the system's text and lives in platform/system_error.h.
#include <string>

#include "base/exception.h"

namespace kv {

class CLogicError : public Exception {
public:
    explicit CLogicError(const std::string& text) : Exception("Logic Error (CLE).\r\n" + text) {}
};

class CRuntimeError : public Exception {
public:
    explicit CRuntimeError(const std::string& text) : Exception(text) {}
};

class CCOMError : public CRuntimeError {
public:
    explicit CCOMError(const std::string& text) : CRuntimeError(text + " (COM)") {}
};

class EUserAbort : public Exception {
public:
    EUserAbort() : Exception("Aborted") {}
};

}  // namespace kv
