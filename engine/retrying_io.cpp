// File calls that ask Retry / Skip File / Abort when the system refuses them.
#include "engine/process_command.h"

namespace kv {

bool TProcessCommand::ReadBlock(CFile& file, void* buffer, std::uint32_t& done, std::uint32_t count) {
    return Retrying(CurrentPath, [&] { return file.Read(buffer, count, done); });
}

bool TProcessCommand::WriteBlock(CFile& file, const void* buffer, std::uint32_t count) {
    return Retrying(CurrentPath, [&] { return file.Write(buffer, count); });
}

bool TProcessCommand::GetAttributesRetry(const std::string& path, std::uint32_t& attributes) {
    return Retrying(path, [&] { return services_.Files.GetAttributes(path, attributes); });
}

bool TProcessCommand::GetAttributesExRetry(const std::string& path, TFileAttributeData& data) {
    return Retrying(path, [&] { return services_.Files.GetAttributesEx(path, data); });
}

bool TProcessCommand::GetSizeRetry(CFile& file, std::int64_t& size) {
    if (Retrying(CurrentPath, [&] { return file.Size(size); })) return true;
    size = -1;
    return false;
}

bool TProcessCommand::SeekRetry(CFile& file, std::uint64_t offset) {
    return Retrying(CurrentPath, [&] { return file.Seek(offset); });
}

}  // namespace kv
