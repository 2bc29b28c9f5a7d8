#pragma once
// Reads and checks one container header (layout in container_header.h),
// showing a message for each fault in the order the checks are made and
// asking about a newer format version (YesToAll is remembered for the
// reader's lifetime, one run). An obsolete version ends the run (EUserAbort).
#include <string>

#include "engine/container_header.h"
#include "engine/file_header.h"
#include "engine/reading_services.h"

namespace kv {

class CHeaderReader {
public:
    explicit CHeaderReader(CReadingServices& services, std::string marker = kFileMarker)
        : services_(services), marker_(std::move(marker)) {}

    // Reads the header of `source` (positioned at its start; `path` names it
    // in messages and questions). True: `header` is filled and the file
    // stands at the first body byte. False: skipped or rejected, the user
    // told; header.SourceSize is -1 when even the size could not be read.
    bool Read(CFile& source, const std::string& path, TFileHeader& header);

private:
    bool Reject(const TNotice& message);
    bool AcceptVersion(const std::string& path, int major, int minor);

    CReadingServices& services_;
    std::string marker_;
    bool newerAll_ = false;
};

}  // namespace kv
