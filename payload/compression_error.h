#pragma once
// A failure of zlib inside the compression wrapper. The message is composed by
// TMyZlib (text, " (CCE)", line, version, zlib's code and zlib's own text);
// ErrorCode is zlib's return code, or 0 when the failure is that the stream
// did not end.
#include <string>

#include "base/errors.h"

namespace kv {

class CCompressionError : public CRuntimeError {
public:
    CCompressionError(const std::string& message, int code) : CRuntimeError(message), ErrorCode(code) {}
    int ErrorCode;
};

}  // namespace kv
