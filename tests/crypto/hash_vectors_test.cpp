// Known-answer vectors of every hash (tests/data/hash/*.vec), plus what every
// hash must do whatever its algorithm: self test, a fresh start on Init, and
// (except the Square hash, whose digest depends on the split by design) the
// same digest however the input is split across Calc calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "crypto/crc32.h"
#include "crypto/haval256.h"
#include "crypto/ripemd320.h"
#include "crypto/sha1.h"
#include "crypto/square_hash.h"
#include "crypto/tiger.h"
#include "tests/support/vector_file.h"

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Family {
    const char* file;
    std::unique_ptr<THash> (*make)();
    bool (*selfTest)();
    bool splitInvariant;
};

template <class H>
std::unique_ptr<THash> Make() {
    return std::make_unique<H>();
}

const Family kFamilies[] = {
    {"hash/ripemd320.vec", Make<THash_RipeMD320>, THash_RipeMD320::SelfTest, true},
    {"hash/sha1.vec", Make<THash_SHA1>, THash_SHA1::SelfTest, true},
    {"hash/haval256.vec", Make<THash_Haval256>, THash_Haval256::SelfTest, true},
    {"hash/tiger.vec", Make<THash_Tiger>, THash_Tiger::SelfTest, true},
    {"hash/square.vec", Make<THash_Square>, THash_Square::SelfTest, false},
    {"hash/crc32.vec", Make<THash_CRC32>, THash_CRC32::SelfTest, true},
};

Bytes Input(const test::VectorRecord& r) {
    if (r.Has("Text")) {
        const std::string& t = r.Text("Text");
        return Bytes(t.begin(), t.end());
    }
    return r.Bytes("In");
}

// Init, one Calc per piece (sizes in `pieces`, the rest in a final call), Done.
std::string DigestOf(THash& h, const Bytes& in, const std::vector<int>& pieces = {}) {
    h.Init();
    int at = 0;
    for (int size : pieces) {
        h.Calc(in.data() + at, size);
        if (size > 0) at += size;
    }
    h.Calc(in.data() + at, static_cast<int>(in.size()) - at);
    h.Done();
    return test::BytesToHex(h.DigestKey(), static_cast<std::size_t>(h.DigestKeySize()));
}

// Random cut points, with the empty and negative calls that must do nothing.
std::vector<int> RandomPieces(std::mt19937& rng, int total) {
    std::vector<int> pieces;
    int left = total;
    while (left > 0) {
        const int kind = static_cast<int>(rng() % 8);
        if (kind == 0) {
            pieces.push_back(0);
        } else if (kind == 1) {
            pieces.push_back(-5);
        } else {
            const int size = 1 + static_cast<int>(rng() % static_cast<unsigned>(std::min(left, 150)));
            pieces.push_back(size);
            left -= size;
        }
    }
    return pieces;
}

TEST(HashVectors, EveryFamilyMatchesItsVectorsAndSelfTest) {
    std::mt19937 rng(20240611);
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.file);
        EXPECT_TRUE(family.selfTest());
        const auto records = test::ReadVectorFile(family.file);
        ASSERT_FALSE(records.empty());
        // One object for the whole file, and each record preceded by an
        // abandoned computation: Init must leave nothing of either behind.
        const auto hash = family.make();
        const Bytes junk(300, 0xA7);
        for (const auto& record : records) {
            SCOPED_TRACE(record.Where());
            const Bytes in = Input(record);
            const std::string expected = test::BytesToHex(record.Bytes("Digest"));
            hash->Init();
            hash->Calc(junk.data(), static_cast<int>(in.size() % 200) + 37);
            EXPECT_EQ(DigestOf(*hash, in), expected);
            if (!family.splitInvariant) continue;
            for (int round = 0; round < 4; ++round) {
                const auto pieces = RandomPieces(rng, static_cast<int>(in.size()));
                EXPECT_EQ(DigestOf(*hash, in, pieces), expected) << "split into " << pieces.size() << " calls";
            }
        }
    }
}

// Longer than every block size several times over, so that buffered and
// direct blocks alternate at every offset.
TEST(HashVectors, StreamingEqualsOneShotOnLongInput) {
    std::mt19937 rng(77);
    Bytes in(1000);
    for (auto& b : in) b = static_cast<std::uint8_t>(rng());
    for (const Family& family : kFamilies) {
        if (!family.splitInvariant) continue;
        SCOPED_TRACE(family.file);
        const auto hash = family.make();
        const std::string whole = DigestOf(*hash, in);
        EXPECT_EQ(DigestOf(*hash, in, {100, 100, 100}), whole);
        for (int round = 0; round < 20; ++round) EXPECT_EQ(DigestOf(*hash, in, RandomPieces(rng, 1000)), whole);
    }
}

}  // namespace
}  // namespace kv
