/*
 * Turns the start of an opened container into a TFileHeader and leaves the file at the first body
 * byte. Read loads one block, has it parsed in one go, then judges the parsed fields in a fixed
 * order, filling the header as the checks pass. A rejected header can therefore be partly filled
 * and is usable only when Read returns true. File calls, questions and messages go through the
 * services, and a YesToAll answer carries over to later calls on the same reader.
 */
#include "engine/header_reader.h"

#include <utility>

#include "base/errors.h"
#include "base/version.h"

namespace kv {

bool CHeaderReader::Reject(const TNotice& message) {
    services_.ShowMessageBox(message, TMessageIcon::Error);
    return false;
}

// A newer version is decrypted only with the user's consent; an older major
// version cannot be read at all and ends the run.
bool CHeaderReader::AcceptVersion(const std::string& path, int major, int minor) {
    // If this build were version 4.2, then 4.3 and 5.0 would count as newer, while 4.1 would pass
    // without a question.
    const bool newer = major > kVersionMajor || (major == kVersionMajor && minor > kVersionMinor);
    if (newer && !newerAll_) {
        switch (services_.AskNewerVersion(path, major, minor)) {
            case TQuestionAnswer::Yes: break;
            case TQuestionAnswer::No: return false;
            case TQuestionAnswer::YesToAll: newerAll_ = true; break;
            default: throw EUserAbort();
        }
    }
    if (major < kVersionMajor) {
        services_.ShowObsoleteVersion(path, major, minor);
        throw EUserAbort();
    }
    return true;
}

bool CHeaderReader::Read(CFile& source, const std::string& path, TFileHeader& header) {
    header = TFileHeader();
    std::int64_t size = -1;
    // A skipped failure sets the size back to -1, whatever the failed call left in it, so
    // SourceSize reads as unknown.
    if (!services_.Retrying(path, [&] { return source.Size(size); })) size = -1;
    header.SourceSize = size;
    if (size < 0) return false;

    std::uint8_t scan[kHeaderScanSize] = {};
    const auto wanted = static_cast<std::uint32_t>(size < static_cast<std::int64_t>(kHeaderScanSize) ? size : kHeaderScanSize);
    std::uint32_t read = 0;
    if (!services_.Retrying(path, [&] { return source.Read(scan, wanted, read); })) return false;
    // The parser is given the count really read, not the count wanted, so the zero filling after a
    // short read is not taken for header data.
    const THeaderFields fields = ParseHeaderFields(scan, read, marker_);
    const TNotice invalidFile = FixedNotice("Invalid file %s", {path});

    if (!fields.MarkerFound) return Reject(FixedNotice("[E:16668] Error in file \"%s\".\r\nFile header not found.", {path}));
    if (!HasVersionField(fields, read)) return Reject(invalidFile);
    header.Major = fields.Major;
    header.Minor = fields.Minor;
    // The version is settled before the later fields are judged, so a container of another version
    // meets the version question or message, not an invalid-file one.
    if (!AcceptVersion(path, fields.Major, fields.Minor)) return false;

    header.Compressed = fields.Compressed;
    header.NameStored = fields.NameStored;
    if (!PipeInRange(fields)) return Reject(invalidFile);
    try {
        STRINGS names;  // the header keeps no part of a list that failed
        SetAlgorithmsList(fields.Initials, names);
        header.Algorithms = std::move(names);
    } catch (const Exception&) {
        return Reject(FixedNotice("Invalid file \"%s\", or encrypted by an incompatible version", {path}));
    }
    if (!fields.HasContentLength) return Reject(FixedNotice("[E:19985] Invalid file %s", {path}));
    header.ContentLength = fields.ContentLength;
    if (!fields.HasIV) return Reject(FixedNotice("[E:19986] Invalid file %s", {path}));
    header.IV = fields.IV;

    // With Pipe at 100, Length is 125. The seek is needed because the block was read from the
    // start without regard to where the header ends.
    header.Length = static_cast<std::uint64_t>(fields.Pipe) + 25u;
    if (!services_.Retrying(path, [&] { return source.Seek(header.Length); })) return false;
    services_.TakeWork(header.Length);
    return true;
}

}  // namespace kv
