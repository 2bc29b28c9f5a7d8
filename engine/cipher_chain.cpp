// The cipher chain of the file in work: built from the passphrase, the
// header's algorithm names and its IV; wiped and destroyed after the body.
#include "crypto/cipher.h"
#include "engine/process_command.h"

namespace kv {

void TProcessCommand::CreateChain(const STRINGS& algorithms) {
    if (Options->Key.Length() == 0) throw Exception("[E:55211] Internal Error.");
    ReleaseChain();
    const STRINGS names = algorithms;
    Cipher.reset(CreateCipher(Options->Key, names, HeaderIV.data()));
}

void TProcessCommand::ReleaseChain() {
    if (!Cipher) return;
    Cipher->Protect();
    Cipher.reset();
}

}  // namespace kv
