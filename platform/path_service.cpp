#include "platform/path_service.h"

#include "base/errors.h"
#include "platform/file_system.h"
#include "platform/system_error.h"

namespace kv {

std::string ExpandPath(CFileSystem& files, const std::string& path) {
    std::string full;
    const SystemCode code = files.FullPath(path, full);
    // The system refuses a result that does not fit its buffer; an input of
    // that length is the only way to get there.
    if ((code == 0 && full.size() >= kPathLimit) || (code != 0 && path.size() >= kPathLimit))
        throw CRuntimeError("Buffer too small: ExpandPath");
    if (code != 0) throw CWin32Error(code);
    return full;
}

std::string CanonicalizePath(CFileSystem& files, const std::string& path) {
    if (path.empty()) return path;
    std::string canonical = files.CanonicalPath(path);
    return canonical.size() >= kPathLimit ? path : canonical;
}

bool RelativePath(CFileSystem& files, const std::string& from, bool fromIsFolder, const std::string& to,
                  bool toIsFolder, std::string& result) {
    if (!files.RelativePath(from, fromIsFolder, to, toIsFolder, result) || result.size() >= kPathLimit) {
        result.clear();
        return false;
    }
    return true;
}

}  // namespace kv
