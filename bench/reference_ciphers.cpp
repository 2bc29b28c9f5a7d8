/*
 * Wraps Crypto++ and OpenSSL so that one call, given a library and an algorithm, yields an object
 * with a CBC decryptor and a forward block encryptor under the same key. MakeReferenceCipher is
 * the way in: it picks a template instance for Crypto++ or a pair of cipher names for OpenSSL, and
 * the preprocessor decides which branches exist. The two directions are separate library objects,
 * so encrypting a block does not disturb the chaining value of the decryption. An unavailable
 * library or algorithm gives null, while a key that OpenSSL rejects raises an exception. The CRC
 * function at the end stands apart from the ciphers.
 */
#include "bench/reference_ciphers.h"

#include <stdexcept>

// Each library where the build found it (KV_BENCH_CRYPTOPP, KV_BENCH_OPENSSL):
// the Windows builds have neither.
#if defined(KV_BENCH_CRYPTOPP)
// Debian installs Crypto++ under crypto++/, other systems under cryptopp/.
#if __has_include(<crypto++/aes.h>)
#include <crypto++/aes.h>
#include <crypto++/blowfish.h>
#include <crypto++/crc.h>
#include <crypto++/des.h>
#include <crypto++/gost.h>
#include <crypto++/modes.h>
#else
#include <cryptopp/aes.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/crc.h>
#include <cryptopp/des.h>
#include <cryptopp/gost.h>
#include <cryptopp/modes.h>
#endif
#endif
#if defined(KV_BENCH_OPENSSL)
#include <openssl/evp.h>
#include <openssl/provider.h>
#endif

namespace kv::bench {

namespace {

#if defined(KV_BENCH_CRYPTOPP)
// Crypto++: a CBC decryption object and a forward block object of one algorithm.
template <class Algorithm>
class CCryptoPPCipher : public CReferenceCipher {
public:
    // The IV goes to the CBC object alone, because the block object has no chaining. Both set up
    // their own key schedule here, so the key vector need not outlive the constructor.
    CCryptoPPCipher(const std::vector<std::uint8_t>& key, const std::uint8_t* iv)
        : decryption_(key.data(), key.size(), iv), encryption_(key.data(), key.size()) {}
    int BlockSize() const override { return static_cast<int>(Algorithm::BLOCKSIZE); }
    // Source and destination are the same buffer. The CBC object keeps the last ciphertext block,
    // so a long body may be passed in successive pieces of whole blocks.
    void DecryptCBC(std::uint8_t* data, std::size_t size) override { decryption_.ProcessData(data, data, size); }
    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) override { encryption_.ProcessBlock(in, out); }

private:
    typename CryptoPP::CBC_Mode<Algorithm>::Decryption decryption_;
    typename Algorithm::Encryption encryption_;
};
#endif

#if defined(KV_BENCH_OPENSSL)
// OpenSSL 3 keeps Blowfish in its legacy provider; loading any provider
// explicitly stops the default one from loading by itself, so both are loaded.
void LoadProviders() {
    // A static local is initialised once, even when several threads arrive together, so later
    // calls load nothing. The load results are not examined: if the legacy provider is absent, the
    // Blowfish fetch in NewContext returns null.
    static const bool loaded = [] {
        OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER_load(nullptr, "legacy");
        return true;
    }();
    (void)loaded;
}

// Returns a keyed context that the caller must free, or null when no loaded provider has the named
// cipher. Failure to accept the key is an exception instead, so a wrong key length is not mistaken
// for a missing algorithm. ECB callers pass a null iv.
EVP_CIPHER_CTX* NewContext(const char* name, bool decrypt, const std::vector<std::uint8_t>& key,
                           const std::uint8_t* iv) {
    LoadProviders();
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
    if (cipher == nullptr) return nullptr;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // Initialisation takes two passes because the key length has to be set between choosing the
    // cipher and handing over the key. Blowfish accepts varying lengths and would otherwise read
    // its default of 16 bytes; for AES-256 any length but 32 fails at the middle step. The &&
    // chain stops at the first failure.
    bool ok = EVP_CipherInit_ex2(context, cipher, nullptr, nullptr, decrypt ? 0 : 1, nullptr) == 1 &&
              EVP_CIPHER_CTX_set_key_length(context, static_cast<int>(key.size())) == 1 &&
              EVP_CipherInit_ex2(context, nullptr, key.data(), iv, decrypt ? 0 : 1, nullptr) == 1;
    // The context holds its own reference to the fetched cipher, so this one can be released
    // whether or not the setup worked.
    EVP_CIPHER_free(cipher);
    // With padding on, a decrypting update holds back the last block until a final call, which is
    // never made here. Turning it off makes each update return as many bytes as it was given,
    // provided they are whole blocks.
    if (ok) ok = EVP_CIPHER_CTX_set_padding(context, 0) == 1;
    if (!ok) {
        EVP_CIPHER_CTX_free(context);
        throw std::runtime_error(std::string("OpenSSL refused the key for ") + name);
    }
    return context;
}

// Owns both contexts from construction on and frees them in the destructor. The block size is
// supplied by the caller, not asked of OpenSSL.
class COpenSSLCipher : public CReferenceCipher {
public:
    COpenSSLCipher(EVP_CIPHER_CTX* decryption, EVP_CIPHER_CTX* encryption, int blockSize)
        : decryption_(decryption), encryption_(encryption), blockSize_(blockSize) {}
    ~COpenSSLCipher() override {
        EVP_CIPHER_CTX_free(decryption_);
        EVP_CIPHER_CTX_free(encryption_);
    }
    int BlockSize() const override { return blockSize_; }
    void DecryptCBC(std::uint8_t* data, std::size_t size) override {
        int written = 0;
        // The size is narrowed to int, so one call must stay below 2 GiB. The context carries the
        // chaining value to the next call.
        EVP_CipherUpdate(decryption_, data, &written, data, static_cast<int>(size));
    }
    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) override {
        int written = 0;
        EVP_CipherUpdate(encryption_, out, &written, in, blockSize_);
    }

private:
    EVP_CIPHER_CTX* decryption_;
    EVP_CIPHER_CTX* encryption_;
    int blockSize_;
};

