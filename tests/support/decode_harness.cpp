#include "tests/support/decode_harness.h"
#include "tests/support/process_command_probe.h"

#include <gtest/gtest.h>

namespace kv::test {

CDecodeHarness::CDecodeHarness(const std::string& passphrase)
    : Files(SystemFileSystem()), Session(Command, Options, TSessionServices{User, Files, Clock}) {
    Options.Key.SetKey(passphrase.c_str());
    SourcePath = Folder / "item.kve";
    TargetPath = Folder / "item.out";
}

TDecodeResult CDecodeHarness::Decode(const std::string& container) {
    WriteWholeFile(SourcePath, container);
    SystemFileSystem().Delete(TargetPath);
    Probe(Session).CurrentPath = SourcePath;
    Probe(Session).DecryptHelper.KeyFailed = false;
    Probe(Session).WorkLeft += container.size();
    TDecodeResult result;
    std::unique_ptr<CFile> source;
    if (Files.OpenForReading(SourcePath, TShareMode::ShareRead, source) != 0) {
        ADD_FAILURE() << "cannot open " << SourcePath;
        return result;
    }
    bool compressed = false;
    std::uint64_t contentLength = 0;
    result.HeaderRead = Session.ReadHeader(*source, compressed, contentLength);
    if (!result.HeaderRead) return result;
    {
        std::unique_ptr<CFile> target;
        if (Files.CreateNew(TargetPath, target) != 0) {
            ADD_FAILURE() << "cannot create " << TargetPath;
            return result;
        }
        Session.CreateChain(Probe(Session).DecryptHelper.Algorithms);
        try {
            result.Decoded = Session.DecodeBody(*source, *target, compressed, contentLength, result.StoredName);
        } catch (...) {
            Session.ReleaseChain();
            throw;
        }
        Session.ReleaseChain();
    }
    result.KeyFailed = Probe(Session).DecryptHelper.KeyFailed;
    result.Output = ReadWholeFile(TargetPath);
    return result;
}

}  // namespace kv::test
