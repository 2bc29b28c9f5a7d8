#pragma once
// The algorithm chain of a container: the header's identifier characters
// become algorithm names, the passphrase becomes one key per algorithm, and
// the names become a chain of keyed ciphers in cmCBC. The first-named cipher
// decrypts first and is the only one that takes the header's IV; every later
// one starts from E_K(all 0xFF).
//
// Keys (P = the passphrase bytes as typed):
//   K0 (Blowfish, 56)  = RipeMD320(RipeMD320(P)) || Square(Square(P))
//   K1 (Rijndael, 32)  = Haval256(Haval256(P))
//   K2 (TripleDES, 24) = Tiger(Tiger(P))
//   K3 (Gost, 32)      = SHA1(SHA1(P)) || first 12 bytes of SHA1(Tiger(P))
// Each key is wiped as soon as its cipher is keyed, so an algorithm named a
// second time gets a key of zero bytes of the same length.
//
// Failures raise kv::Exception with fixed texts:
//   "[E:93230] Unrecognized algorithm identifier: 'x'", "[E:93231] Invalid algorithms configuration.",
//   "[E:93225] Internal Error." (empty passphrase), "WARNING: Algorithm self test failed! - " + name,
//   "[E:93221] Unsupported algorithm: \"name\"", "[E:93223] Internal Error." (no algorithm),
//   "[E:93228] Unrecognized algorithm: \"name\"", "[E:93229] Invalid algorithms configuration.".
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

class CKey;
class TCipher;

using STRINGS = std::vector<std::string>;

// One row per algorithm a chain can hold, in the order of the derived keys.
struct AlgorithmInfo {
    const char* Name;
    int KeyBits;  // descriptive only
    char Initial;
    TCipher* (*Create)();  // a new, not yet keyed cipher
    bool (*SelfTest)();    // the cipher's known-answer test
};

constexpr int kAlgorithmCount = 4;
constexpr int kMaxChainLength = 4;
extern const AlgorithmInfo kAlgorithms[kAlgorithmCount];

// Index of the row whose name matches, ignoring ASCII letter case; -1 if none.
int FindAlgorithm(const std::string& name);
// Index of the row whose initial is exactly `c` (case-sensitive); -1 if none.
int FindAlgorithmByInitial(char c);

// Fills `list` with the names for the identifier characters; returns their
// number (0 for an empty string; the caller rejects that).
int SetAlgorithmsList(const std::string& identifiers, STRINGS& list);
// The reverse of SetAlgorithmsList.
std::string GetAlgorithmsInitials(const STRINGS& list);

// A new, not yet keyed cipher of row `index`; "[E:93224] Unsupported algorithm" outside the table.
TCipher* CreateCipherByIndex(int index);

// The four keys, entry i for algorithm index i. The caller wipes them.
void DeriveAlgorithmKeys(const CKey& key, std::vector<std::vector<std::uint8_t>>& keys);

// Builds the keyed chain for `algorithms`; `iv` points to the header's 16
// bytes. The caller owns the returned head (Protect, then delete: deleting the
// head releases the rest of the chain).
TCipher* CreateCipher(const CKey& key, const STRINGS& algorithms, const std::uint8_t* iv);

}  // namespace kv
