/*
 * Decides how passphrases and stored names cross between UTF-8 and a Windows code page. The strict
 * UTF-8 check here guards the passphrase conversion, and the system's converter does the rest.
 * Only a passphrase can come back empty-handed: a name falls back to its stored bytes.
 */
#include "cli/code_page.h"

#include <cstdint>

#include "cli/code_page_conversion.h"

namespace kv::cli {

bool IsValidUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t value = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            value = (value << 6) | (next & 0x3F);
        }
        // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, a three-byte form of a
        // one-byte character, and ED A0 80 decodes to 0xD800, a surrogate.
        const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
        if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::size_t Utf8SequenceLength(const std::string& text, std::size_t at) {
    // A cut-off sequence is invalid, so the first length that passes covers exactly one character:
    // C3 A9 fails at 1 and passes at 2.
    for (std::size_t length = 1; length <= 4 && at + length <= text.size(); ++length)
        if (IsValidUtf8(text.substr(at, length))) return length;
    return 0;
}

std::optional<std::string> PassphraseBytes(const std::string& typed, int codePage) {
    if (codePage == 0 || !IsValidUtf8(typed)) return typed;
    return Utf8ToCodePage(typed, codePage);
}

std::string StoredNameToFileName(const std::string& stored, int codePage) {
    if (codePage == 0) return stored;
    return CodePageToFileNameEncoding(stored, codePage).value_or(stored);
}

}  // namespace kv::cli
