#pragma once
// CBC decoding of 8-byte blocks several at a time. In CBC decryption every
// block depends only on two ciphertext blocks, so a group of blocks can go
// through the rounds side by side: the cipher's look-ups of one block fill
// the wait for another's. Used by Blowfish, DES/TripleDES and Gost, whose
// single-block code is bound by the latency of its round chain.
//
// `decrypt(blocks, n)` decrypts n blocks (ECB) in place in a scratch area; n
// is kLanes, or less for the last group. `feedback` (8 bytes) holds the
// previous ciphertext block on entry and the last one on return. `source` and
// `dest` are equal or do not overlap. The scratch areas that held plaintext
// are wiped before returning.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/wipe_memory.h"

namespace kv {

template <std::size_t kLanes, class Decrypt>
void DecodeCBC64(Decrypt&& decrypt, std::uint8_t* feedback, const std::uint8_t* source, std::uint8_t* dest,
                 std::size_t count) {
    std::uint64_t chain;
    std::memcpy(&chain, feedback, 8);
    std::uint64_t cipher[kLanes];
    std::uint64_t work[kLanes];
    while (count > 0) {
        const std::size_t n = std::min(count, kLanes);
        std::memcpy(cipher, source, 8 * n);
        std::memcpy(work, cipher, 8 * n);
        decrypt(reinterpret_cast<std::uint8_t*>(work), n);
        work[0] ^= chain;
        for (std::size_t i = 1; i < n; ++i) work[i] ^= cipher[i - 1];
        std::memcpy(dest, work, 8 * n);
        chain = cipher[n - 1];
        source += 8 * n;
        dest += 8 * n;
        count -= n;
    }
    std::memcpy(feedback, &chain, 8);
    SecureZero(work, sizeof work);
}

}  // namespace kv
