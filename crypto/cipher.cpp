/*
 * Wraps a block cipher's Encode and Decode in chaining, so that buffers of varying length can be
 * coded over several calls. A derived Init runs InitBegin, builds its key schedule in UserData and
 * ends with InitEnd; until then EncodeBuffer and DecodeBuffer raise. Both advance Feedback as they
 * go, and Done rewinds it to Vector so that the next message starts from the same state. The
 * CodeInit, CodeBuf and CodeDone overrides drive the same buffer coding from the TProtection side.
 */
#include "crypto/cipher.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/wipe_memory.h"
#include "crypto/hash.h"
#include "crypto/helper_thread.h"
#include "crypto/library_utils.h"
#include "crypto/random.h"
#include "crypto/sha1.h"

namespace kv {

bool CheckCipherKeySize = false;

namespace {

std::string NotInitializedText(const char* className) {
    return std::string(className) + " is not initialized call Init() or InitKey() before.";
}

// Works byte by byte at equal offsets, so dest may be the same pointer as a or b; the callers
// below rely on that.
void XorInto(std::uint8_t* dest, const std::uint8_t* a, const std::uint8_t* b, int n) {
    for (int i = 0; i < n; ++i) dest[i] = std::uint8_t(a[i] ^ b[i]);
}

}  // namespace

TCipher::TCipher(const TCipherContext& context, TProtection* protection)
    : TProtection(protection), context_(context) {
    // Refused before anything is allocated. The upper bound on BlockSize matters because the
    // decoders keep a block in local arrays of kMaxBlockSize bytes.
    if (context_.BlockSize <= 0 || context_.BlockSize > kMaxBlockSize || context_.UserSize < 0 || context_.KeySize < 0)
        throw ECipherException(errInvalidMode, "Invalid cipher context.");
    const std::size_t b = static_cast<std::size_t>(context_.BlockSize);
    storage_ = new std::uint8_t[3 * b + static_cast<std::size_t>(context_.UserSize)];
    Vector = storage_;
    Feedback = Vector + b;
    Buffer = Feedback + b;
    UserData = Buffer + b;
    // Needs the four pointers set above, since it fills the fresh storage through them. The
    // qualified name states that no derived override runs while the object is under construction.
    TCipher::Protect();
}

TCipher::~TCipher() {
    // The wipe writes through pointers into storage_, so it has to come before the delete.
    TCipher::Protect();
    delete[] storage_;
    if (hash_) hash_->Release();
}

void TCipher::SetFlag(int index, bool value) {
    if (value)
        Flags |= (1u << index);
    else
        Flags &= ~(1u << index);
}

void TCipher::Protect() {
    SetFlag(0, false);
    SetFlag(1, false);
    const std::size_t b = static_cast<std::size_t>(context_.BlockSize);
    const std::size_t u = static_cast<std::size_t>(context_.UserSize);
    for (int round = 0; round < 2; ++round) {
        for (std::uint8_t fill : {std::uint8_t(0xAA), std::uint8_t(0x55)}) {
            SecureFill(Vector, fill, b);
            SecureFill(Feedback, fill, b);
            SecureFill(Buffer, fill, b);
            SecureFill(UserData, fill, u);
        }
        // The last values are not arbitrary: InitEnd encrypts the 0xFF bytes left in Vector when
        // no IV is given.
        SecureFill(Vector, 0xFF, b);
        SecureFill(Feedback, 0xFF, b);
        SecureFill(Buffer, 0x00, b);
        SecureFill(UserData, 0x00, u);
    }
}

// The key is the password's hash (SHA-1, the library's default hash), cut to
// KeySize; the digest is then encrypted in place so that the hash object no
// longer holds the key in the clear.
void TCipher::InitKey(std::string_view password, const void* iv) {
    // The hash object is created on first use and kept for later calls; the reference taken here
    // is given back in the destructor.
    if (!hash_) {
        hash_ = new THash_SHA1();
        hash_->AddRef();
    }
    hash_->Init();
    hash_->Calc(password.data(), static_cast<int>(password.size()));
    hash_->Done();
    const int digestSize = hash_->DigestKeySize();
    // The hash's own digest buffer, which it hands out read-only.
    auto* digest = const_cast<std::uint8_t*>(hash_->DigestKey());
    // A SHA-1 digest has 20 bytes, so a KeySize of 8 uses the first 8 and a KeySize of 24 passes
    // just 20.
    Init(digest, std::min(KeySize(), digestSize), iv);
    // Must follow Init, which still reads the plain digest and makes the cipher ready to encode.
    // The whole digest is covered, not just the part used as key: with 8-byte blocks, 16 bytes go
    // through the block loop and 4 through CodeTail.
    EncodeBuffer(digest, digest, digestSize);
    // Encoding the digest moved Feedback, so it is rewound before the caller's data.
    Done();
    // Set last because Init goes through InitBegin, whose Protect clears this bit.
    SetFlag(0, true);
}

// Takes size by reference because the derived Init then copies that many key bytes into a fixed
// array. With a KeySize of 8, a size of 20 comes back as 8 and -1 as 0. When it raises instead,
// the old key is already wiped and the cipher stays uninitialised.
void TCipher::InitBegin(int& size) {
    SetFlag(1, false);
    Protect();
    if (size < 0) size = 0;
    if (size > context_.KeySize) {
        if (CheckCipherKeySize) {
            char line[160];
            std::snprintf(line, sizeof line, "Keysize for %s must be to %d-%d bytes", ClassName(), 0, context_.KeySize);
            throw ECipherException(errKeySize, std::string("Length from Encryptionkey is invalid.\r\n") + line);
        }
        size = context_.KeySize;
    }
}

void TCipher::InitEnd(const void* iv) {
    if (iv != nullptr)
        std::memcpy(Vector, iv, static_cast<std::size_t>(context_.BlockSize));
    else
        Encode(Vector);
    std::memcpy(Feedback, Vector, static_cast<std::size_t>(context_.BlockSize));
    SetFlag(1, true);
}

void TCipher::Done() {
    const std::size_t b = static_cast<std::size_t>(context_.BlockSize);
    // When nothing has moved Feedback, Buffer keeps its earlier content.
    if (std::memcmp(Vector, Feedback, b) != 0) {
        std::memcpy(Buffer, Feedback, b);
        std::memcpy(Feedback, Vector, b);
    }
}

void TCipher::RequireInitialized() const {
    if (!GetFlag(1)) throw ECipherException(errNotInitialized, NotInitializedText(ClassName()));
}

// Uses E(Feedback) as a key stream, so encoding and decoding are the same operation and Decode is
// not needed. The full block goes back into Feedback even when r is 1. Buffer is overwritten.
void TCipher::CodeTail(const std::uint8_t* source, std::uint8_t* dest, int r) {
    const int b = context_.BlockSize;
    std::memcpy(Buffer, Feedback, static_cast<std::size_t>(b));
    Encode(Buffer);
    XorInto(dest, source, Buffer, r);
    XorInto(Feedback, Feedback, Buffer, b);
}

void TCipher::EncodeBuffer(const void* source, void* dest, int size) {
    RequireInitialized();
    if (size <= 0) return;
    const int b = context_.BlockSize;
    const auto* s = static_cast<const std::uint8_t*>(source);
    auto* d = static_cast<std::uint8_t*>(dest);
    // For a size of 20 and 8-byte blocks, whole is 16 and the last 4 bytes go to CodeTail.
    const int whole = size - size % b;
    switch (Mode) {
        case cmCBC:
            for (int i = 0; i < whole; i += b) {
                XorInto(d + i, s + i, Feedback, b);
                Encode(d + i);
                std::memcpy(Feedback, d + i, static_cast<std::size_t>(b));
            }
            break;
        // Unlike CBC, Feedback accumulates: it becomes the XOR of its old value and the new
        // ciphertext block, so a block depends on all the ciphertext before it.
        case cmCTS:
            for (int i = 0; i < whole; i += b) {
                XorInto(d + i, s + i, Feedback, b);
                Encode(d + i);
                XorInto(Feedback, Feedback, d + i, b);
            }
            break;
        default:
            throw ECipherException(errInvalidMode, "Invalid Ciphermode selected.");
    }
    if (whole < size) CodeTail(s + whole, d + whole, size - whole);
}

void TCipher::DecodeBlocksCBC(std::uint8_t* feedback, const std::uint8_t* source, std::uint8_t* dest,
                              std::size_t count) {
    const std::size_t b = static_cast<std::size_t>(context_.BlockSize);
    std::uint8_t next[kMaxBlockSize];  // the ciphertext block, kept while it is decoded in place
    for (std::size_t i = 0; i < count; ++i, source += b, dest += b) {
        std::memcpy(next, source, b);
        if (dest != source) std::memcpy(dest, source, b);
        Decode(dest);
        XorInto(dest, dest, feedback, static_cast<int>(b));
        std::memcpy(feedback, next, b);
    }
    SecureZero(next, sizeof next);
}

void TCipher::DecodeCBC(const std::uint8_t* source, std::uint8_t* dest, std::size_t count) {
    const std::size_t b = static_cast<std::size_t>(context_.BlockSize);
    // An empty buffer also takes this path, which keeps count - 1 below from wrapping.
    if (count * b < kParallelBytes || !SplitsLargeBuffers()) {
        DecodeBlocksCBC(Feedback, source, dest, count);
        return;
    }
    // Every block needs only its own and the previous ciphertext block, so
    // the buffer splits into parts that start from copies of the ciphertext
    // block before them, all taken before any part is decoded (in place) over
    // them. Parts of at least 16 KiB, at most kMaxParts of them.
    constexpr std::size_t kMaxParts = 32;
    struct TParts {
        TCipher* self;
        const std::uint8_t* source;
        std::uint8_t* dest;
        std::size_t count;
        std::size_t perPart;
        std::size_t blockSize;
        std::uint8_t feedback[kMaxParts][kMaxBlockSize];
    } parts{this, source, dest, count, 0, b, {}};
    // For 65536 bytes in 8-byte blocks, count is 8192 and perPart is max(2048, 256) = 2048, giving
    // 4 parts. At 1 MiB the second term wins with 4096, giving 32 parts, which fits the feedback
    // array.
    parts.perPart = std::max<std::size_t>(16384 / b, (count + kMaxParts - 1) / kMaxParts);
    const std::size_t partCount = (count + parts.perPart - 1) / parts.perPart;
    std::memcpy(parts.feedback[0], Feedback, b);
    // Part 1 of that 4-part split starts at block 2048, so its chaining value is ciphertext block
    // 2047.
    for (std::size_t p = 1; p < partCount; ++p) std::memcpy(parts.feedback[p], source + (p * parts.perPart - 1) * b, b);
    std::uint8_t last[kMaxBlockSize];
    // Saved before decoding, which overwrites it when source and dest are equal; it becomes
    // Feedback for the next call.
    std::memcpy(last, source + (count - 1) * b, b);
    RunParts(
        [](void* context, std::size_t p) {
            auto& t = *static_cast<TParts*>(context);
            const std::size_t first = p * t.perPart;
            // The final part may be short: 10000 blocks at 2048 per part leave 1808 for the fifth.
            const std::size_t n = std::min(t.perPart, t.count - first);
            t.self->DecodeBlocksCBC(t.feedback[p], t.source + first * t.blockSize, t.dest + first * t.blockSize, n);
        },
        &parts, partCount);
    std::memcpy(Feedback, last, b);
}

void TCipher::DecodeBuffer(const void* source, void* dest, int size) {
    RequireInitialized();
    if (size <= 0) return;
    const int b = context_.BlockSize;
    const auto* s = static_cast<const std::uint8_t*>(source);
    auto* d = static_cast<std::uint8_t*>(dest);
    const int whole = size - size % b;
    switch (Mode) {
        case cmCBC:
            DecodeCBC(s, d, static_cast<std::size_t>(whole / b));
            break;
        case cmCTS:
            for (int i = 0; i < whole; i += b) {
                std::uint8_t cipherBlock[kMaxBlockSize];
                // Feedback needs the ciphertext after the block has been decoded, and in-place
                // decoding destroys it.
                std::memcpy(cipherBlock, s + i, static_cast<std::size_t>(b));
                if (d != s) std::memcpy(d + i, s + i, static_cast<std::size_t>(b));
                Decode(d + i);
                XorInto(d + i, d + i, Feedback, b);
                XorInto(Feedback, Feedback, cipherBlock, b);
            }
            break;
        default:
            throw ECipherException(errInvalidMode, "Invalid Ciphermode selected.");
    }
    if (whole < size) CodeTail(s + whole, d + whole, size - whole);
}

// A wipe perturbs Feedback with random data, so its output does not follow from the key and IV
// alone. paCalc leaves Feedback as it stands, and other actions start again from Vector.
void TCipher::CodeInit(TPAction action) {
    RequireInitialized();
    if (action == paWipe)
        RndXORBuffer(RndTimeSeed(), Feedback, context_.BlockSize);
    else if (action != paCalc)
        Done();
    TProtection::CodeInit(action);
}

void TCipher::CodeDone(TPAction action) {
    TProtection::CodeDone(action);
    if (action == paWipe)
        RndXORBuffer(RndTimeSeed(), Feedback, context_.BlockSize);
    else if (action != paCalc)
        Done();
}

// Decoding applies this cipher before the base class step and other actions apply it after, so
// decoding undoes the layers in the reverse order of encoding. The cipher's own step is skipped
// when Actions lacks the action.
void TCipher::CodeBuf(std::uint8_t* buffer, int size, TPAction action) {
    if (action == paDecode) {
        if (HasAction(Actions, paDecode)) DecodeBuffer(buffer, buffer, size);
        TProtection::CodeBuf(buffer, size, paDecode);
    } else {
        TProtection::CodeBuf(buffer, size, action);
        if (HasAction(Actions, action)) EncodeBuffer(buffer, buffer, size);
    }
}

// Leaves the cipher in cmCTS mode and keyed with its class name, so it needs a new Init before
// other use.
bool RunCipherSelfTest(TCipher& cipher, const std::uint8_t* expected) {
    // A class name may be longer than KeySize, which must be cut here rather than raise. The
    // destructor restores the global setting even if a call below throws.
    struct KeySizeCheckOff {
        bool saved = CheckCipherKeySize;
        KeySizeCheckOff() { CheckCipherKeySize = false; }
        ~KeySizeCheckOff() { CheckCipherKeySize = saved; }
    } guard;
    std::uint8_t work[64] = {};
    bool result = true;
    const char* name = cipher.ClassName();
    cipher.Mode = cmCTS;
    cipher.Init(name, static_cast<int>(std::strlen(name)), nullptr);
    cipher.EncodeBuffer(GetTestVector(), work, kTestVectorSize);
    result = result && MemCompare(work, expected, kTestVectorSize) == 0;
    // Decoding must start from the same Feedback as encoding did.
    cipher.Done();
    cipher.DecodeBuffer(work, work, kTestVectorSize);
    result = result && MemCompare(work, GetTestVector(), kTestVectorSize) == 0;
    SecureZero(work, sizeof work);
    return result;
}

}  // namespace kv
