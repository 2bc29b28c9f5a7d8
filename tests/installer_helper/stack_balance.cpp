#include "tests/installer_helper/stack_balance.h"

namespace kv::test {

#if defined(__i386__)
std::uint32_t BytesLeftOnStack(const void* function, const std::vector<std::uint32_t>& arguments) {
    std::uint32_t left;
    std::uint32_t count = static_cast<std::uint32_t>(arguments.size());
    // esi keeps the stack pointer across the call (callees preserve it); the
    // difference afterwards is what the callee did not pop. The stack is put
    // back either way.
    __asm__ volatile(
        "movl %%esp, %%esi\n\t"
        "1:\n\t"
        "testl %%ecx, %%ecx\n\t"
        "jz 2f\n\t"
        "pushl -4(%%ebx,%%ecx,4)\n\t"
        "decl %%ecx\n\t"
        "jmp 1b\n"
        "2:\n\t"
        "call *%%edi\n\t"
        "movl %%esi, %%eax\n\t"
        "subl %%esp, %%eax\n\t"
        "movl %%esi, %%esp\n\t"
        : "=a"(left), "+c"(count)
        : "b"(arguments.data()), "D"(function)
        : "edx", "esi", "memory", "cc");
    return left;
}
#endif

}  // namespace kv::test
