#include "platform/library_search.h"

namespace kv {

// The dynamic loader searches only the configured system paths already.
void RestrictLibrarySearch() {}

}  // namespace kv
