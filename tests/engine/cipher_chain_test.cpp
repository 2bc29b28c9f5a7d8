/*
 * Checks that CreateChain refuses an empty key with a plain Exception and its exact message, and
 * that a set key yields a chain the caller can release.
 */
#include <gtest/gtest.h>

#include "base/errors.h"
#include "crypto/cipher.h"
#include "engine/cipher_chain.h"

namespace kv {
namespace {

TEST(CipherChain, NeedsAPassphrase) {
    const std::array<std::uint8_t, 16> iv{};
    CKey empty;
    try {
        CreateChain(empty, {"Blowfish"}, iv);
        FAIL() << "no exception";
    } catch (const CLogicError&) {
        // This type has its own handler, so it cannot pass as the expected exception.
        FAIL() << "not a plain exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "[E:55211] Internal Error.");
    }
    CKey key;
    key.SetKey("key");
    TCipherChain chain = CreateChain(key, {"Blowfish", "Gost"}, iv);
    EXPECT_NE(chain, nullptr);
    chain.reset();  // wiped, then freed
    EXPECT_EQ(chain, nullptr);
}

}  // namespace
}  // namespace kv
