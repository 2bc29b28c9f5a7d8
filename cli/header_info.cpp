#include "cli/header_info.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/console_io.h"
#include "cli/printable_text.h"
#include "cli/program_name.h"
#include "crypto/use/algorithms.h"
#include "engine/container_header.h"
#include "platform/file_system.h"
#include "texts/ui_text.h"

namespace kv::cli {

namespace {

bool Refuse(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgramName, Printable(path).c_str(), why.c_str());
    return false;
}

}  // namespace

bool PrintHeaderInfo(CFileSystem& files, const std::string& path) {
    std::unique_ptr<CFile> file;
    if (const SystemCode code = files.OpenForReading(path, TShareMode::ShareRead, file))
        return Refuse(path, ErrorNumberText(code));
    std::uint8_t scan[kHeaderScanSize] = {};
    std::uint32_t read = 0;
    if (const SystemCode code = file->Read(scan, kHeaderScanSize, read)) return Refuse(path, ErrorNumberText(code));
    const THeaderFields fields = ParseHeaderFields(scan, read, kFileMarker);
    STRINGS names;
    bool valid = IsCompleteHeader(fields, read);
    if (valid) {
        try {
            SetAlgorithmsList(fields.Initials, names);
        } catch (const std::exception&) {
            valid = false;
        }
    }
    if (!valid) return Refuse(path, UiText(IDS_CLI_INFO_INVALID));
    std::string algorithms;
    for (const std::string& name : names) algorithms += (algorithms.empty() ? "" : " + ") + name;
    std::printf("%s\n", Printable(path).c_str());
    std::printf("  %s: %d.%d\n", UiText(IDS_CLI_INFO_VERSION).c_str(), fields.Major, fields.Minor);
    std::printf("  %s: %s\n", UiText(IDS_CLI_INFO_ALGORITHMS).c_str(), algorithms.c_str());
    std::printf("  %s: %s\n", UiText(IDS_CLI_INFO_COMPRESSION).c_str(),
                UiText(fields.Compressed ? IDS_CLI_INFO_ZLIB : IDS_CLI_INFO_STORED).c_str());
    std::printf("  %s: %s\n", UiText(IDS_CLI_INFO_NAME_STORED).c_str(),
                UiText(fields.NameStored ? IDS_CLI_INFO_YES : IDS_CLI_INFO_NO).c_str());
    std::printf("  %s: %llu\n", UiText(IDS_CLI_INFO_LENGTH).c_str(), static_cast<unsigned long long>(fields.ContentLength));
    return true;
}

}  // namespace kv::cli
