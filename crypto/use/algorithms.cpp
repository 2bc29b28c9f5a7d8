/*
 * Maps identifier characters to cipher names, derives four keys from a passphrase and links the
 * named ciphers into one keyed chain. The row index in kAlgorithms holds this together: the
 * lookups return it, and CreateCipher uses it both to construct a cipher and to pick its derived
 * key. CreateCipher derives the whole key set first, then tests, keys and links one cipher per
 * name. Wiping of the working copies sits in the destructors of local guard objects, so it also
 * happens when an exception leaves a function.
 */
#include "crypto/use/algorithms.h"

#include <cstring>
#include <memory>

#include "base/exception.h"
#include "base/wipe_memory.h"
#include "crypto/blowfish.h"
#include "crypto/des.h"
#include "crypto/gost.h"
#include "crypto/haval256.h"
#include "crypto/library_utils.h"
#include "crypto/rijndael.h"
#include "crypto/ripemd320.h"
#include "crypto/sha1.h"
#include "crypto/square_hash.h"
#include "crypto/tiger.h"
#include "crypto/use/key.h"

namespace kv {

namespace {

template <class Cipher>
TCipher* NewCipher() {
    return new Cipher();
}

}  // namespace

// Row order is part of the key scheme: it must match the order of the AppendKey calls in
// DeriveAlgorithmKeys. The name Gost finds row 3, for example, and so takes keys[3]; swapping two
// rows would key both ciphers with the wrong bytes.
const AlgorithmInfo kAlgorithms[kAlgorithmCount] = {
    {"Blowfish", 448, 'B', &NewCipher<TCipher_Blowfish>, &TCipher_Blowfish::SelfTest},
    {"Rijndael", 256, 'R', &NewCipher<TCipher_Rijndael>, &TCipher_Rijndael::SelfTest},
    {"TripleDES", 168, 'T', &NewCipher<TCipher_3DES>, &TCipher_3DES::SelfTest},
    {"Gost", 256, 'G', &NewCipher<TCipher_Gost>, &TCipher_Gost::SelfTest},
};

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    // Comparing sizes first keeps the loop inside both strings and rejects a name with an embedded
    // zero byte.
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// Overwrites every derived key (and frees it) on every way out of CreateCipher.
struct DerivedKeys {
    std::vector<std::vector<std::uint8_t>> keys;
    ~DerivedKeys() {
        for (auto& k : keys) {
            WipeMemory(k.data(), k.size(), 20);
            SecureFill(k.data(), 0xAA, k.size());
            SecureFill(k.data(), 0x55, k.size());
            SecureFill(k.data(), 'A', k.size());
        }
    }
};

// Zeroes the stack that key derivation and the key set-ups used (hash
// transforms and key schedules keep pieces of the keys in their locals), on
// every way out of the function that holds it.
struct StackBurnOnExit {
    // Holders declare this first: locals are destroyed in reverse order, so the burn follows the
    // wiping of the work area or the derived keys.
    ~StackBurnOnExit() { BurnStack(kKeyingStackBytes); }
};

// The 56-byte work area of the key derivation, wiped on every way out.
struct WorkArea {
    // The largest use is the Blowfish key, 40 + 16 = 56 bytes; the unchecked copies into this
    // array rely on that size.
    std::uint8_t bytes[56] = {};
    ~WorkArea() { WipeMemory(bytes, sizeof bytes, 25); }
};

void HashTwice(THash& hash, const std::uint8_t* data, int size, WorkArea& work) {
    hash.Init();
    hash.Calc(data, size);
    hash.Done();
    // The first digest is copied out because the same hash object is restarted to hash it. The
    // second digest stays in the object, where the caller reads it through DigestKey.
    std::memcpy(work.bytes, hash.DigestKey(), static_cast<std::size_t>(hash.DigestKeySize()));
    hash.Init();
    hash.Calc(work.bytes, hash.DigestKeySize());
    hash.Done();
}

void AppendKey(std::vector<std::vector<std::uint8_t>>& keys, const std::uint8_t* bytes, std::size_t size) {
    // Growing the outer vector moves the earlier entries, so their key bytes stay in the same heap
    // blocks and are not copied.
    keys.emplace_back();
    keys.back().reserve(size);  // one allocation: no stale copy of key bytes is left behind
    keys.back().assign(bytes, bytes + size);
}

}  // namespace

int FindAlgorithm(const std::string& name) {
    for (int i = 0; i < kAlgorithmCount; ++i)
        if (EqualIgnoringCase(name, kAlgorithms[i].Name)) return i;
    return -1;
}

int FindAlgorithmByInitial(char c) {
    for (int i = 0; i < kAlgorithmCount; ++i)
        if (kAlgorithms[i].Initial == c) return i;
    return -1;
}

int SetAlgorithmsList(const std::string& identifiers, STRINGS& list) {
    list.clear();
    for (char c : identifiers) {
        const int i = FindAlgorithmByInitial(c);
        if (i < 0) throw Exception(std::string("[E:93230] Unrecognized algorithm identifier: '") + c + "'");
        list.emplace_back(kAlgorithms[i].Name);
    }
    // Checked after the loop, so an unknown character is reported ahead of excess length. BRTG
    // passes with four names, BRTGB fails here; repeated initials are accepted.
    if (list.size() > kMaxChainLength) throw Exception("[E:93231] Invalid algorithms configuration.");
    return static_cast<int>(list.size());
}

