#include "cli/self_test.h"

#include <cstdio>

#include "base/ui_text.h"
#include "crypto/blowfish.h"
#include "crypto/crc32.h"
#include "crypto/des.h"
#include "crypto/gost.h"
#include "crypto/haval256.h"
#include "crypto/rijndael.h"
#include "crypto/ripemd320.h"
#include "crypto/sha1.h"
#include "crypto/square_hash.h"
#include "crypto/tiger.h"

namespace kv::cli {

bool RunSelfTests() {
    struct TSelfTest {
        const char* Name;
        bool (*Run)();
    };
    const TSelfTest tests[] = {
        {"Blowfish", &TCipher_Blowfish::SelfTest}, {"Rijndael", &TCipher_Rijndael::SelfTest},
        {"DES", &TCipher_1DES::SelfTest},          {"TripleDES", &TCipher_3DES::SelfTest},
        {"Gost", &TCipher_Gost::SelfTest},         {"CRC32", &THash_CRC32::SelfTest},
        {"Haval256", &THash_Haval256::SelfTest},   {"RipeMD320", &THash_RipeMD320::SelfTest},
        {"SHA1", &THash_SHA1::SelfTest},           {"Square", &THash_Square::SelfTest},
        {"Tiger", &THash_Tiger::SelfTest},
    };
    bool all = true;
    for (const TSelfTest& test : tests) {
        const bool passed = test.Run();
        all = all && passed;
        std::printf("%-10s %s\n", test.Name, UiText(passed ? IDS_CLI_SELF_TEST_PASSED : IDS_CLI_SELF_TEST_FAILED).c_str());
    }
    return all;
}

}  // namespace kv::cli
