#include "crypto/crc32_clmul.h"

#include "crypto/crc32.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <smmintrin.h>
#include <wmmintrin.h>

// Only these functions use the instructions; the dispatch in crc32.cpp runs
// them only on a CPU that has them.
#define KV_TARGET_CLMUL __attribute__((target("pclmul,sse4.1")))

namespace kv::crc32_clmul {

namespace {

// Bit-reflected arithmetic: a 128-bit register loaded little-endian from 16
// message bytes holds coefficient x^(127-i) in bit i, so its low 64-bit lane
// is the high half of the block polynomial. A carry-less product of two
// reflected 64-bit lanes is the reflected product times x, which the
// constants make up for by being x^(n-1) mod P instead of x^n mod P.
constexpr std::uint64_t kPoly = 0x104C11DB7ull;  // P(x), x^32 included

constexpr std::uint32_t XPowerModP(int n) {
    std::uint64_t r = 1;  // x^0
    for (int i = 0; i < n; ++i) {
        r <<= 1;
        if (r & (1ull << 32)) r ^= kPoly;
    }
    return static_cast<std::uint32_t>(r);
}

// The 64-bit lane that holds the polynomial `v` (degree < 32) reflected.
constexpr std::uint64_t Lane(std::uint32_t v) {
    std::uint64_t r = 0;
    for (int d = 0; d < 32; ++d)
        if (v >> d & 1) r |= 1ull << (63 - d);
    return r;
}

// Moving a 128-bit accumulator `bits` further along the message multiplies
// it by x^bits: its high half (low lane) by x^(64+bits), its low half (high
// lane) by x^bits, each product 96 bits wide and congruent modulo P.
struct TFold {
    std::uint64_t High;  // for the low lane
    std::uint64_t Low;   // for the high lane
};
constexpr TFold FoldBy(int bits) { return {Lane(XPowerModP(64 + bits - 1)), Lane(XPowerModP(bits - 1))}; }

constexpr TFold kFold512 = FoldBy(512);
constexpr TFold kFold128 = FoldBy(128);

bool Detect() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (ecx & bit_PCLMUL) != 0 && (ecx & bit_SSE4_1) != 0;
}

KV_TARGET_CLMUL inline __m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

KV_TARGET_CLMUL inline __m128i Constants(const TFold& fold) {
    return _mm_set_epi64x(static_cast<long long>(fold.Low), static_cast<long long>(fold.High));
}

KV_TARGET_CLMUL inline __m128i Fold(__m128i acc, __m128i k, __m128i next) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(acc, k, 0x00), _mm_clmulepi64_si128(acc, k, 0x11)), next);
}

constexpr std::size_t kMinimum = 128;  // below this, the table code is as fast

}  // namespace

bool Supported() {
    static const bool supported = Detect();
    return supported;
}

KV_TARGET_CLMUL std::uint32_t Update(std::uint32_t crc, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (size < kMinimum) return CRC32Portable(crc, p, size);
    // The register enters as an XOR into the first four message bytes.
    __m128i x0 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x1 = Load(p + 16);
    __m128i x2 = Load(p + 32);
    __m128i x3 = Load(p + 48);
    p += 64;
    size -= 64;
    const __m128i k512 = Constants(kFold512);
    for (; size >= 64; p += 64, size -= 64) {
        x0 = Fold(x0, k512, Load(p));
        x1 = Fold(x1, k512, Load(p + 16));
        x2 = Fold(x2, k512, Load(p + 32));
        x3 = Fold(x3, k512, Load(p + 48));
    }
    const __m128i k128 = Constants(kFold128);
    __m128i x = Fold(Fold(Fold(x0, k128, x1), k128, x2), k128, x3);
    for (; size >= 16; p += 16, size -= 16) x = Fold(x, k128, Load(p));
    // x is congruent to everything folded so far, placed as its last 16
    // bytes: its CRC from a zero register is the register for all of it.
    alignas(16) std::uint8_t last[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
    return CRC32Portable(CRC32Portable(0, last, 16), p, size);
}

}  // namespace kv::crc32_clmul

#else  // not x86: the portable code is always used.

namespace kv::crc32_clmul {

bool Supported() { return false; }
std::uint32_t Update(std::uint32_t crc, const void* data, std::size_t size) { return CRC32Portable(crc, data, size); }

}  // namespace kv::crc32_clmul

#endif
