#pragma once
// Calling-convention check for the 32-bit build: calls `function` with the
// given 32-bit arguments pushed right to left, as an installer does, and
// returns how many bytes of them the function left on the stack: 0 for a
// function that pops its own arguments (stdcall), all of them for cdecl.
// Only the x86 build has it; x64 has a single convention.
#include <cstdint>
#include <vector>

namespace kv::test {

#if defined(__i386__)
std::uint32_t BytesLeftOnStack(const void* function, const std::vector<std::uint32_t>& arguments);
#endif

}  // namespace kv::test
