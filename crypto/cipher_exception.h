#pragma once
// Errors of the cipher library, with their fixed message texts.
#include <string>

#include "base/exception.h"

namespace kv {

class ECipherException : public Exception {
public:
    ECipherException(int errorCode, std::string message) : Exception(std::move(message)), ErrorCode(errorCode) {}
    int ErrorCode;
};

enum : int { errKeySize = 2, errNotInitialized = 3, errCantCalc = 4, errInvalidMode = 5 };

}  // namespace kv
