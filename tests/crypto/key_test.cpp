/*
 * Checks how CKey stores, compares and wipes a key, and how KeyQuality rates a text. Refusals are
 * compared by their full message, which MessageOf turns from an exception into a string. Each test
 * creates its own CKey, but the calls inside a test build on each other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/errors.h"
#include "crypto/use/key.h"

namespace kv {
namespace {

// Only exceptions of type E are caught; another type escapes and fails the test. A normal return
// yields a text that matches none of the expected messages.
template <class E>
std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return "(no exception)";
}

TEST(Key, HoldsUpTo256BytesAndKeepsTheOldKeyOnARefusedOne) {
    CKey key;
    const std::string max(256, 'x');
    key.SetKey(max.c_str());
    EXPECT_EQ(key.Length(), 256);
    // A key of full length is still followed by a zero byte.
    EXPECT_EQ(key.KeyText()[256], 0);

    key.SetKey("old secret");
    const std::string tooLong(257, 'y');
    EXPECT_EQ(MessageOf<CLogicError>([&] { key.SetKey(tooLong.c_str()); }), "Logic Error (CLE).\r\n[E:25394]");
    EXPECT_EQ(MessageOf<CLogicError>([&] { key.SetKey(""); }), "Logic Error (CLE).\r\n[E:25394]");
    EXPECT_TRUE(key.IsEqual("old secret"));
}

TEST(Key, ComparesBytesExactly) {
    CKey key;
    key.SetKey("Passw\xF6rd");
    EXPECT_TRUE(key.IsEqual("Passw\xF6rd"));
    EXPECT_FALSE(key.IsEqual("Passw\xF6rd!"));
    EXPECT_FALSE(key.IsEqual("passw\xF6rd"));
    EXPECT_FALSE(key.IsEqual("Passw"));
    EXPECT_EQ(MessageOf<CLogicError>([&] { key.IsEqual(""); }), "Logic Error (CLE).\r\n[E:25393]");
    const std::string tooLong(257, 'y');
    EXPECT_EQ(MessageOf<CLogicError>([&] { key.IsEqual(tooLong.c_str()); }), "Logic Error (CLE).\r\n[E:25393]");
}

TEST(Key, WipeEmptiesEveryByte) {
    CKey key;
    // A comparison before a key is set has its own error number, distinct from the one for a bad
    // argument.
    EXPECT_EQ(MessageOf<CLogicError>([&] { key.IsEqual("a"); }), "Logic Error (CLE).\r\n[E:25392]");
    // Even zero passes must clear the key. The inner loop also covers index kMaxLength, the
    // terminator's place.
    for (int passes : {0, 1, 12}) {
        key.SetKey("secret");
        key.Wipe(passes);
        EXPECT_EQ(key.Length(), 0);
        for (int i = 0; i <= CKey::kMaxLength; ++i) ASSERT_EQ(key.KeyText()[i], 0) << passes;
    }
}

TEST(KeyQuality, RatesByCharacterClassesAndLength) {
    struct Case {
        const char* text;
        int expected;
    };
    // The product is truncated and capped at 100: two control characters give about 6.9 and rate
    // 6, while the 30-character text would reach about 133.
    const Case cases[] = {
        {"", 0},
        {"1234567890", 35},                   // one class of 33 values: trunc(10 * ln 33/0.693 * 100/144)
        {"abcDEF1234ghiJKL5678", 89},         // classes 2, 3, 5: N = 85
        {"abcDEF1234ghiJKL5678abcDEF1234", 100},
        {"\x01\x02", 6},                      // control characters only: N = 32
        {"\xE9\xE8\xE0", 14},                 // bytes above 127: N = 128
    };
    for (const auto& c : cases) EXPECT_EQ(KeyQuality(c.text), c.expected) << c.text;
    EXPECT_EQ(KeyQuality(nullptr), 0);
}

}  // namespace
}  // namespace kv