std::string GetAlgorithmsInitials(const STRINGS& list) {
    std::string initials;
    for (const auto& name : list) {
        const int i = FindAlgorithm(name);
        if (i < 0) throw Exception("[E:93228] Unrecognized algorithm: " + Quoted(name));
        initials.push_back(kAlgorithms[i].Initial);
    }
    if (initials.size() > kMaxChainLength) throw Exception("[E:93229] Invalid algorithms configuration.");
    return initials;
}

TCipher* CreateCipherByIndex(int index) {
    if (index < 0 || index >= kAlgorithmCount) throw Exception("[E:93224] Unsupported algorithm");
    return kAlgorithms[index].Create();
}

void DeriveAlgorithmKeys(const CKey& key, std::vector<std::vector<std::uint8_t>>& keys) {
    StackBurnOnExit burn;
    if (key.Length() == 0) throw Exception("[E:93225] Internal Error.");
    THash_RipeMD320 ripemd;
    THash_SHA1 sha1;
    THash_Haval256 haval;
    THash_Square square;
    THash_Tiger tiger;
    THash* const hashes[] = {&ripemd, &sha1, &haval, &square, &tiger};
    // All five self tests run on each call, before the passphrase reaches a hash. The loop below
    // pairs results with objects by position, so both arrays must list the algorithms in the same
    // order.
    const bool passed[] = {THash_RipeMD320::SelfTest(), THash_SHA1::SelfTest(), THash_Haval256::SelfTest(),
                           THash_Square::SelfTest(), THash_Tiger::SelfTest()};
    for (int h = 0; h < 5; ++h)
        if (!passed[h])
            throw Exception("WARNING: Algorithm self test failed! - " + GetShortClassName(hashes[h]->ClassName()));

    WorkArea work;
    const std::uint8_t* passphrase = key.KeyText();
    for (THash* hash : hashes) HashTwice(*hash, passphrase, key.Length(), work);

    keys.clear();
    const int ripemdSize = ripemd.DigestKeySize();
    const int squareSize = square.DigestKeySize();
    std::memcpy(work.bytes, ripemd.DigestKey(), static_cast<std::size_t>(ripemdSize));
    std::memcpy(work.bytes + ripemdSize, square.DigestKey(), static_cast<std::size_t>(squareSize));
    if (ripemdSize + squareSize != TCipher_Blowfish::Context.KeySize) throw Exception("[E:93226] Internal Error.");
    AppendKey(keys, work.bytes, static_cast<std::size_t>(ripemdSize + squareSize));
    AppendKey(keys, haval.DigestKey(), static_cast<std::size_t>(haval.DigestKeySize()));
    AppendKey(keys, tiger.DigestKey(), static_cast<std::size_t>(tiger.DigestKeySize()));

    // The Gost key needs the single Tiger hash. Computing it replaces tiger's double digest, so
    // the TripleDES key has to be appended before this point.
    tiger.Init();
    tiger.Calc(passphrase, key.Length());
    tiger.Done();
    const int shaSize = sha1.DigestKeySize();
    // Saved before sha1 runs again and replaces its double digest.
    std::memcpy(work.bytes, sha1.DigestKey(), static_cast<std::size_t>(shaSize));
    sha1.Init();
    sha1.Calc(tiger.DigestKey(), tiger.DigestKeySize());
    sha1.Done();
    std::memcpy(work.bytes + shaSize, sha1.DigestKey(), static_cast<std::size_t>(shaSize));
    const int gostKeySize = TCipher_Gost().KeySize();
    // With 20-byte digests work holds 40 bytes and Gost takes 32: the whole first digest and 12
    // bytes of the second.
    if (2 * shaSize < gostKeySize) throw Exception("[E:93227] Internal Error.");
    AppendKey(keys, work.bytes, static_cast<std::size_t>(gostKeySize));
}

TCipher* CreateCipher(const CKey& key, const STRINGS& algorithms, const std::uint8_t* iv) {
    StackBurnOnExit burn;
    DerivedKeys derived;
    // All four keys are derived whatever the list names, so an empty passphrase or a failed hash
    // test is reported before an unknown algorithm.
    DeriveAlgorithmKeys(key, derived.keys);

    // head owns what has been linked so far, so an exception on a later name frees it; last only
    // points at the tail.
    std::unique_ptr<TCipher> head;
    TCipher* last = nullptr;
    bool first = true;
    for (const auto& name : algorithms) {
        const int i = FindAlgorithm(name);
        if (i < 0) throw Exception("[E:93221] Unsupported algorithm: " + Quoted(name));
        std::unique_ptr<TCipher> cipher(CreateCipherByIndex(i));
        if (!kAlgorithms[i].SelfTest()) throw Exception("WARNING: Algorithm self test failed! - " + name);
        cipher->Mode = cmCBC;
        if (static_cast<std::size_t>(i) >= derived.keys.size())
            throw Exception("[E:93222] Unsupported algorithm: " + Quoted(name));
        auto& k = derived.keys[static_cast<std::size_t>(i)];
        cipher->Init(k.data(), static_cast<int>(k.size()), first ? iv : nullptr);
        WipeMemory(k.data(), k.size(), 25);
        first = false;
        if (!head) {
            last = cipher.get();
            head = std::move(cipher);
        } else {
            TCipher* next = cipher.release();
            // Ownership passes to the chain here: after the release above, deleting the head is
            // what frees next.
            last->SetProtection(next);
            last = next;
        }
    }
    if (!head) throw Exception("[E:93223] Internal Error.");
    return head.release();
}

}  // namespace kv
