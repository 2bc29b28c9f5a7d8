// Pure string rules: item-list text, path strings, output names, copy folders.
#include <gtest/gtest.h>

#include "command/item_list_text.h"
#include "engine/destination_folders.h"
#include "engine/output_names.h"
#include "platform/path_strings.h"
#include "texts/ui_text.h"

namespace kv {
namespace {

TEST(ItemListText, SplitsAsTheCommaTextRulesSay) {
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"a,b", {"a", "b"}},
        {"  a , b ", {"a", "b"}},
        {"a b", {"a", "b"}},                      // an unquoted blank separates
        {"\"a b\",c", {"a b", "c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"a,", {"a", ""}},                        // a comma at the end adds an empty item
        {",a", {"", "a"}},
        {"\"\"", {""}},
        {"", {}},
        {"\"unterminated", {"unterminated"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitItemList(c.text), c.items) << c.text;
}

TEST(ItemListText, JoiningQuotesWhatSplittingWouldBreakAndRoundTrips) {
    const std::vector<std::string> items{"plain", "with space", "quo\"te", "com,ma", "", "tab\there"};
    EXPECT_EQ(JoinItemList(items), "plain,\"with space\",\"quo\"\"te\",\"com,ma\",,\"tab\there\"");
    EXPECT_EQ(SplitItemList(JoinItemList(items)), items);
    EXPECT_EQ(JoinItemList({""}), "\"\"");
    EXPECT_EQ(SplitItemList(JoinItemList({""})), std::vector<std::string>{""});
}

TEST(PathStrings, HelpersFollowTheSystemSeparators) {
    const std::string s(1, kPathSeparator);
    EXPECT_EQ(IncludeTrailingSeparator(""), "");
    EXPECT_EQ(IncludeTrailingSeparator("a"), "a" + s);
    EXPECT_EQ(IncludeTrailingSeparator("a/"), "a/");
    EXPECT_EQ(ExcludeTrailingSeparators("a//"), "a");
    EXPECT_EQ(ExcludeTrailingSeparators("//"), "");
    EXPECT_EQ(ExtractNamePart("name"), "name");
    EXPECT_EQ(ExtractNamePart("dir/"), "");
    EXPECT_EQ(ExtractDirectoryPart("x/y/z.kve"), "x/y/");
    EXPECT_TRUE(HasExtension("a/b.tar.KVE", ".kve"));
    EXPECT_TRUE(HasExtension("a/noext", ""));
    EXPECT_FALSE(HasExtension("a.kve/file", ".kve"));
#ifdef _WIN32
    EXPECT_EQ(IncludeTrailingSeparator("C:"), "C:\\");
    EXPECT_EQ(ExtractNamePart("C:name.kve"), "name.kve");
    EXPECT_EQ(ExtractDrive("\\\\server\\share\\x"), "\\\\server\\share");
    EXPECT_EQ(ExtractDrive("C:\\x"), "C:");
#else
    // A backslash or a colon is part of a POSIX file name.
    EXPECT_EQ(ExtractNamePart("dir/notes: a\\b.kve"), "notes: a\\b.kve");
    EXPECT_EQ(ExtractDrive("C:/x"), "");
#endif
}

TEST(OutputNames, CutsTheExtensionAndACopySuffix) {
    struct Case {
        const char* encrypted;
        const char* output;
    };
    const Case cases[] = {
        {"d/report.doc.kve", "d/report.doc"},
        {"d/report.doc - Copy.kve", "d/report.doc"},
        {"d/report.doc - Copy (2).kve", "d/report.doc"},
        {"d/a.b - Copy.kve", "d/a.b - Copy"},            // only one character after the dot
        {"d/a.abcdef - Copy.kve", "d/a.abcdef - Copy"},  // six characters: not a suffix
        {"d/a.ab c - Copy.kve", "d/a.ab c - Copy"},      // a blank before " - "
        {"d/REPORT.KVE", "d/REPORT"},
        {"d.x - y/file.kve", "d.x - y/file"},            // dots of a folder do not count
    };
    for (const Case& c : cases) EXPECT_EQ(OutputNameFromEncrypted(c.encrypted), c.output) << c.encrypted;
}

TEST(OutputNames, OnlyPlainStoredNamesAreTaken) {
    for (const char* name : {"report.doc", "a b.txt", "Ünïcode.txt", ".hidden"}) EXPECT_TRUE(IsPlainStoredName(name)) << name;
    for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", "c:x", "tab\there", "\x1f", "del\x7f.txt"})
        EXPECT_FALSE(IsPlainStoredName(name)) << name;
#ifdef _WIN32
    // Devices, also with the superscript digits that Windows reads as port
    // numbers ("COM\xB9" is "COM" and superscript one in code page 1252, the
    // tests' Windows), and names whose trailing dots and blanks Windows drops.
    for (const char* name : {"CON", "nul.txt", "com1", "LPT9.doc", "aux ", "COM\xB9", "lpt\xB2.txt", "Com\xB3 .x",
                             "COM0", "lpt0.log", "report.doc.", "report.doc ", "a. ", "x.."})
        EXPECT_FALSE(IsPlainStoredName(name)) << name;
    for (const char* name : {"COM10", "COMx", "LPT\xBC", "CONSOLE", "a.b.c", "nul_x"})
        EXPECT_TRUE(IsPlainStoredName(name)) << name;
#endif
    EXPECT_EQ(RepairName("d/XX123456.XXX"), "d/Repair_XX123456.XXX");
}

// A repair keeps the name the damaged output was written under: the final
// name when it was free, else (an existing file, or a stored name not read
// yet) the temporary name.
TEST(OutputNames, RepairNameFollowsTheNameTheOutputWasWrittenUnder) {
    const struct {
        const char* Target;
        bool TargetExists;
        const char* Expected;
    } cases[] = {
        {"d/report.doc", false, "d/Repair_report.doc"},
        {"d/report.doc", true, "d/Repair_XX123456.XXX"},
        {"", false, "d/Repair_XX123456.XXX"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RepairName("d/XX123456.XXX", c.Target, c.TargetExists), c.Expected) << c.Target << " " << c.TargetExists;
}

TEST(DestinationFolders, ReplaceTopFolderSwapsTheSelectedFolderName) {
    EXPECT_EQ(ReplaceTopFolder("./B/sub/", "B - Copy"), "./B - Copy/sub/");
    EXPECT_EQ(ReplaceTopFolder("./B/", "B - Copy"), "./B - Copy/");
    EXPECT_EQ(ReplaceTopFolder("./B", "N"), "./N");
    EXPECT_EQ(ReplaceTopFolder("B", "N"), "N");
}

TEST(UiTexts, EveryTextHasBothLanguagesAndTheCopyWordIsTranslated) {
    EXPECT_EQ(UiText(IDS_COPY, TLanguage::English), "Copy");
    EXPECT_EQ(UiText(IDS_COPY, TLanguage::Spanish), "Copia");
    EXPECT_EQ(FormatText("%s of %s", {"1", "2"}), "1 of 2");
    EXPECT_EQ(AccessKey(UiText(IDS_YES_TO_ALL, TLanguage::Spanish)), 't');
    EXPECT_EQ(WithoutAccessMark("Y&es to All"), "Yes to All");
}

}  // namespace
}  // namespace kv
