// File calls that ask Retry / Skip File / Abort when the system refuses them.
#include "engine/process_command.h"

namespace kv {

bool TProcessCommand::ReadBlock(CFile& file, void* buffer, std::uint32_t& done, std::uint32_t count) {
    for (;;) {
        const SystemCode code = file.Read(buffer, count, done);
        if (code == 0) return true;
        if (AskOsError(CurrentPath, code)) return false;
    }
}

bool TProcessCommand::WriteBlock(CFile& file, const void* buffer, std::uint32_t count) {
    for (;;) {
        const SystemCode code = file.Write(buffer, count);
        if (code == 0) return true;
        if (AskOsError(CurrentPath, code)) return false;
    }
}

bool TProcessCommand::GetAttributesRetry(const std::string& path, std::uint32_t& attributes) {
    for (;;) {
        const SystemCode code = services_.Files.GetAttributes(path, attributes);
        if (code == 0) return true;
        if (AskOsError(path, code)) return false;
    }
}

bool TProcessCommand::GetAttributesExRetry(const std::string& path, TFileAttributeData& data) {
    for (;;) {
        const SystemCode code = services_.Files.GetAttributesEx(path, data);
        if (code == 0) return true;
        if (AskOsError(path, code)) return false;
    }
}

bool TProcessCommand::GetSizeRetry(CFile& file, std::int64_t& size) {
    for (;;) {
        const SystemCode code = file.Size(size);
        if (code == 0) return true;
        if (AskOsError(CurrentPath, code)) {
            size = -1;
            return false;
        }
    }
}

bool TProcessCommand::SeekRetry(CFile& file, std::uint64_t offset) {
    for (;;) {
        const SystemCode code = file.Seek(offset);
        if (code == 0) return true;
        if (AskOsError(CurrentPath, code)) return false;
    }
}

}  // namespace kv
