#pragma once
// The hash base class. Use: Init, Calc (any number of times), Done, then read
// DigestKeySize() bytes at DigestKey(); Init again starts a new, independent
// computation. Calc with size <= 0 does nothing. Hashes raise nothing.
//
// Every concrete hash wipes its digest and state in its destructor (SecureZero).
#include <cstdint>

#include "crypto/protection.h"

namespace kv {

class THash : public TProtection {
public:
    explicit THash(TProtection* protection = nullptr) : TProtection(protection) {}

    // The concrete class name, e.g. "THash_SHA1".
    virtual const char* ClassName() const = 0;
    virtual void Init() = 0;
    virtual void Calc(const void* data, int size) = 0;
    virtual void Done() = 0;
    virtual const std::uint8_t* DigestKey() const = 0;
    virtual int DigestKeySize() const = 0;
};

// The class function SelfTest of every hash: the digest of the shared 32-byte
// test input must equal `expected` (DigestKeySize bytes).
bool RunHashSelfTest(THash& hash, const std::uint8_t* expected);

// H must provide a default constructor and `static const std::uint8_t* TestVector()`.
template <class H>
bool HashSelfTest() {
    H hash;
    return RunHashSelfTest(hash, H::TestVector());
}

}  // namespace kv
