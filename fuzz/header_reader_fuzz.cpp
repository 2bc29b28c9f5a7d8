// The header reader over any bytes: the engine's own checks and questions.
// (Bodies behind a header have a target of their own: payload_decoder.)
#include <cstdint>
#include <cstdlib>

#include "base/errors.h"
#include "engine/header_reader.h"
#include "fuzz/fuzz_support.h"

namespace {

// Every question answered as the quiet user answers it: Skip a failed call,
// Yes to a newer version; messages go nowhere.
class CQuietReading : public kv::CReadingServices {
public:
    bool Retrying(const std::string&, kv::CFileCallRef call) override { return call() == 0; }
    kv::TQuestionAnswer AskNewerVersion(const std::string&, int, int) override { return kv::TQuestionAnswer::Yes; }
    void ShowObsoleteVersion(const std::string&, int, int) override {}
    void ShowMessageBox(const kv::TNotice&, kv::TMessageIcon) override {}
    void TakeWork(std::uint64_t count) override { Taken += count; }
    void UpdateProgress() override {}
    std::uint64_t Taken = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv;
    CQuietReading reading;
    CHeaderReader reader(reading);
    fuzz::CMemoryFile source(std::string(reinterpret_cast<const char*>(data), size));
    TFileHeader header;
    try {
        if (!reader.Read(source, "fuzz.kve", header)) return 0;
        // An accepted header names one to four known algorithms and leaves
        // the file at the body, inside the file.
        if (header.Algorithms.empty() || header.Algorithms.size() > 4) std::abort();
        if (header.SourceSize != static_cast<std::int64_t>(size)) std::abort();
        if (header.Length > size || reading.Taken != header.Length) std::abort();
    } catch (const EUserAbort&) {
        // An obsolete version ends the run: the expected way out.
    }
    return 0;
}
