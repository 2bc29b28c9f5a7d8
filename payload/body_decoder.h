#pragma once
// Decodes one container body, from the source's current position to its end:
// decrypts it through the cipher chain (read by read, in place), inflates it
// when it is compressed, splits CONTENT from the trailer, writes CONTENT to
// the target as it comes and checks the trailer and the CRC at the end.
//
// Reads are 256 KiB. A compressed read inflates into one reused 256 KiB window
// at a time and each window is split and written before the next is made, so
// memory stays the same whatever the body holds. Bytes after the end of the
// compressed stream are ignored wherever they fall (in the same read as the
// end or in later reads); they are never inflated.
//
// Outcomes (TBodyOutcome): Ok; Skipped (a read or write was skipped by the
// user); KeyFailed for an inflate error, a compressed stream that has not
// ended at the end of the body, or a CRC mismatch; the five "Invalid file"
// outcomes of the trailer checks. In repair mode an inflate error is passed
// over (the bytes inflated before it are kept) and an unended stream is not a
// failure; decoding goes on to the end.
//
// Two processors: a compressed body whose CONTENT is at least
// kTwoCoreContent bytes inflates on a thread of its own (CInflateWorker)
// while this thread reads, decrypts, checks and writes. The bytes written, the
// writes, the progress calls and the outcome are those of one thread; only the
// reads run one read ahead of the writes (a read's dialog may come before the
// writes of the read before it). When that read-ahead ends the body early (a
// skip, an abort, a failure), what the read before it makes is still written
// and judged first, and a failure found there wins, as on one thread.
//
// Raised: EUserAbort from the channel; CCompressionError when zlib cannot be
// initialised (before the chain is touched); the chain's own exceptions.
// On every exit after the chain's decode run has begun, the run is closed
// (MyCodeDone, Done) and every buffer that held decoded bytes is wiped
// (WipeMemory, 12 passes) before it is freed. The target then holds exactly
// the CONTENT bytes written so far.
#include <cstdint>
#include <string>

#include "payload/body_outcome.h"

namespace kv {

class CBodyChannel;
class TCipher;

// Whether a compressed body may inflate on a second thread: Auto where the
// machine has two processors and the content is large enough to pay for a
// thread; the others force one way (tests compare them).
enum class TCoreUse { One, Auto, Two };

struct TBodySettings {
    bool Compressed = false;
    int CompressionLevel = 1;  // handed to the inflater, which ignores it
    bool NameStored = false;
    bool RepairMode = false;
    std::uint64_t ContentLength = 0;
    TCoreUse Cores = TCoreUse::Auto;
};

constexpr std::uint32_t kBodyReadSize = 262144;
constexpr std::uint64_t kTwoCoreContent = std::uint64_t{2} << 20;

// `storedName` receives NAME when the outcome is Ok and a name is stored.
TBodyOutcome DecodePayload(TCipher& chain, CBodyChannel& channel, const TBodySettings& settings, std::string& storedName);

}  // namespace kv
