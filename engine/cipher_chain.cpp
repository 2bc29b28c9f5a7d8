/*
 * Ties a cipher chain's lifetime to a unique_ptr: CreateChain refuses an empty key and builds the
 * chain, and TChainWiper calls Protect before deleting the head.
 */
#include "engine/cipher_chain.h"

#include "base/errors.h"
#include "crypto/cipher.h"

namespace kv {

void TChainWiper::operator()(TCipher* chain) const {
    if (chain == nullptr) return;
    chain->Protect();
    delete chain;
}

TCipherChain CreateChain(const CKey& key, const STRINGS& algorithms, const std::array<std::uint8_t, 16>& iv) {
    if (key.Length() == 0) throw Exception("[E:55211] Internal Error.");
    return TCipherChain(CreateCipher(key, algorithms, iv.data()));
}

}  // namespace kv
