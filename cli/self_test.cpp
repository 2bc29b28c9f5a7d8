/*
 * Runs the self tests of the ciphers in kAlgorithms and of a fixed list of hashes, printing a line
 * for each as it finishes. The tests are first gathered into one list, which sets the order of the
 * output.
 */
#include "cli/self_test.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "crypto/crc32.h"
#include "crypto/des.h"
#include "crypto/haval256.h"
#include "crypto/ripemd320.h"
#include "crypto/sha1.h"
#include "crypto/square_hash.h"
#include "crypto/tiger.h"
#include "crypto/use/algorithms.h"
#include "texts/ui_text.h"

namespace kv::cli {

bool RunSelfTests() {
    struct TSelfTest {
        const char* Name;
        bool (*Run)();
    };
    // The chain's ciphers, with single DES just before the TripleDES built on it, then the hashes.
    std::vector<TSelfTest> tests;
    for (const AlgorithmInfo& algorithm : kAlgorithms) {
        // Recognised by the address of its test function, so the displayed name plays no part.
        if (algorithm.SelfTest == &TCipher_3DES::SelfTest)
            tests.push_back({"DES", &TCipher_1DES::SelfTest});
        tests.push_back({algorithm.Name, algorithm.SelfTest});
    }
    const TSelfTest hashes[] = {
        {"CRC32", &THash_CRC32::SelfTest}, {"Haval256", &THash_Haval256::SelfTest},
        {"RipeMD320", &THash_RipeMD320::SelfTest}, {"SHA1", &THash_SHA1::SelfTest},
        {"Square", &THash_Square::SelfTest}, {"Tiger", &THash_Tiger::SelfTest},
    };
    tests.insert(tests.end(), std::begin(hashes), std::end(hashes));
    bool all = true;
    for (const TSelfTest& test : tests) {
        const bool passed = test.Run();
        // The test has already run by this point, so a failure does not keep later algorithms from
        // being tested and reported.
        all = all && passed;
        std::printf("%-10s %s\n", test.Name, UiText(passed ? IDS_CLI_SELF_TEST_PASSED : IDS_CLI_SELF_TEST_FAILED).c_str());
    }
    return all;
}

}  // namespace kv::cli
