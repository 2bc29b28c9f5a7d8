/*
 * Reports no name as reserved, whatever it is, even empty.
 */
#include "platform/reserved_names.h"

namespace kv {

bool IsReservedFileName(const std::string&) { return false; }

}  // namespace kv
