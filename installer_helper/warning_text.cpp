/*
 * Builds the warning about running programs in English or Spanish. ComposeWarningText picks one
 * set of constant strings and appends its pieces, with a line for each marked program, to a
 * BoundedText laid over the caller's buffer. A compile-time sum over the same strings is compared
 * with kWarningBufferSize, so changed wording or a longer program table is tested when building.
 * No state is kept between calls.
 */
#include "installer_helper/warning_text.h"

#include <string>

#include "installer_helper/bounded_text.h"

namespace kv::installer {
namespace {

struct WarningTexts {
    const char* header;
    const char* request;
    // Starts with its own line break, because request ends without one.
    const char* mainProgramNote;
};

constexpr WarningTexts kEnglish = {
    "The following programs are currently running:\r\n",
    "Please, close all Kestrelvane programs so that they can be updated.",
    "\r\nNOTE:To close \"Kestrelvane Files\", right-click the Kestrelvane system tray icon "
    "(next to the Windows clock) and choose \"Exit\" from the popup menu.",
};

// In the ANSI code page of Spanish Windows (Windows-1252), as MessageBoxA
// expects: \xE1 is a-acute, \xF3 o-acute, \xFA u-acute.
constexpr WarningTexts kSpanish = {
    "Los siguientes programas se est\xE1n ejecutando:\r\n",
    "Por favor, cierre todos los programas de Kestrelvane para que puedan actualizarse.",
    "\r\nNOTA: Para cerrar \"Kestrelvane Files\", haga clic con el bot\xF3n derecho en el "
    "icono de Kestrelvane de la bandeja del sistema (junto al reloj de Windows) y elija "
    "\"Salir\" en el men\xFA emergente.",
};

// Any value other than Spanish gets English. The reference stays valid, as both sets are constants
// with static storage.
constexpr const WarningTexts& TextsFor(TextLanguage language) {
    return language == TextLanguage::Spanish ? kSpanish : kEnglish;
}

constexpr std::size_t Length(const char* text) {
    // char_traits is used because its length can be evaluated in a static_assert; the NUL is not
    // counted.
    return std::char_traits<char>::length(text);
}

// Quotes, blank, parentheses and line break around the two names.
constexpr std::size_t kProgramLineDecoration = 6;
// One break is enough for an empty line, since the header and each program line already end in
// one.
constexpr const char* kBlankLine = "\r\n";

// Every program listed, the note included: the longest warning there is.
constexpr std::size_t LongestWarningLength(const WarningTexts& texts) {
    std::size_t length = Length(texts.header) + Length(kBlankLine) + Length(texts.request) +
                         Length(texts.mainProgramNote);
    for (const FamilyProgramInfo& program : kFamilyPrograms) {
        length += Length(program.displayName) + Length(program.executable) +
                  kProgramLineDecoration;
    }
    return length;
}

static_assert(LongestWarningLength(kEnglish) < kWarningBufferSize,
              "the English warning must fit its buffer with its NUL");
static_assert(LongestWarningLength(kSpanish) < kWarningBufferSize,
              "the Spanish warning must fit its buffer with its NUL");

void AppendProgramLine(BoundedText& text, const FamilyProgramInfo& program) {
    text.Append("\"");
    text.Append(program.displayName);
    text.Append("\" (");
    text.Append(program.executable);
    text.Append(")\r\n");
}

}  // namespace

// The index into `listed` is also the index into kFamilyPrograms, so both must keep the same
// order. With nothing marked, the header, the blank line and the request are still written.
std::size_t ComposeWarningText(const bool (&listed)[kFamilyProgramCount], TextLanguage language,
                               char* buffer, std::size_t size) {
    const WarningTexts& texts = TextsFor(language);
    BoundedText text(buffer, size);
    text.Append(texts.header);
    for (int program = 0; program < kFamilyProgramCount; ++program) {
        if (listed[program]) {
            AppendProgramLine(text, kFamilyPrograms[program]);
        }
    }
    text.Append(kBlankLine);
    text.Append(texts.request);
    if (listed[kMainProgram]) {
        text.Append(texts.mainProgramNote);
    }
    return text.Length();
}

}  // namespace kv::installer
