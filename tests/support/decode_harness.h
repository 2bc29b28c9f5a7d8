#pragma once
// One container read the way a run reads it, over real files in a temporary
// folder: the header reader, then the body decoder into a new target file,
// with the scripted user answering through scripted reading services and
// the fault-injecting file system below.
#include <cstdint>
#include <string>

#include "engine/file_header.h"
#include "engine/header_reader.h"
#include "engine/options.h"
#include "engine/reading_services.h"
#include "tests/support/container_encoder.h"
#include "tests/support/fault_injection_file_system.h"
#include "tests/support/scripted_user.h"
#include "tests/support/temp_folder.h"

namespace kv::test {

// The reading services of a run without a progress window, over a scripted
// user: questions and messages go to the user (and its Log) as the session
// puts them; the work taken is counted.
class CScriptedReading : public CReadingServices {
public:
    explicit CScriptedReading(CScriptedUser& user) : user_(user) {}

    bool Retrying(const std::string& path, CFileCallRef call) override;
    TQuestionAnswer AskNewerVersion(const std::string& path, int major, int minor) override;
    void ShowObsoleteVersion(const std::string& path, int major, int minor) override;
    void ShowMessageBox(const TNotice& notice, TMessageIcon icon) override;
    void TakeWork(std::uint64_t count) override { WorkTaken += count; }
    void UpdateProgress() override { ++ProgressCalls; }

    std::uint64_t WorkTaken = 0;
    int ProgressCalls = 0;

private:
    CScriptedUser& user_;
};

struct TDecodeResult {
    bool HeaderRead = false;   // the header reader said true
    TFileHeader Header;        // what it read
    bool Decoded = false;      // the body decoded
    bool KeyFailed = false;
    std::string Output;        // the target file's bytes afterwards ("" when none was made)
    std::string StoredName;
};

class CDecodeHarness {
public:
    explicit CDecodeHarness(const std::string& passphrase = kTestPassphrase);

    // Writes `container` to "item.kve" and reads it into "item.out" (made
    // afresh each time) with one header reader for the harness's lifetime.
    TDecodeResult Decode(const std::string& container);

    CTempFolder Folder;
    CScriptedUser User;
    CFaultInjectionFileSystem Files;
    CScriptedReading Reading;
    CHeaderReader Reader;
    TOptions Options;
    bool RepairMode = false;
    std::string SourcePath;
    std::string TargetPath;
};

}  // namespace kv::test
