#pragma once
// Chainable, reference-counted transform objects. A cipher or hash may carry a
// next object (`Protection`); coding through the head passes the data along
// the chain. Decoding runs head first; every other action runs tail first, so
// the two directions are inverse. Initialisation passes down head first,
// finishing tail first.
//
// Ownership: each link holds one reference to the next object. The head's own
// count is 0 and its owner deletes it; its destructor releases the next object,
// which then destroys itself, and so on down the chain.
#include <cstdint>

#include "base/exception.h"

namespace kv {

enum TPAction : std::uint8_t { paEncode = 0, paDecode = 1, paScramble = 2, paCalc = 3, paWipe = 4 };
using TPActions = std::uint8_t;  // bit n = action n
constexpr TPActions kAllActions = 0x1F;
constexpr bool HasAction(TPActions set, TPAction a) { return (set >> a) & 1; }

// Raised when linking would make the chain circular.
class EProtection : public Exception {
public:
    using Exception::Exception;
};

class TProtection {
public:
    explicit TProtection(TProtection* protection = nullptr);
    virtual ~TProtection();
    TProtection(const TProtection&) = delete;
    TProtection& operator=(const TProtection&) = delete;

    void AddRef() noexcept { ++refCount_; }
    // Decrements the count and destroys the object when it reaches 0.
    void Release() noexcept;

    TProtection* GetProtection() const noexcept { return protection_; }
    // Links `next` after this object (null unlinks). Raises EProtection when
    // this object can be reached from `next`; the existing link then stays.
    void SetProtection(TProtection* next);

    virtual void MyCodeBuf(std::uint8_t* buffer, int size, TPAction action) { CodeBuf(buffer, size, action); }
    virtual void MyCodeInit(TPAction action) { CodeInit(action); }
    virtual void MyCodeDone(TPAction action) { CodeDone(action); }

    // CodeInit, CodeBuf, CodeDone; CodeDone runs even when CodeBuf raises.
    // Returns size.
    int CodeBuffer(std::uint8_t* buffer, int size, TPAction action);

    TPActions Actions = kAllActions;

protected:
    virtual void CodeInit(TPAction action);
    virtual void CodeDone(TPAction action);
    virtual void CodeBuf(std::uint8_t* buffer, int size, TPAction action);

private:
    TProtection* protection_ = nullptr;
    int refCount_ = 0;
};

}  // namespace kv
