#include <gtest/gtest.h>

#include <string>

#include "tests/support/chain_encoder.h"
#include "tests/support/container_encoder.h"
#include "tests/support/decode_harness.h"

namespace kv {
namespace {

// Every chain the header can name (1 to 4 of B, R, T, G: 340 strings), with
// bodies whose lengths fall on and off the block sizes, stored and compressed.
TEST(AlgorithmStrings, EveryChainDecodesByteExact) {
    const std::vector<std::string> all = test::AllAlgorithmStrings();
    ASSERT_EQ(all.size(), 340u);
    test::CDecodeHarness harness;
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i]);
        test::TContainerPlan plan;
        plan.Initials = all[i];
        plan.Content = test::SampleContent(100 + i % 37, static_cast<unsigned>(i));
        plan.CompressionFlag = i % 2 ? 'N' : 'Z';
        plan.NameFlag = i % 3 ? 'S' : 'O';
        plan.Name = "file-" + all[i] + ".txt";
        plan.IV[0] = static_cast<std::uint8_t>(i);
        const test::TDecodeResult result = harness.Decode(test::EncodeContainer(plan));
        ASSERT_TRUE(result.Decoded);
        EXPECT_EQ(result.Output, plan.Content);
        EXPECT_EQ(result.StoredName, plan.NameStored() ? plan.Name : "");
    }
    EXPECT_TRUE(harness.User.Log.empty());
}

}  // namespace
}  // namespace kv
