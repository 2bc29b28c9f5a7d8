#pragma once
// Feeds one container body through a cipher chain in the units the chain
// needs: every call but the last carries a whole number of 16-byte units, and
// the last carries the remaining 1 to 15 bytes. Bytes that do not fill a unit
// are held back and go in front of the next read; nothing is allocated and
// everything is decrypted in place.
//
// Use: Begin; Chunk for every read (0 < size); Final at end of file; End
// (also after a failure or an abort). The chain is driven through its decode
// direction (MyCodeInit / MyCodeBuf / MyCodeDone with paDecode, then Done).
//
// Internal consistency failures (unreachable by design) raise kv::Exception
// "[E:55210] Internal Error." (Chunk) and "[E:55212] Internal Error." (Final).
#include <cstddef>
#include <cstdint>

namespace kv {

class TCipher;

class CCipherFeed {
public:
    // Room a caller leaves in front of every chunk for the held-back bytes.
    static constexpr std::size_t kCarryRoom = 16;

    explicit CCipherFeed(TCipher& chain) : chain_(chain) {}
    ~CCipherFeed();
    CCipherFeed(const CCipherFeed&) = delete;
    CCipherFeed& operator=(const CCipherFeed&) = delete;

    void Begin();
    void End();

    // `chunk` holds `size` bytes just read and has kCarryRoom writable bytes
    // in front of it. Puts the held-back bytes there, decrypts the whole units
    // of held-back + chunk in place, holds back the rest, and returns where the
    // decrypted bytes start (`chunk` minus the earlier hold-back); `decoded`
    // gets their number, which is 0 when everything was held back.
    std::uint8_t* Chunk(std::uint8_t* chunk, std::size_t size, std::size_t& decoded);
    // Decrypts the held-back remainder into `out` (at least 15 bytes) and
    // returns its length, 0 when nothing was held back.
    std::size_t Final(std::uint8_t* out);

    int HoldBackCount() const { return holdBackCount_; }

private:
    TCipher& chain_;
    std::uint8_t holdBack_[kCarryRoom] = {};
    int holdBackCount_ = 0;
};

}  // namespace kv
