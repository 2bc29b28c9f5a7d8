// EntryPoint1's language-dialog hint: the installer is told "<ShowLanguageDialog>"
// only for an English user on a system of exactly the same UI language, and
// only through a record whose field at 0x20 is 0.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/installer_helper/fake_installer.h"
#include "tests/installer_helper/helper_library.h"
#include "tests/installer_helper/system_stand_ins.h"

namespace kv::test {
namespace {

constexpr char kShowLanguageDialog[] = "<ShowLanguageDialog>";

// MAKELANGID puts the sublanguage above the ten bits of the primary language: US English is 0x0409
// and UK English 0x0809, and both give 0x09 under the mask 0x3FF.
constexpr LANGID kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr LANGID kEnglishUk = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK);
constexpr LANGID kEnglishCaribbean = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_CARIBBEAN);
constexpr LANGID kSpanishSpain = MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN);
// Low byte 0x09 but primary language 0x209: not English.
constexpr LANGID kNotEnglish = 0x0209;

struct HintCase {
    const char* name;
    // When false, AdvancedEntry is not called and the library never learns of the installer.
    bool withRecord;
    std::int32_t quietFlag;
    LANGID user;
    LANGID system;
    bool told;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const HintCase& c, std::ostream* out) {
    *out << c.name;
}

// The rows expecting no hint each break a condition: user and system differ, the language is not
// English, the flag is not 0, or there is no record. The row with 0x0209 would fail if only the
// low byte were compared, and the one with -1 if only positive flags counted as quiet.
const HintCase kHintCases[] = {
    {"EnglishUserOnSameSystem", true, 0, kEnglishUs, kEnglishUs, true},
    {"BritishUserOnSameSystem", true, 0, kEnglishUk, kEnglishUk, true},
    {"CaribbeanUserOnSameSystem", true, 0, kEnglishCaribbean, kEnglishCaribbean, true},
    {"EnglishUserOnOtherEnglishSystem", true, 0, kEnglishUk, kEnglishUs, false},
    {"EnglishUserOnSpanishSystem", true, 0, kEnglishUs, kSpanishSpain, false},
    {"SpanishUserOnSameSystem", true, 0, kSpanishSpain, kSpanishSpain, false},
    {"NotEnglishDespiteLowByte", true, 0, kNotEnglish, kNotEnglish, false},
    {"InstallerAsksForQuiet", true, 1, kEnglishUs, kEnglishUs, false},
    {"InstallerAsksForQuietNegative", true, -1, kEnglishUs, kEnglishUs, false},
    {"NoRecord", false, 0, kEnglishUs, kEnglishUs, false},
};

class LanguageDialogHint : public testing::TestWithParam<HintCase> {};

TEST_P(LanguageDialogHint, TellsTheInstallerOnlyForMatchingEnglish) {
    const HintCase& hint = GetParam();
    // A fresh instance per case: a record handed over in an earlier case would spoil the one
    // without a record.
    HelperLibrary library;
    ASSERT_EQ(library.Error(), "");
    ASSERT_EQ(InstallStandIns(library), "");
    // The languages must be in place before EntryPoint1 is called, whose hint depends on them.
    StandIns().userLanguage = hint.user;
    StandIns().systemLanguage = hint.system;
    FakeInstaller installer(hint.quietFlag);
    if (hint.withRecord) {
        EXPECT_EQ(library.AdvancedEntry(installer.Record()), 1);
    }

    // The result is 1 whether or not the hint is given, so only the recorded calls show the
    // difference.
    EXPECT_EQ(library.EntryPoint1(0), 1);

    EXPECT_TRUE(installer.asked.empty());
    if (hint.told) {
        // Fatal, because the next lines read element 0.
        ASSERT_EQ(installer.told.size(), 1u);
        EXPECT_EQ(installer.told[0].text, kShowLanguageDialog);
        EXPECT_EQ(installer.told[0].value, 0);
    } else {
        EXPECT_TRUE(installer.told.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageDialogHint, testing::ValuesIn(kHintCases),
                         [](const testing::TestParamInfo<HintCase>& info) {
                             // The case name becomes the end of the test's name, so it has to be
                             // unique and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kv::test
