#include "cli/named_paths.h"

#include "base/errors.h"
#include "cli/console_user.h"
#include "cli/header_info.h"
#include "platform/file_system.h"
#include "platform/path_service.h"
#include "platform/path_strings.h"
#include "platform/system_error.h"
#include "texts/ui_text.h"

namespace kv::cli {

namespace {

std::string SystemFailure(const std::string& path, SystemCode code) {
    if (IsNotFound(code)) return FormatUiText(IDS_CLI_NOT_FOUND, path);
    return OsErrorLine(path, code);
}

// The absolute path of an existing file or folder; else "" and why not.
std::string Resolve(const std::string& path, CFileSystem& files, std::string& failure, int& failureCode) {
    std::string full;
    try {
        full = ExpandPath(files, path);
    } catch (const CWin32Error& error) {
        failure = SystemFailure(path, error.Win32Code);
        failureCode = error.Win32Code;
        return std::string();
    } catch (const CRuntimeError& error) {
        failure = path + ": " + error.Message();
        return std::string();
    }
    std::uint32_t attributes = 0;
    if (const SystemCode code = files.GetAttributes(full, attributes)) {
        failure = SystemFailure(path, code);
        failureCode = code;
        return std::string();
    }
    return full;
}

// A run takes only files named "*.kve" (a folder may hold anything else):
// one named by the user that is a container under another name is not
// passed over in silence.
bool IsContainerUnderAnotherName(const std::string& full, CFileSystem& files) {
    std::uint32_t attributes = 0;
    if (HasExtension(full, ".kve") || files.GetAttributes(full, attributes) != 0 ||
        (attributes & (kAttributeDirectory | kAttributeDevice)))
        return false;
    return IsContainer(files, full);
}

}  // namespace

TNamedPaths ResolveNamedPaths(const std::vector<std::string>& paths, CFileSystem& files, CConsoleUser& user) {
    TNamedPaths named;
    for (const std::string& path : paths) {
        std::string failure;
        int code = 0;
        std::string full = Resolve(path, files, failure, code);
        if (!full.empty() && IsContainerUnderAnotherName(full, files)) {
            failure = FormatUiText(IDS_CLI_NOT_KVE_NAME, path);
        } else if (!full.empty()) {
            named.Resolved.push_back(std::move(full));
            continue;
        }
        user.Error(failure);
        named.Failures.push_back(TNamedPathFailure{path, failure, code, {}});
    }
    return named;
}

}  // namespace kv::cli
