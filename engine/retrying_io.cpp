// File calls that ask Retry / Skip File / Abort when the system refuses them.
#include "engine/process_command.h"

namespace kv {

bool TProcessCommand::GetAttributesRetry(const std::string& path, std::uint32_t& attributes) {
    return Retrying(path, [&] { return services_.Files.GetAttributes(path, attributes); });
}

bool TProcessCommand::GetAttributesExRetry(const std::string& path, TFileAttributeData& data) {
    return Retrying(path, [&] { return services_.Files.GetAttributesEx(path, data); });
}

}  // namespace kv
