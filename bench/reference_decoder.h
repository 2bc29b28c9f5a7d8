#pragma once
// A plain, single-threaded decoder of a container body assembled from
// general-purpose libraries: the chain's CBC decryption with a reference
// library, zlib's inflate and zlib's crc32, 256 KiB reads, verify only (the
// content is checked, not kept). It is what a user could build without this
// program, and what the comparison holds our decoder against.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/reference_ciphers.h"

namespace kv::bench {

struct TReferenceLink {
    TAlgorithm Algorithm;
    std::vector<std::uint8_t> Key;
    std::uint8_t IV[16];  // the first BlockSize bytes are used
};

struct TReferenceBody {
    const std::uint8_t* Data = nullptr;  // the encrypted body (after the header)
    std::size_t Size = 0;
    bool Compressed = false;
    std::uint64_t ContentLength = 0;
    // Inflate with Intel's ISA-L (its zlib mode, which checks the Adler-32
    // too) and check with ISA-L's CRC-32 instead of zlib's; only where the
    // benchmark was built with it.
    bool IsaL = false;
};

// Whether this build can inflate with ISA-L (KV_BENCH_ISAL).
bool IsaLAvailable();

// Decodes `body` through `links` (first link decrypts first) with `library`;
// true when the CRC-32 in the trailer matches. False also when the library
// lacks one of the algorithms (see `Supported`).
bool Supported(TLibrary library, const std::vector<TReferenceLink>& links);
bool ReferenceDecode(TLibrary library, const std::vector<TReferenceLink>& links, const TReferenceBody& body);

}  // namespace kv::bench
