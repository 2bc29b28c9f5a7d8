/*
 * Turns system error numbers into exceptions whose text comes from SystemErrorText.
 */
#include "platform/system_error.h"

namespace kv {

// Win32Code keeps the bare number, so handlers need not parse the text.
CWin32Error::CWin32Error(int code) : CRuntimeError(SystemErrorText(code) + " (Win32)"), Win32Code(code) {}

void ThrowCOMError(std::int32_t hr) { throw CCOMError(SystemErrorText(hr)); }

}  // namespace kv
