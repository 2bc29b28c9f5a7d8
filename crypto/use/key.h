#pragma once
// The passphrase of one processing session: up to 256 bytes, as typed, in the
// ANSI code page of the files, with no transformation. Wiped with repeated fill
// patterns whenever it is replaced or released.
//
// Failures:
//   SetKey with an empty or over-long text     CLogicError "[E:25394]" (old key kept)
//   copy has the wrong length / does not match CRuntimeError "[E:25395]/[E:25396] Internal validation has failed." (key wiped)
//   IsEqual on an empty key                    CLogicError "[E:25392]"
//   IsEqual with an empty or over-long text    CLogicError "[E:25393]"
#include <cstdint>

namespace kv {

class CKey {
public:
    static constexpr int kMaxLength = 256;

    CKey();
    ~CKey();
    CKey(const CKey&) = delete;
    CKey& operator=(const CKey&) = delete;

    // `passes` rounds of 0x55, 0xAA, 0xFF, 0x00 over all 257 bytes, then zeros;
    // Length becomes 0.
    void Wipe(int passes);
    // Installs a zero-terminated passphrase of 1..256 bytes.
    void SetKey(const char* text);
    // Byte comparison (case-sensitive) with a zero-terminated text.
    bool IsEqual(const char* text) const;

    const std::uint8_t* KeyText() const { return keyText_; }
    int Length() const { return length_; }

private:
    std::uint8_t keyText_[kMaxLength + 1];
    int length_ = 0;
};

// A 0..100 strength rating of a candidate passphrase: the estimated bits per
// byte (from the character classes used) times the length, 144 bits = 100.
int KeyQuality(const char* text);

}  // namespace kv
