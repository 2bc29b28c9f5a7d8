#pragma once
// The general-purpose libraries the comparison measures against (Crypto++ and
// OpenSSL), behind one small interface: CBC decryption in place with the
// library's own code, carried across calls, plus the single-block encryption
// the container's tail rule needs. Benchmarks only; the product never links
// these libraries.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv::bench {

enum class TLibrary { CryptoPP, OpenSSL };
enum class TAlgorithm { Blowfish, Rijndael, TripleDES, Gost };

const char* LibraryName(TLibrary library);
// Whether this build has the library (the Windows builds have neither).
bool LibraryAvailable(TLibrary library);

class CReferenceCipher {
public:
    virtual ~CReferenceCipher() = default;
    virtual int BlockSize() const = 0;
    // Decrypts `size` bytes (a whole number of blocks) in place; the chaining
    // value carries over to the next call.
    virtual void DecryptCBC(std::uint8_t* data, std::size_t size) = 0;
    // One block through the forward direction (ECB); `in` and `out` may be equal.
    virtual void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) = 0;
};

// Null when the library lacks the algorithm (OpenSSL has no GOST 28147-89).
std::unique_ptr<CReferenceCipher> MakeReferenceCipher(TLibrary library, TAlgorithm algorithm,
                                                      const std::vector<std::uint8_t>& key,
                                                      const std::uint8_t* iv);

// The usual CRC-32 of `size` bytes with Crypto++'s CRC32 class, fed in
// pieces of `piece` bytes; only where the build has Crypto++.
std::uint32_t CryptoPPCrc32(const std::uint8_t* data, std::size_t size, std::size_t piece);

}  // namespace kv::bench
