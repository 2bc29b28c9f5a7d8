#include "crypto/rijndael_aesni.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <smmintrin.h>
#include <wmmintrin.h>

// Only these functions are compiled for the AES instructions; the rest of the
// program keeps the base instruction set, and the dispatch makes sure they run
// only on a CPU that has them.
#define KV_TARGET_AESNI __attribute__((target("aes,sse4.1")))

namespace kv::rijndael_aesni {

namespace {

// Blocks decoded side by side in CBC: enough to hide the latency of the
// AES instructions, and still within the 16 (x86_64) or 8 (i686) XMM
// registers together with the round key.
#if defined(__x86_64__)
constexpr std::size_t kLanes = 8;
#else
constexpr std::size_t kLanes = 4;
#endif

bool Detect() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (ecx & bit_AES) != 0 && (ecx & bit_SSE4_1) != 0;
}

KV_TARGET_AESNI inline __m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
KV_TARGET_AESNI inline void Store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

KV_TARGET_AESNI inline __m128i DecryptOne(const std::uint8_t* rk, int rounds, __m128i s) {
    s = _mm_xor_si128(s, Load(rk));
    for (int r = 1; r < rounds; ++r) s = _mm_aesdec_si128(s, Load(rk + 16 * r));
    return _mm_aesdeclast_si128(s, Load(rk + 16 * rounds));
}

}  // namespace

bool Supported() {
    static const bool supported = Detect();
    return supported;
}

namespace {
// Detect at start-up rather than inside the first decoding; Supported() stays
// correct even when called from another file's static initialisation first.
[[maybe_unused]] const bool kDetectedAtStartUp = Supported();
}  // namespace

KV_TARGET_AESNI void EncryptBlock(const std::uint8_t* rk, int rounds, const std::uint8_t* in, std::uint8_t* out) {
    __m128i s = _mm_xor_si128(Load(in), Load(rk));
    for (int r = 1; r < rounds; ++r) s = _mm_aesenc_si128(s, Load(rk + 16 * r));
    Store(out, _mm_aesenclast_si128(s, Load(rk + 16 * rounds)));
}

KV_TARGET_AESNI void DecryptBlock(const std::uint8_t* rk, int rounds, const std::uint8_t* in, std::uint8_t* out) {
    Store(out, DecryptOne(rk, rounds, Load(in)));
}

KV_TARGET_AESNI void DecryptCBC(const std::uint8_t* rk, int rounds, std::uint8_t* feedback, const std::uint8_t* source,
                                std::uint8_t* dest, std::size_t count) {
    __m128i chain = Load(feedback);
    for (; count >= kLanes; count -= kLanes, source += 16 * kLanes, dest += 16 * kLanes) {
        __m128i x[kLanes];
        const __m128i first = Load(rk);
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kLanes; ++i) x[i] = _mm_xor_si128(Load(source + 16 * i), first);
        for (int r = 1; r < rounds; ++r) {
            const __m128i k = Load(rk + 16 * r);
#pragma GCC unroll 8
            for (std::size_t i = 0; i < kLanes; ++i) x[i] = _mm_aesdec_si128(x[i], k);
        }
        const __m128i last = Load(rk + 16 * rounds);
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kLanes; ++i) x[i] = _mm_aesdeclast_si128(x[i], last);
        // Every ciphertext block is read before the store that may overwrite
        // it (in place): the last block first, then back to front.
        const __m128i nextChain = Load(source + 16 * (kLanes - 1));
#pragma GCC unroll 8
        for (std::size_t i = kLanes - 1; i > 0; --i) Store(dest + 16 * i, _mm_xor_si128(x[i], Load(source + 16 * (i - 1))));
        Store(dest, _mm_xor_si128(x[0], chain));
        chain = nextChain;
    }
    for (; count > 0; --count, source += 16, dest += 16) {
        const __m128i c = Load(source);
        Store(dest, _mm_xor_si128(DecryptOne(rk, rounds, c), chain));
        chain = c;
    }
    Store(feedback, chain);
}

}  // namespace kv::rijndael_aesni

#else  // not x86: the portable code is always used.

namespace kv::rijndael_aesni {

bool Supported() { return false; }
void EncryptBlock(const std::uint8_t*, int, const std::uint8_t*, std::uint8_t*) {}
void DecryptBlock(const std::uint8_t*, int, const std::uint8_t*, std::uint8_t*) {}
void DecryptCBC(const std::uint8_t*, int, std::uint8_t*, const std::uint8_t*, std::uint8_t*, std::size_t) {}

}  // namespace kv::rijndael_aesni

#endif
