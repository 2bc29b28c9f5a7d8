/*
 * Runs one container through the header reader and then the body decoder, using real files and a
 * scripted user for the answers. Decode writes the source, reads its header, decodes into a new
 * target and collects the outcome. It stops early when a file can't be opened or the header is
 * refused, leaving the later result fields at their defaults.
 */
#include "tests/support/decode_harness.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "engine/body_decoding.h"

namespace kv::test {

// Repeats the call until it returns 0 or the user stops asking for it: Skip gives false, and an
// answer other than Retry or Skip raises EUserAbort. The `break` leaves only the switch, so Retry
// goes round the loop again.
bool CScriptedReading::Retrying(const std::string& path, CFileCallRef call) {
    for (;;) {
        const SystemCode code = call();
        if (code == 0) return true;
        switch (user_.AskOsError(path, code)) {
            case TOsErrorAnswer::Retry: break;
            case TOsErrorAnswer::Skip: return false;
            default: throw EUserAbort();
        }
    }
}

TQuestionAnswer CScriptedReading::AskNewerVersion(const std::string& path, int major, int minor) {
    return user_.AskNewerVersion(path, major, minor);
}

void CScriptedReading::ShowObsoleteVersion(const std::string& path, int major, int minor) {
    user_.ShowObsoleteVersion(path, major, minor);
}

void CScriptedReading::ShowMessageBox(const TNotice& notice, TMessageIcon icon) { user_.ShowMessageBox(notice, icon); }

CDecodeHarness::CDecodeHarness(const std::string& passphrase)
    : Files(SystemFileSystem()), Reading(User), Reader(Reading) {
    Options.Key.SetKey(passphrase.c_str());
    SourcePath = Folder / "item.kve";
    TargetPath = Folder / "item.out";
}

TDecodeResult CDecodeHarness::Decode(const std::string& container) {
    WriteWholeFile(SourcePath, container);
    // Goes straight to the system, so this cleanup neither uses up a rule set on Files nor shows
    // in its counts and events. The result is ignored because there may be no earlier target.
    SystemFileSystem().Delete(TargetPath);
    TDecodeResult result;
    std::unique_ptr<CFile> source;
    if (Files.OpenForReading(SourcePath, TShareMode::ShareRead, source) != 0) {
        ADD_FAILURE() << "cannot open " << SourcePath;
        return result;
    }
    result.HeaderRead = Reader.Read(*source, SourcePath, result.Header);
    if (!result.HeaderRead) return result;
    {
        // Scoped so that the target is destroyed before its bytes are read back below.
        std::unique_ptr<CFile> target;
        if (Files.CreateNew(TargetPath, target) != 0) {
            ADD_FAILURE() << "cannot create " << TargetPath;
            return result;
        }
        TBodyRequest request;
        request.RepairMode = RepairMode;
        request.CompressionLevel = Options.CompressionLevel;
        const TBodyResult body =
            DecodeBody(Reading, Options.Key, *source, *target, SourcePath, result.Header, request, result.StoredName);
        result.Decoded = body == TBodyResult::Decoded;
        result.KeyFailed = body == TBodyResult::KeyFailed;
    }
    result.Output = ReadWholeFile(TargetPath);
    return result;
}

}  // namespace kv::test
