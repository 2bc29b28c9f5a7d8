// The start-up pieces of KVDecrypt.exe that decide what a run gets: how the
// command line is split, which first parameter counts as the passphrase
// switch, that the switch's passphrase does not stay readable in the process's
// command line, and how the registry's language preference is read.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "base/wipe_memory.h"
#include "command/passphrase_switch.h"
#include "windows/forms/main_form.h"
#include "windows/forms/passphrase_form.h"
#include "windows/program/command_line.h"
#include "windows/toolkit/global.h"

namespace kv::win {
namespace {

using TParameters = std::vector<std::string>;

TEST(CommandLine, SplitsAtBlanksAndGroupsQuotedBlanks) {
    const struct {
        const char* Line;
        TParameters Expected;
    } cases[] = {
        {"KVDecrypt.exe", {}},
        {"", {}},
        {"KVDecrypt.exe a.kve b.kve", {"a.kve", "b.kve"}},
        {"\"C:\\Program Files\\KVDecrypt.exe\" \"my file.kve\" -t out", {"my file.kve", "-t", "out"}},
        {"  KVDecrypt.exe \t a.kve\t\tb.kve  ", {"a.kve", "b.kve"}},
        // Quotes are removed wherever they are and only group blanks.
        {"p \"/QORTAXLUPN:two words\" x", {"/QORTAXLUPN:two words", "x"}},
        {"p /QORTAXLUPN:\"two words\"", {"/QORTAXLUPN:two words"}},
        {"p a\"b c\"d", {"ab cd"}},
        {"p \"\" x", {"", "x"}},
        {"p \"unclosed quote runs to the end", {"unclosed quote runs to the end"}},
        // Control characters separate like blanks.
        {"p a\x01" "b", {"a", "b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitParameters(c.Line), c.Expected) << c.Line;
        // The program splits its UTF-16 command line by the same rule.
        const std::string line = c.Line;
        std::vector<std::wstring> expected;
        for (const std::string& parameter : c.Expected) expected.emplace_back(parameter.begin(), parameter.end());
        EXPECT_EQ(SplitParameters(std::wstring(line.begin(), line.end())), expected) << c.Line;
    }
    // A full-width quotation mark is a character of a name, never a quote.
    EXPECT_EQ(SplitParameters(std::wstring(L"p \"a\uFF02 b\" c\uFF02d")),
              (std::vector<std::wstring>{L"a\uFF02 b", L"c\uFF02d"}));
}

TEST(CommandLine, PassphraseSwitchRule) {
    const struct {
        const char* Parameter;
        bool Accepted;
    } cases[] = {
        {"/QORTAXLUPN:secret", true},
        {"/QORTAXLUPN:six ch", true},
        {"/QORTAXLUPN:short", false},        // five characters after the colon
        {"/QORTAXLUPN:", false},
        {"/QORTAXLUPN", false},              // no colon
        {"/qortaxlupn:secret", false},       // the prefix is case-sensitive
        {"x/QORTAXLUPN:secret", false},      // only as a prefix
        {"/QORTAXLUPNX:secret", true},       // anything may follow the prefix up to the colon
        {"/QORTAXLUPN::abcde", true},        // counted after the first colon
        {"/QORTAXLUPN:abc:de", true},        // later colons belong to the passphrase
        {"-t", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPassphraseSwitch(c.Parameter), c.Accepted) << c.Parameter;
}

// The test program is started with "/QORTAXLUPN:start-up-test-secret" among
// its arguments.
constexpr char kSecret[] = "start-up-test-secret";

TEST(CommandLine, SwitchPassphraseIsHiddenInTheProcessCommandLine) {
    const std::string before = GetCommandLineA();
    ASSERT_NE(before.find(kSecret), std::string::npos) << "the test must be started with the switch";
    WipeSwitchInProcessCommandLine();
    const std::string after = GetCommandLineA();
    const std::wstring afterWide = GetCommandLineW();
    EXPECT_EQ(after.find(kSecret), std::string::npos);
    EXPECT_EQ(afterWide.find(std::wstring(kSecret, kSecret + std::strlen(kSecret))), std::wstring::npos);
    // Only the passphrase is covered: the rest of the line and its length stay.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_NE(after.find("/QORTAXLUPN:"), std::string::npos);
    EXPECT_EQ(after.substr(0, before.find("/QORTAXLUPN:")), before.substr(0, before.find("/QORTAXLUPN:")));
}

TEST(CommandLine, WipeStringEmptiesAndOverwritesTheBuffer) {
    std::string text = "a passphrase long enough to live on the heap";
    const char* buffer = text.data();
    const std::size_t length = text.size();
    WipeString(text);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(text.data(), buffer);  // the same buffer, now overwritten
    EXPECT_EQ(std::string(buffer, length).find("passphrase"), std::string::npos);
}

// The registry's language preference under the product family's key, written
// into the test's own Wine prefix and removed afterwards.
class LanguagePreference : public ::testing::Test {
protected:
    struct TProbe : TCustomGlobal {
        TProbe() {
            FamilyKey = "SOFTWARE\\Tolvern Technologies\\Kestrelvane Start-up Test";
            OptionsSection = "Options";
        }
    };

    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, probe_.FamilyKey.c_str()); }

    void Write(DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        const std::string path = probe_.FamilyKey + "\\Options";
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, "Language", 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void WriteText(const std::string& text) {
        Write(REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
    }

    TProbe probe_;
};

TEST_F(LanguagePreference, OnlyTheExactWordsAreAPreference) {
    EXPECT_EQ(probe_.ReadRegistryLanguage(), kNoPreference) << "no key at all";
    const struct {
        const char* Value;
        TLanguagePreference Expected;
    } cases[] = {
        {"Spanish", kPreferSpanish}, {"English", kPreferEnglish}, {"spanish", kNoPreference},
        {"ENGLISH", kNoPreference},  {"Spanish ", kNoPreference}, {"", kNoPreference},
        {"German", kNoPreference},
    };
    for (const auto& c : cases) {
        WriteText(c.Value);
        EXPECT_EQ(probe_.ReadRegistryLanguage(), c.Expected) << '"' << c.Value << '"';
    }
}

TEST_F(LanguagePreference, ValuesOfOtherTypesOrSizesAreNoPreference) {
    const DWORD number = 10;
    Write(REG_DWORD, &number, sizeof(number));
    EXPECT_EQ(probe_.ReadRegistryLanguage(), kNoPreference);
    Write(REG_BINARY, "Spanish", 7);
    EXPECT_EQ(probe_.ReadRegistryLanguage(), kNoPreference);
    // Longer than any word of ours, so it cannot be read whole: no preference,
    // and no overflow of the reading buffer.
    WriteText("Spanish" + std::string(300, ' '));
    EXPECT_EQ(probe_.ReadRegistryLanguage(), kNoPreference);
    // Stored without its terminating NUL, as some tools write it.
    Write(REG_SZ, "English", 7);
    EXPECT_EQ(probe_.ReadRegistryLanguage(), kPreferEnglish);
}

TEST(PassphraseLimit, CountsBytesOfTheCodePageNotCharacters) {
    const std::wstring latin(300, L'\x00E9');           // one byte each in 1252
    const std::wstring kana(200, L'\x30A2');            // two bytes each in 932
    const std::wstring mixed = L"ab" + std::wstring(200, L'\x30A2');
    const std::wstring pairs = std::wstring(3, L'a') + L"\xD83D\xDE00";  // a pair fits whole or not at all
    EXPECT_EQ(CharactersWithinBytes(latin.c_str(), 256, 1252, 256), 256);
    EXPECT_EQ(CharactersWithinBytes(latin.c_str(), 300, 1252, 256), 256);
    EXPECT_EQ(CharactersWithinBytes(kana.c_str(), 200, 932, 256), 128);
    EXPECT_EQ(CharactersWithinBytes(mixed.c_str(), 202, 932, 256), 129);  // 2 + 127 * 2 bytes
    EXPECT_EQ(CharactersWithinBytes(pairs.c_str(), 5, CP_UTF8, 6), 3);
    EXPECT_EQ(CharactersWithinBytes(pairs.c_str(), 5, CP_UTF8, 7), 5);
    EXPECT_EQ(CharactersWithinBytes(latin.c_str(), 0, 1252, 256), 0);
}

}  // namespace
}  // namespace kv::win
