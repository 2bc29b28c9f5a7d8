/*
 * Composes the warning a test should see from a header, program lines, a request and an optional
 * note, and checks a recorded message box against such a text. The two longest warnings are also
 * written out whole, without the composing code, so they can serve as a second reference. A change
 * of wording has to be made in both places.
 */
#include "tests/installer_helper/expected_warnings.h"

#include <gtest/gtest.h>

namespace kv::test {
namespace {

// The header ends its own line, but the request does not: the note starts with the line break that
// separates them, so a warning without a note ends right after the request.
struct Texts {
    const char* header;
    const char* request;
    const char* note;
};

const Texts kEnglish = {
    "The following programs are currently running:\r\n",
    "Please, close all Kestrelvane programs so that they can be updated.",
    "\r\nNOTE:To close \"Kestrelvane Files\", right-click the Kestrelvane system tray icon "
    "(next to the Windows clock) and choose \"Exit\" from the popup menu.",
};

// Windows-1252, the ANSI code page of Spanish Windows.
const Texts kSpanish = {
    "Los siguientes programas se est\xE1n ejecutando:\r\n",
    "Por favor, cierre todos los programas de Kestrelvane para que puedan actualizarse.",
    "\r\nNOTA: Para cerrar \"Kestrelvane Files\", haga clic con el bot\xF3n derecho en el "
    "icono de Kestrelvane de la bandeja del sistema (junto al reloj de Windows) y elija "
    "\"Salir\" en el men\xFA emergente.",
};

}  // namespace

const char kLongestEnglishWarning[] =
    "The following programs are currently running:\r\n"
    "\"Kestrelvane Files\" (KVFiles.exe)\r\n"
    "\"Kestrelvane Text\" (KVText.exe)\r\n"
    "\"Kestrelvane Updater\" (KVUpdate.exe)\r\n"
    "\r\n"
    "Please, close all Kestrelvane programs so that they can be updated.\r\n"
    "NOTE:To close \"Kestrelvane Files\", right-click the Kestrelvane system tray icon "
    "(next to the Windows clock) and choose \"Exit\" from the popup menu.";

// A hex escape swallows every hex digit after it. Here an "n" or a space ends each one; a
// following letter from a to f would need the literal split.
const char kLongestSpanishWarning[] =
    "Los siguientes programas se est\xE1n ejecutando:\r\n"
    "\"Kestrelvane Files\" (KVFiles.exe)\r\n"
    "\"Kestrelvane Text\" (KVText.exe)\r\n"
    "\"Kestrelvane Updater\" (KVUpdate.exe)\r\n"
    "\r\n"
    "Por favor, cierre todos los programas de Kestrelvane para que puedan actualizarse.\r\n"
    "NOTA: Para cerrar \"Kestrelvane Files\", haga clic con el bot\xF3n derecho en el "
    "icono de Kestrelvane de la bandeja del sistema (junto al reloj de Windows) y elija "
    "\"Salir\" en el men\xFA emergente.";

// Lines are added in the order given and bring their own line breaks. The note depends on an exact
// match with kMainProgramLine, its "\r\n" included.
std::string ExpectedWarning(Language language, const std::vector<std::string>& programLines) {
    const Texts& texts = language == Language::Spanish ? kSpanish : kEnglish;
    std::string warning = texts.header;
    bool mainProgramListed = false;
    for (const std::string& line : programLines) {
        warning += line;
        mainProgramListed = mainProgramListed || line == kMainProgramLine;
    }
    warning += "\r\n";
    warning += texts.request;
    if (mainProgramListed) {
        warning += texts.note;
    }
    return warning;
}

void ExpectOneWarningBox(const std::vector<ShownMessageBox>& boxes, const std::string& text,
                         HWND owner) {
    // Stops this function before front() is called on an empty list; the calling test itself goes
    // on.
    ASSERT_EQ(boxes.size(), 1u) << "expected exactly one warning box";
    const ShownMessageBox& box = boxes.front();
    EXPECT_EQ(box.title, "Kestrelvane Update");
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.owner, owner);
    EXPECT_TRUE(box.warningIcon) << "the box does not show the warning icon";
    EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
}

}  // namespace kv::test
