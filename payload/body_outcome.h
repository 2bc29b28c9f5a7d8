#pragma once
// How the decoding of one container body ended.
namespace kv {

enum class TBodyOutcome {
    Ok,              // so far / in the end: everything checked out
    Skipped,         // a read or write failed and the user chose Skip File
    KeyFailed,       // wrong passphrase or damaged data: inflate error, stream not ended, CRC mismatch
    TrailerBeyond,   // bytes wholly beyond CONTENT would take the trailer past 520 bytes
    TrailerStraddle, // bytes straddling the end of CONTENT leave more than 520 trailer bytes
    TrailerLength,   // at end of body the trailer is shorter than 4 bytes
    NameMissing,     // a name is expected but the trailer holds only the CRC
    UnexpectedName,  // no name is expected but the trailer is not exactly 4 bytes
};

// The five-digit code of an "Invalid file" outcome (16663 to 16667); 0 for the others.
constexpr int InvalidFileCode(TBodyOutcome outcome) {
    switch (outcome) {
        case TBodyOutcome::TrailerBeyond: return 16663;
        case TBodyOutcome::TrailerStraddle: return 16664;
        case TBodyOutcome::TrailerLength: return 16665;
        case TBodyOutcome::NameMissing: return 16666;
        case TBodyOutcome::UnexpectedName: return 16667;
        default: return 0;
    }
}

}  // namespace kv
