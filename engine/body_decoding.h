#pragma once
// Decodes one container's body (the source standing at its first byte) into
// the target through a chain built for that container from `key` and the
// header, and wiped on every way out. The payload decoder's outcome becomes
// three: decoded; the key failed (a wrong passphrase or damaged data, and
// every trailer fault of a compressed body); or failed otherwise (a read or
// write the user skipped, or a stored body's trailer fault, for which
// "[E:1666x] Invalid file <path>" is shown). The target keeps the CONTENT
// written so far; the source is only read.
#include <string>

#include "crypto/use/key.h"
#include "engine/file_header.h"
#include "engine/reading_services.h"

namespace kv {

enum class TBodyResult { Decoded, KeyFailed, Failed };

struct TBodyRequest {
    bool RepairMode = false;     // keep what decodes of a damaged body
    int CompressionLevel = 1;    // handed to the inflater, which ignores it
    std::string OutputPath;      // what a failed write names; empty: the container
};

// "[E:55211] Internal Error." when `key` is empty. `storedName` receives the
// name the trailer holds when the body decoded and one is stored.
TBodyResult DecodeBody(CReadingServices& services, const CKey& key, CFile& source, CFile& target,
                       const std::string& path, const TFileHeader& header, const TBodyRequest& request,
                       std::string& storedName);

}  // namespace kv
