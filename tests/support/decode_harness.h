#pragma once
// One session over real files in a temporary folder, with the scripted user,
// a manual clock and the fault-injecting file system, and the steps of one
// decrypt attempt: open the container, read its header, build the chain,
// decode the body into a new target file.
#include <string>

#include "engine/process_command.h"
#include "tests/support/container_encoder.h"
#include "tests/support/fault_injection_file_system.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_user.h"
#include "tests/support/temp_folder.h"

namespace kv::test {

struct TDecodeResult {
    bool HeaderRead = false;   // ReadHeader said true
    bool Decoded = false;      // DecodeBody said true
    bool KeyFailed = false;
    std::string Output;        // the target file's bytes afterwards ("" when none was made)
    std::string StoredName;
};

class CDecodeHarness {
public:
    explicit CDecodeHarness(const std::string& passphrase = kTestPassphrase);

    // Writes `container` to "item.kve" and runs one attempt into "item.out"
    // (made afresh each time).
    TDecodeResult Decode(const std::string& container);

    CTempFolder Folder;
    CScriptedUser User;
    CManualClock Clock;
    CFaultInjectionFileSystem Files;
    TSessionCommand Command;
    TOptions Options;
    TProcessCommand Session;
    std::string SourcePath;
    std::string TargetPath;
};

}  // namespace kv::test
