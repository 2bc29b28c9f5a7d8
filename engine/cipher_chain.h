#pragma once
// The cipher chain of one container: built from the passphrase, the header's
// algorithm names and its IV; wiped (Protect) before it is freed, on every
// way out of its scope.
#include <array>
#include <cstdint>
#include <memory>

#include "crypto/use/algorithms.h"
#include "crypto/use/key.h"

namespace kv {

class TCipher;

struct TChainWiper {
    void operator()(TCipher* chain) const;
};
using TCipherChain = std::unique_ptr<TCipher, TChainWiper>;

// "[E:55211] Internal Error." (a plain Exception) when `key` is empty.
TCipherChain CreateChain(const CKey& key, const STRINGS& algorithms, const std::array<std::uint8_t, 16>& iv);

}  // namespace kv
