/*
 * Regroups reads of any size into whole 16-byte units for the chain by carrying the odd bytes from
 * one Chunk to the next. Final sends the last partial unit, so no Chunk may follow it in the same
 * run. holdBackCount_ says how much of holdBack_ is valid.
 */
#include "payload/cipher_feed.h"

#include <cstring>

#include "base/exception.h"
#include "base/wipe_memory.h"
#include "crypto/cipher.h"

namespace kv {

CCipherFeed::~CCipherFeed() { SecureZero(holdBack_, sizeof holdBack_); }

void CCipherFeed::Begin() {
    SecureZero(holdBack_, sizeof holdBack_);
    holdBackCount_ = 0;
    chain_.MyCodeInit(paDecode);
}

void CCipherFeed::End() {
    chain_.MyCodeDone(paDecode);
    chain_.Done();
    SecureZero(holdBack_, sizeof holdBack_);
    holdBackCount_ = 0;
}

std::uint8_t* CCipherFeed::Chunk(std::uint8_t* chunk, std::size_t size, std::size_t& decoded) {
    if (holdBackCount_ < 0 || holdBackCount_ > 15) throw Exception("[E:55210] Internal Error.");
    const std::size_t carried = static_cast<std::size_t>(holdBackCount_);
    std::uint8_t* start = chunk - carried;
    // The old carry must be copied out before the new rest overwrites holdBack_. With 5 bytes
    // carried and 262144 read, total is 262149, so 262144 are decrypted from chunk - 5 and 5 are
    // carried again. With 10 carried and 3 read, all 13 wait.
    std::memcpy(start, holdBack_, carried);
    const std::size_t total = carried + size;
    const std::size_t rest = total % kCarryRoom;
    decoded = total - rest;
    std::memcpy(holdBack_, start + decoded, rest);
    holdBackCount_ = static_cast<int>(rest);
    if (decoded > 0) chain_.MyCodeBuf(start, static_cast<int>(decoded), paDecode);
    return start;
}

std::size_t CCipherFeed::Final(std::uint8_t* out) {
    if (holdBackCount_ == 0) return 0;
    if (holdBackCount_ < 0 || holdBackCount_ > 15) throw Exception("[E:55212] Internal Error.");
    chain_.MyCodeBuf(holdBack_, holdBackCount_, paDecode);
    const std::size_t count = static_cast<std::size_t>(holdBackCount_);
    std::memcpy(out, holdBack_, count);
    holdBackCount_ = 0;
    SecureZero(holdBack_, sizeof holdBack_);
    return count;
}

}  // namespace kv
