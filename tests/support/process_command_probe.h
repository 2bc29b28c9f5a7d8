#pragma once
// The way tests, fuzzers and benchmarks reach a session's private state, to
// set up a case or check what a step left behind:
//     Probe(session).WorkLeft = 10;
#include "engine/process_command.h"

namespace kv {

struct TProcessCommandProbe {
    explicit TProcessCommandProbe(TProcessCommand& s)
        : Options(*s.Options), TempNameRandom(s.TempNameRandom), Progress(s.Progress),
          DecryptHelper(s.DecryptHelper), OverwriteAll(s.OverwriteAll), NewerAll(s.NewerAll),
          CurrentPath(s.CurrentPath), CurrentAttributes(s.CurrentAttributes), WorkLeft(s.WorkLeft),
          WorkTotal(s.WorkTotal), Cipher(s.Cipher), Folders(s.Folders), Files(s.Files), FileMarker(s.FileMarker),
          HeaderIV(s.HeaderIV), LastOutputPath(s.LastOutputPath) {}

    TOptions& Options;
    std::unique_ptr<TRandom_LFSR>& TempNameRandom;
    std::unique_ptr<CProgressView>& Progress;
    TDecryptHelper& DecryptHelper;
    bool& OverwriteAll;
    bool& NewerAll;
    std::string& CurrentPath;
    std::uint32_t& CurrentAttributes;
    std::uint64_t& WorkLeft;
    std::uint64_t& WorkTotal;
    std::unique_ptr<TCipher>& Cipher;
    CFileItemList& Folders;
    CFileItemList& Files;
    std::string& FileMarker;
    std::array<std::uint8_t, 16>& HeaderIV;
    std::string& LastOutputPath;
};

inline TProcessCommandProbe Probe(TProcessCommand& session) { return TProcessCommandProbe(session); }

}  // namespace kv
