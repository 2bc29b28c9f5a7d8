// The header reader over any bytes: the engine's own checks and questions.
// (Bodies behind a header have a target of their own: payload_decoder.)
#include <cstdint>
#include <cstdlib>

#include "base/errors.h"
#include "engine/process_command.h"
#include "fuzz/fuzz_support.h"
#include "platform/clock.h"
#include "tests/support/process_command_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv;
    fuzz::CQuietUser user;
    TSessionCommand command;
    TOptions options;
    TProcessCommand session(command, options, TSessionServices{user, SystemFileSystem(), SystemClock()});
    Probe(session).CurrentPath = "fuzz.kve";
    Probe(session).WorkLeft = size;
    fuzz::CMemoryFile source(std::string(reinterpret_cast<const char*>(data), size));
    bool compressed = false;
    std::uint64_t contentLength = 0;
    try {
        if (!session.ReadHeader(source, compressed, contentLength)) return 0;
        // An accepted header names one to four known algorithms and leaves
        // the file at the body, inside the file.
        if (Probe(session).DecryptHelper.Algorithms.empty() || Probe(session).DecryptHelper.Algorithms.size() > 4) std::abort();
        if (Probe(session).DecryptHelper.SourceSize != static_cast<std::int64_t>(size)) std::abort();
    } catch (const EUserAbort&) {
        // An obsolete version ends the run: the expected way out.
    }
    return 0;
}
