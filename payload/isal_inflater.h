#pragma once
// ISA-L's inflate (about twice zlib's speed), where the build has it
// (KV_HAVE_ISAL): the zlib header is checked here as zlib checks it, and
// ISA-L checks the Adler-32 after the deflate data. Its state, which holds
// the last 64 KiB of plaintext, is zeroed before it is freed.
#include <memory>

#include "payload/inflater.h"

namespace kv {

#if defined(KV_HAVE_ISAL)
std::unique_ptr<CInflater> MakeIsalInflater();
#endif

}  // namespace kv
