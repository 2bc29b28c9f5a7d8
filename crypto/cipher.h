#pragma once
// The block-cipher base class: key installation, initialisation vector and
// chaining value, buffer coding in the cipher modes, key wiping and the self
// test. Concrete ciphers supply the key schedule (`Init`) and the block
// functions (`Encode`, `Decode`); everything around them lives here.
//
// Modes: only cmCBC (all file data) and cmCTS (self tests) are implemented;
// selecting another mode makes EncodeBuffer/DecodeBuffer raise.
//
// Tail rule (both modes, both directions): a final r < BlockSize bytes of a
// call is XORed with E(Feedback) and Feedback becomes Feedback ^ E(Feedback).
// Feedback carries across calls, so several calls equal one call only when
// every call but the last has a whole number of blocks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/cipher_exception.h"
#include "crypto/protection.h"

namespace kv {

class THash;

enum TCipherMode : std::uint8_t { cmCTS = 0, cmCBC = 1, cmCFB = 2, cmOFB = 3, cmECB = 4, cmCTSMAC = 5, cmCBCMAC = 6, cmCFBMAC = 7 };

// The largest block of the ciphers in use (Rijndael); bigger blocks are refused at construction.
constexpr int kMaxBlockSize = 16;

struct TCipherContext {
    int BlockSize;
    int KeySize;
    int UserSize;
};

// When false (the default), a key longer than KeySize is silently cut;
// when true, it raises ECipherException 2.
extern bool CheckCipherKeySize;

class TCipher : public TProtection {
public:
    ~TCipher() override;

    // The concrete class name, e.g. "TCipher_Blowfish" (used as the self-test
    // key and in messages).
    virtual const char* ClassName() const = 0;

    virtual void SetFlag(int index, bool value);
    bool GetFlag(int index) const { return (Flags >> index) & 1u; }

    // Installs `size` key bytes and an initialisation vector. `iv` is null or
    // points to at least BlockSize bytes; null means Vector = E_K(0xFF...).
    virtual void Init(const void* key, int size, const void* iv) = 0;
    // Puts Feedback back to Vector (Feedback is saved into Buffer first).
    virtual void Done();
    // Wipes all key material (twice 0xAA, 0x55, final 0xFF/0x00) and clears the flags.
    virtual void Protect();
    virtual void Encode(std::uint8_t* block) = 0;
    virtual void Decode(std::uint8_t* block) = 0;

    // Library service: key from a hash of the password (not used by the decrypter).
    void InitKey(std::string_view password, const void* iv);

    // Code `size` bytes in the current Mode; source and dest may be equal.
    // Raise ECipherException 3 when not initialised. CBC decoding of a large
    // buffer (kParallelBytes or more) decodes its parts on two threads where
    // a second processor is free (crypto/helper_thread.h); the bytes and the
    // Feedback are the same as on one thread.
    void EncodeBuffer(const void* source, void* dest, int size);
    void DecodeBuffer(const void* source, void* dest, int size);
    static constexpr std::size_t kParallelBytes = 65536;

    int BlockSize() const { return context_.BlockSize; }
    int KeySize() const { return context_.KeySize; }
    int UserSize() const { return context_.UserSize; }
    const std::uint8_t* GetVector() const { return Vector; }
    const std::uint8_t* GetFeedback() const { return Feedback; }
    const std::uint8_t* GetBuffer() const { return Buffer; }

    TCipherMode Mode = cmCTS;
    std::uint32_t Flags = 0;  // bit 0: keyed by InitKey; bit 1: initialised

protected:
    TCipher(const TCipherContext& context, TProtection* protection);

    // First half of every Init: clears the initialised flag, wipes, clamps
    // `size` to [0, KeySize] (or raises code 2 when CheckCipherKeySize).
    void InitBegin(int& size);
    // Second half: installs Vector (given, or E_K(all 0xFF)) and Feedback.
    virtual void InitEnd(const void* iv);

    // CBC decoding of `count` whole blocks, source and dest equal or apart,
    // chained from the BlockSize bytes at `feedback`, which end as the last
    // ciphertext block. The default runs Decode block by block; a cipher may
    // override it with a faster form that gives the same bytes. It may run on
    // two threads at once for two parts of one buffer (see DecodeBuffer), so
    // it reads the object's key material only and writes nothing but
    // `feedback` and `dest`.
    virtual void DecodeBlocksCBC(std::uint8_t* feedback, const std::uint8_t* source, std::uint8_t* dest,
                                 std::size_t count);
    // Whether CBC decoding of a large buffer is worth splitting over two
    // threads: true unless the cipher is so fast that waiting for a helper
    // that a busy machine has not scheduled would cost more than it saves.
    virtual bool SplitsLargeBuffers() const { return true; }

    void CodeInit(TPAction action) override;
    void CodeDone(TPAction action) override;
    void CodeBuf(std::uint8_t* buffer, int size, TPAction action) override;

    std::uint8_t* Buffer = nullptr;
    std::uint8_t* Vector = nullptr;
    std::uint8_t* Feedback = nullptr;
    std::uint8_t* UserData = nullptr;

private:
    void RequireInitialized() const;
    void DecodeCBC(const std::uint8_t* source, std::uint8_t* dest, std::size_t count);
    void CodeTail(const std::uint8_t* source, std::uint8_t* dest, int r);

    TCipherContext context_;
    std::uint8_t* storage_ = nullptr;  // Vector, Feedback, Buffer, UserData in one block
    THash* hash_ = nullptr;
};

// The class function SelfTest of every cipher: key = the class name, mode
// cmCTS, no IV; encode the shared 32-byte test input, compare with the
// class's TestVector, Done, decode back and compare with the input.
// C must provide a default constructor and `static const std::uint8_t* TestVector()`.
bool RunCipherSelfTest(TCipher& cipher, const std::uint8_t* expected);

template <class C>
bool CipherSelfTest() {
    C cipher;
    return RunCipherSelfTest(cipher, C::TestVector());
}

}  // namespace kv
