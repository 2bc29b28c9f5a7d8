#pragma once
// Rijndael as AES (FIPS 197): 128-bit blocks, keys of 0 to 32 bytes.
//
// Key: Init copies the `size` key bytes (cut to 32, or ECipherException 2
// when CheckCipherKeySize is set) into a zero-filled 32-byte area; Rounds is
// 10 for size <= 16, 12 for size <= 24 and 14 above, and the FIPS 197 key
// expansion takes the first 16, 24 or 32 bytes of that area. So a 20-byte key
// is the AES-192 key made of it and four zero bytes.
//
// UserData: bytes 0..239 the encryption round keys, bytes 240..479 the round
// keys of the equivalent inverse cipher (inner keys through InvMixColumns),
// 16 bytes per round key in AES byte order; Protect wipes them.
//
// Two implementations give the same bytes and leave the same Feedback: the
// AES instructions (AES-NI, rijndael_aesni.cpp), chosen when the CPU has them,
// and portable table code otherwise. Only the AES-NI path is constant-time;
// the table path is open to cache-timing observers. CBC decoding with AES-NI
// runs several blocks through the rounds side by side, two per instruction
// with VAES (rijndael_vaes.cpp) where the CPU has it.
#include <cstddef>
#include <cstdint>

#include "crypto/cipher.h"

namespace kv {

class TCipher_Rijndael : public TCipher {
public:
    static constexpr TCipherContext Context{16, 32, 480};
    static constexpr const char* kClassName = "TCipher_Rijndael";

    explicit TCipher_Rijndael(TProtection* protection = nullptr) : TCipher(Context, protection) {}
    const char* ClassName() const override { return kClassName; }

    // The 32 expected bytes of the self test.
    static const std::uint8_t* TestVector();
    static bool SelfTest() { return CipherSelfTest<TCipher_Rijndael>(); }

    void Init(const void* key, int size, const void* iv) override;
    void Encode(std::uint8_t* block) override;
    void Decode(std::uint8_t* block) override;

    // Whether this CPU has the AES instructions (detected once, at start-up).
    static bool HardwareSupported();
    // Whether this object codes with the AES instructions.
    bool UsesHardware() const { return useHardware_; }
    // For tests and benchmarks only: `portable` true makes this object use the
    // table code even where the AES instructions exist; false returns to the
    // normal choice. Both give the same bytes, so it may be switched any time.
    void ForcePortable(bool portable) { useHardware_ = !portable && HardwareSupported(); }

    // Whether this CPU also has the vector AES instructions (VAES on 256-bit
    // registers); CBC decoding with the AES instructions then uses them.
    static bool WideHardwareSupported();
    // For tests and benchmarks only: false keeps CBC decoding on the 128-bit
    // AES instructions even where VAES exists; true returns to the normal choice.
    void AllowWideHardware(bool allow) { useWide_ = allow && WideHardwareSupported(); }
    bool UsesWideHardware() const { return useHardware_ && useWide_; }

    int Rounds = 0;  // 10, 12 or 14 once a key is installed

protected:
    void DecodeBlocksCBC(std::uint8_t* feedback, const std::uint8_t* source, std::uint8_t* dest,
                         std::size_t count) override;
    // The AES instructions decode a 16 KiB part in microseconds: not split.
    bool SplitsLargeBuffers() const override { return !useHardware_; }

private:
    bool useHardware_ = HardwareSupported();
    bool useWide_ = WideHardwareSupported();
};

}  // namespace kv
