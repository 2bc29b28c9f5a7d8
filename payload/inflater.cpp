// The choice of the fast inflater: ISA-L where the build has it, else zlib.
#include "payload/inflater.h"
#include "payload/isal_inflater.h"

namespace kv {

std::unique_ptr<CInflater> MakeFastInflater(int level) {
#if defined(KV_HAVE_ISAL)
    (void)level;
    return MakeIsalInflater();
#else
    return MakeZlibInflater(level);
#endif
}

}  // namespace kv
