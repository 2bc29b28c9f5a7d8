#include "crypto/rijndael_vaes.h"

#include "crypto/rijndael_aesni.h"

// Built for 64-bit x86 outside Windows only. The Windows tool chain does not
// keep the stack 32-byte aligned for the compiler's YMM spills (32-bit: 4-byte
// stacks; 64-bit: no realignment under its unwind rules); the emulated 32-bit
// tests showed wrong blocks and then a crash. Windows builds use the 128-bit
// AES instructions, which need no more than 16 bytes.
#if defined(__x86_64__) && !defined(_WIN32)

#include <cpuid.h>
#include <immintrin.h>

#define KV_TARGET_VAES __attribute__((target("vaes,avx2,aes,sse4.1")))

namespace kv::rijndael_vaes {

namespace {

// Pairs of blocks decoded side by side: 16 blocks, one per YMM register.
constexpr std::size_t kPairs = 8;

bool Detect() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
    if ((ecx & bit_OSXSAVE) == 0 || (ecx & bit_AES) == 0 || (ecx & bit_SSE4_1) == 0) return false;
    unsigned xcr0 = 0, xcr0High = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    if ((xcr0 & 6) != 6) return false;  // XMM and YMM state saved by the system
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (ebx & bit_AVX2) != 0 && (ecx & (1u << 9)) != 0;  // leaf 7 ECX bit 9: VAES
}

KV_TARGET_VAES inline __m256i Load2(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
KV_TARGET_VAES inline void Store2(std::uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
KV_TARGET_VAES inline __m256i Key2(const std::uint8_t* p) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

}  // namespace

bool Supported() {
    static const bool supported = Detect();
    return supported;
}

KV_TARGET_VAES void DecryptCBC(const std::uint8_t* rk, int rounds, std::uint8_t* feedback, const std::uint8_t* source,
                               std::uint8_t* dest, std::size_t count) {
    constexpr std::size_t kBlocks = 2 * kPairs;
    for (; count >= kBlocks; count -= kBlocks, source += 16 * kBlocks, dest += 16 * kBlocks) {
        __m256i x[kPairs];
        const __m256i first = Key2(rk);
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kPairs; ++i) x[i] = _mm256_xor_si256(Load2(source + 32 * i), first);
        for (int r = 1; r < rounds; ++r) {
            const __m256i k = Key2(rk + 16 * r);
#pragma GCC unroll 8
            for (std::size_t i = 0; i < kPairs; ++i) x[i] = _mm256_aesdec_epi128(x[i], k);
        }
        const __m256i last = Key2(rk + 16 * rounds);
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kPairs; ++i) x[i] = _mm256_aesdeclast_epi128(x[i], last);
        // Every ciphertext block is read before a store may overwrite it (in
        // place): the previous feedback and the first block, the last block,
        // then the pairs back to front, each XORed with the blocks one back.
        const __m256i firstPrevious = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(feedback))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(source)), 1);
        const __m128i nextChain = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 16 * (kBlocks - 1)));
#pragma GCC unroll 8
        for (std::size_t i = kPairs - 1; i > 0; --i) Store2(dest + 32 * i, _mm256_xor_si256(x[i], Load2(source + 32 * i - 16)));
        Store2(dest, _mm256_xor_si256(x[0], firstPrevious));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(feedback), nextChain);
    }
    if (count > 0) rijndael_aesni::DecryptCBC(rk, rounds, feedback, source, dest, count);
}

}  // namespace kv::rijndael_vaes

#else  // not 64-bit x86 outside Windows

namespace kv::rijndael_vaes {

bool Supported() { return false; }
void DecryptCBC(const std::uint8_t*, int, std::uint8_t*, const std::uint8_t*, std::uint8_t*, std::size_t) {}

}  // namespace kv::rijndael_vaes

#endif
