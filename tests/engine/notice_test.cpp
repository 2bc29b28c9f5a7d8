// A session's message as its pieces: the console and the scripted user word
// it with NoticeText, so the words must be the table's in the chosen language.
#include <gtest/gtest.h>

#include <string>

#include "engine/notice.h"

namespace kv {
namespace {

TEST(Notice, IsWordedFromTheTableInTheChosenLanguageOrFromItsFixedWording) {
    const struct {
        TLanguage Language;
        TNotice Notice;
        std::string Expected;
    } cases[] = {
        {TLanguage::English, TableNotice(IDS_OUTPUT_IS_SOURCE, {"/d/a.kve"}),
         "The file '/d/a.kve' was not decrypted: its output would replace the encrypted file itself."},
        {TLanguage::Spanish, TableNotice(IDS_OUTPUT_IS_SOURCE, {"/d/a.kve"}),
         "No se ha desencriptado el archivo '/d/a.kve': su salida reemplazar\xc3\xad"
         "a al propio archivo encriptado."},
        // The fixed wording is the same in both languages.
        {TLanguage::Spanish, FixedNotice("[E:19986] Invalid file %s", {"/d/a.kve"}), "[E:19986] Invalid file /d/a.kve"},
        // A piece is never read as a mark; a mark without a piece stays.
        {TLanguage::English, FixedNotice("%s and %s", {"%s"}), "%s and %s"},
        {TLanguage::English, FixedNotice("%s, %s", {"a", "b", "c"}), "a, b"},
    };
    for (const auto& c : cases) {
        SetUiLanguage(c.Language);
        EXPECT_EQ(NoticeText(c.Notice), c.Expected);
    }
    SetUiLanguage(TLanguage::English);
    // The format is what a front end splits into its fixed parts.
    EXPECT_EQ(NoticeFormat(TableNotice(IDS_OUTPUT_IS_SOURCE, {})), UiText(IDS_OUTPUT_IS_SOURCE));
}

}  // namespace
}  // namespace kv
