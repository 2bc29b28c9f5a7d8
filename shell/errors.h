#pragma once
// The system's error vocabulary. Message shapes are fixed:
//   CLogicError   "Logic Error (CLE).\r\n" + text   (an internal assumption broke)
//   CRuntimeError text                               (environment or data failed)
//   EUserAbort    "Aborted"                          (the user cancelled)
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

class EUserAbort : public Exception {
public:
    EUserAbort() : Exception("Aborted") {}
};

}  // namespace kv
