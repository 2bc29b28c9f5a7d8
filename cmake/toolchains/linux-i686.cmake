# 32-bit Linux build of the portable core, made to generate the same code as
# the shipped 32-bit Windows program, so that its speed can be measured with
# Linux tools (scripts/bench.sh --arch 32): the same instruction set as the
# i686 MinGW compiler's defaults (i686 = pentiumpro, x87 floating point, no
# SSE assumed; AES instructions and the carry-less multiply are still chosen
# at run time), zlib's inflate (no ISA-L) and no position-independent code
# (a Windows executable is relocated at load time and keeps all eight
# registers; a 32-bit PIE gives one of them to the GOT pointer).
# Debian: g++-multilib and the :i386 libraries (scripts/bench.sh installs them).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32 -march=i686 -mtune=generic")
set(CMAKE_CXX_FLAGS_INIT "-m32 -march=i686 -mtune=generic")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(KV_NO_ISAL ON CACHE BOOL "" FORCE)
set(KV_PIE OFF CACHE BOOL "" FORCE)
# pkg-config must see the i386 libraries only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
# Programs (tests) run directly where the kernel runs 32-bit programs, else
# through qemu-i386.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../run-i686)