// The two names must denote the same cipher in CBC and ECB mode, and blockSize must match it,
// since EncryptBlock passes that many bytes. Null means that one of the modes could not be
// fetched.
std::unique_ptr<CReferenceCipher> MakeOpenSSL(const char* cbc, const char* ecb, int blockSize,
                                              const std::vector<std::uint8_t>& key, const std::uint8_t* iv) {
    EVP_CIPHER_CTX* decryption = NewContext(cbc, true, key, iv);
    if (decryption == nullptr) return nullptr;
    EVP_CIPHER_CTX* encryption = NewContext(ecb, false, key, nullptr);
    if (encryption == nullptr) {
        // Nothing owns the first context yet at this point, so it is released by hand.
        EVP_CIPHER_CTX_free(decryption);
        return nullptr;
    }
    return std::make_unique<COpenSSLCipher>(decryption, encryption, blockSize);
}
#endif

}  // namespace

bool LibraryAvailable(TLibrary library) {
#if defined(KV_BENCH_CRYPTOPP)
    if (library == TLibrary::CryptoPP) return true;
#endif
#if defined(KV_BENCH_OPENSSL)
    if (library == TLibrary::OpenSSL) return true;
#endif
    (void)library;
    return false;
}

// Does not depend on what was built in, so a missing library can still be named in a report.
const char* LibraryName(TLibrary library) { return library == TLibrary::CryptoPP ? "Crypto++" : "OpenSSL"; }

// The key must suit the chosen algorithm: 32 bytes for AES under OpenSSL, whose names fix AES-256,
// while the Crypto++ class takes its variant from the key's length. The iv must hold at least one
// block, 8 bytes or 16 for AES.
std::unique_ptr<CReferenceCipher> MakeReferenceCipher(TLibrary library, TAlgorithm algorithm,
                                                      const std::vector<std::uint8_t>& key,
                                                      const std::uint8_t* iv) {
    if (!LibraryAvailable(library)) return nullptr;
#if defined(KV_BENCH_CRYPTOPP)
    if (library == TLibrary::CryptoPP) {
        switch (algorithm) {
            case TAlgorithm::Blowfish: return std::make_unique<CCryptoPPCipher<CryptoPP::Blowfish>>(key, iv);
            case TAlgorithm::Rijndael: return std::make_unique<CCryptoPPCipher<CryptoPP::AES>>(key, iv);
            case TAlgorithm::TripleDES: return std::make_unique<CCryptoPPCipher<CryptoPP::DES_EDE3>>(key, iv);
            case TAlgorithm::Gost: return std::make_unique<CCryptoPPCipher<CryptoPP::GOST>>(key, iv);
        }
        return nullptr;
    }
#endif
#if defined(KV_BENCH_OPENSSL)
    // Reached for OpenSSL alone, because the Crypto++ branch above returns in all cases and an
    // absent library was turned away at the top.
    switch (algorithm) {
        case TAlgorithm::Blowfish: return MakeOpenSSL("BF-CBC", "BF-ECB", 8, key, iv);
        case TAlgorithm::Rijndael: return MakeOpenSSL("AES-256-CBC", "AES-256-ECB", 16, key, iv);
        case TAlgorithm::TripleDES: return MakeOpenSSL("DES-EDE3-CBC", "DES-EDE3-ECB", 8, key, iv);
        case TAlgorithm::Gost: return nullptr;
    }
#endif
    (void)algorithm, (void)key, (void)iv;
    return nullptr;
}

#if defined(KV_BENCH_CRYPTOPP)
// The piece size changes how often Update is called, not the result: 10 bytes in pieces of 4 go in
// as 4, 4 and 2. It must be above zero, as it is the loop's step.
std::uint32_t CryptoPPCrc32(const std::uint8_t* data, std::size_t size, std::size_t piece) {
    CryptoPP::CRC32 crc;
    for (std::size_t at = 0; at < size; at += piece) crc.Update(data + at, std::min(piece, size - at));
    std::uint8_t digest[4];
    crc.Final(digest);
    // The digest comes out lowest byte first, so the bytes 78 56 34 12 (hex) give 0x12345678.
    // Assembling it by shifts keeps the result independent of the host's byte order.
    return std::uint32_t(digest[0]) | std::uint32_t(digest[1]) << 8 | std::uint32_t(digest[2]) << 16 |
           std::uint32_t(digest[3]) << 24;
}

#endif

}  // namespace kv::bench
