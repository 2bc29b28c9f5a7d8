// After the chain is keyed, no piece of a derived key is left in the stack
// memory that key derivation and key set-up used. The test derives the keys
// once (to know them), clears the stack area, builds the chain the normal way,
// then reads the area back and looks for any 8-byte run of a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "crypto/cipher.h"
#include "crypto/use/algorithms.h"
#include "crypto/use/key.h"

namespace kv {
namespace {

constexpr std::size_t kAreaBytes = 48 * 1024;
constexpr std::size_t kRun = 8;

// The stack just below the caller's frame: where the callee frames of the
// caller's previous call lived. Reading it back is what an attacker with a
// memory dump would do.
__attribute__((noinline)) void FillStackArea(std::uint8_t value) {
    volatile std::uint8_t area[kAreaBytes];
    for (std::size_t i = 0; i < kAreaBytes; ++i) area[i] = value;
    __asm__ __volatile__("" : : "r"(area) : "memory");
}

__attribute__((noinline)) std::vector<std::uint8_t> ReadStackArea() {
    volatile std::uint8_t area[kAreaBytes];
    __asm__ __volatile__("" : : "r"(area) : "memory");
    std::vector<std::uint8_t> copy(kAreaBytes);
    for (std::size_t i = 0; i < kAreaBytes; ++i) copy[i] = area[i];
    return copy;
}

__attribute__((noinline)) void BuildChain(const CKey& key, const STRINGS& names, const std::uint8_t* iv) {
    std::unique_ptr<TCipher> chain(CreateCipher(key, names, iv));
}

bool HoldsPieceOf(const std::vector<std::uint8_t>& memory, const std::vector<std::uint8_t>& secret) {
    for (std::size_t at = 0; at + kRun <= secret.size(); ++at)
        if (std::search(memory.begin(), memory.end(), secret.begin() + at, secret.begin() + at + kRun) != memory.end())
            return true;
    return false;
}

TEST(KeyResidue, BuildingTheChainLeavesNoDerivedKeyOnTheStack) {
    CKey key;
    key.SetKey("a passphrase whose keys must not linger");
    std::vector<std::vector<std::uint8_t>> keys;
    DeriveAlgorithmKeys(key, keys);
    const std::uint8_t iv[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

    FillStackArea(0);
    BuildChain(key, {"Blowfish", "Rijndael", "TripleDES", "Gost"}, iv);
    const std::vector<std::uint8_t> left = ReadStackArea();

    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_FALSE(HoldsPieceOf(left, keys[i])) << "a piece of derived key " << i << " is still on the stack";
}

}  // namespace
}  // namespace kv
