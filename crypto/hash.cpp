/*
 * Runs one Init, Calc, Done cycle over the shared test input and compares the digest.
 */
#include "crypto/hash.h"

#include "crypto/library_utils.h"

namespace kv {

bool RunHashSelfTest(THash& hash, const std::uint8_t* expected) {
    hash.Init();
    hash.Calc(GetTestVector(), kTestVectorSize);
    hash.Done();
    return MemCompare(hash.DigestKey(), expected, hash.DigestKeySize()) == 0;
}

}  // namespace kv
