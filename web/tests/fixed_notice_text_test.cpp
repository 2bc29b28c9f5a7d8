// The engine's English-only messages on a Spanish page get a Spanish
// sentence with their code first; the English page and the table's own
// texts are left as they are.
#include <gtest/gtest.h>

#include <string>

#include "web/fixed_notice_text.h"

namespace kv::web {
namespace {

// One notice, the page language it is shown in and the exact text expected; What names the case
// when a check fails.
struct TNoticeCase {
    const char* What;
    TNotice Notice;
    TLanguage Language;
    std::string Shown;
};

TEST(PageNoticeText, SpanishSentenceBeforeTheFixedWording) {
    // The two "Invalid file %s" notices differ only in having a code and must pick different
    // sentences. The unknown wording has a valid code, yet its remaining text matches no row, so
    // it stays English. The last case expects its text once, with nothing put in front.
    const TNoticeCase cases[] = {
        {"no header, Spanish", FixedNotice("[E:16668] Error in file \"%s\".\r\nFile header not found.", {"a.kve"}),
         TLanguage::Spanish,
         "[E:16668] Error en el archivo \"a.kve\": no se ha encontrado la cabecera del archivo.\n"
         "[E:16668] Error in file \"a.kve\".\r\nFile header not found."},
        {"no header, English", FixedNotice("[E:16668] Error in file \"%s\".\r\nFile header not found.", {"a.kve"}),
         TLanguage::English, "[E:16668] Error in file \"a.kve\".\r\nFile header not found."},
        {"invalid with a code", FixedNotice("[E:19986] Invalid file %s", {"b.kve"}), TLanguage::Spanish,
         "[E:19986] El archivo b.kve no es válido.\n[E:19986] Invalid file b.kve"},
        {"invalid without a code", FixedNotice("Invalid file %s", {"c.kve"}), TLanguage::Spanish,
         "El archivo c.kve no es válido.\nInvalid file c.kve"},
        {"incompatible", FixedNotice("Invalid file \"%s\", or encrypted by an incompatible version", {"d.kve"}),
         TLanguage::Spanish,
         "El archivo \"d.kve\" no es válido o lo encriptó una versión incompatible.\n"
         "Invalid file \"d.kve\", or encrypted by an incompatible version"},
        {"an unknown fixed wording stays", FixedNotice("[E:1] Something else %s", {"e.kve"}), TLanguage::Spanish,
         "[E:1] Something else e.kve"},
        {"a table text is already Spanish", TableNotice(IDS_WRONG_KEY, {}), TLanguage::Spanish,
         "La contraseña especificada es incorrecta, o el archivo está corrompido."},
    };
    for (const TNoticeCase& c : cases) {
        // PageNoticeText takes the language from a global setting, not from the notice, so it is
        // set for each case before the call.
        SetUiLanguage(c.Language);
        EXPECT_EQ(PageNoticeText(c.Notice), c.Shown) << c.What;
    }
    // Put back so that later tests in the same process do not start in Spanish. EXPECT_EQ does not
    // leave the function on a mismatch, so a failed case still gets here.
    SetUiLanguage(TLanguage::English);
}

}  // namespace
}  // namespace kv::web
