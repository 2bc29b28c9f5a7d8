// Reading and checking a container header (layout in container_header.h).
#include "base/errors.h"
#include "base/version.h"
#include "engine/container_header.h"
#include "engine/process_command.h"

namespace kv {

bool TProcessCommand::RejectHeader(const TNotice& message) {
    ShowMessageBox(message, TMessageIcon::Error);
    return false;
}

bool TProcessCommand::ReadHeader(CFile& source, bool& compressed, std::uint64_t& contentLength) {
    std::int64_t size = -1;
    GetSizeRetry(source, size);
    DecryptHelper.SourceSize = size;
    if (size < 0) return false;

    std::uint8_t scan[kHeaderScanSize] = {};
    const auto wanted = static_cast<std::uint32_t>(size < static_cast<std::int64_t>(kHeaderScanSize) ? size : kHeaderScanSize);
    std::uint32_t read = 0;
    if (!ReadBlock(source, scan, read, wanted)) return false;
    const THeaderFields fields = ParseHeaderFields(scan, read, FileMarker);
    const TNotice invalidFile = FixedNotice("Invalid file %s", {CurrentPath});

    if (!fields.MarkerFound)
        return RejectHeader(FixedNotice("[E:16668] Error in file \"%s\".\r\nFile header not found.", {CurrentPath}));
    if (!HasVersionField(fields, read)) return RejectHeader(invalidFile);

    const bool newer = fields.Major > kVersionMajor || (fields.Major == kVersionMajor && fields.Minor > kVersionMinor);
    if (newer && !NewerAll) {
        switch (services_.User.AskNewerVersion(CurrentPath, fields.Major, fields.Minor)) {
            case TQuestionAnswer::Yes: break;
            case TQuestionAnswer::No: return false;
            case TQuestionAnswer::YesToAll: NewerAll = true; break;
            default: throw EUserAbort();
        }
    }
    if (fields.Major < kVersionMajor) {
        services_.User.ShowObsoleteVersion(CurrentPath, fields.Major, fields.Minor);
        throw EUserAbort();
    }

    compressed = fields.Compressed;
    DecryptHelper.NameStored = fields.NameStored;
    if (!PipeInRange(fields)) return RejectHeader(invalidFile);
    try {
        LoadAlgorithms(fields.Initials, DecryptHelper.Algorithms);
    } catch (const Exception&) {
        return RejectHeader(FixedNotice("Invalid file \"%s\", or encrypted by an incompatible version", {CurrentPath}));
    }
    if (!fields.HasContentLength) return RejectHeader(FixedNotice("[E:19985] Invalid file %s", {CurrentPath}));
    contentLength = fields.ContentLength;
    if (!fields.HasIV) return RejectHeader(FixedNotice("[E:19986] Invalid file %s", {CurrentPath}));
    HeaderIV = fields.IV;

    const auto headerLength = static_cast<std::uint64_t>(fields.Pipe) + 25u;
    if (!SeekRetry(source, headerLength)) return false;
    WorkLeft -= headerLength;
    return true;
}

void TProcessCommand::LoadAlgorithms(const std::string& initials, STRINGS& list) {
    STRINGS names;
    SetAlgorithmsList(initials, names);
    list = std::move(names);
}

}  // namespace kv
