#include "cli/printable_text.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "cli/code_page.h"

namespace kv::cli {

namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
    switch (byte) {
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            out += code;
        }
    }
}

bool IsC1Control(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; }

// A byte that is not part of valid UTF-8: on POSIX systems names are bytes,
// and a terminal in an 8-bit mode takes 0x80..0x9F as controls. Windows names
// here are in the ANSI code page, where those bytes are letters and signs.
#ifdef _WIN32
constexpr bool kLoneC1BytesAreControls = false;
#else
constexpr bool kLoneC1BytesAreControls = true;
#endif

// Unicode's format characters (general category Cf, Unicode 15.1): invisible,
// and some of them (the bidirectional overrides and isolates) reorder the
// text around them, so that "bidi\u202Etxt.exe" shows as "bidiexe.txt".
struct TRange {
    std::uint32_t First;
    std::uint32_t Last;
};
constexpr TRange kFormatCharacters[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

bool IsFormatCharacter(std::uint32_t code) {
    for (const TRange& range : kFormatCharacters)
        if (code >= range.First && code <= range.Last) return true;
    return false;
}

// The code point of a valid UTF-8 sequence of `length` bytes at `at`.
std::uint32_t CodePoint(const std::string& text, std::size_t at, std::size_t length) {
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    std::uint32_t code = static_cast<unsigned char>(text[at]) & kLeadMask[length];
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    return code;
}

void AppendCodePoint(std::string& out, std::uint32_t code) {
    char escaped[12];
    if (code <= 0xFFFF)
        std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(code));
    else
        std::snprintf(escaped, sizeof escaped, "\\U%08X", static_cast<unsigned>(code));
    out += escaped;
}

}  // namespace

std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F) AppendEscaped(out, byte);
            else out += static_cast<char>(byte);
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 2 && byte == 0xC2 && IsC1Control(static_cast<unsigned char>(text[i + 1]))) {
            // U+0080..U+009F: terminals take some of these as controls (CSI is U+009B).
            AppendEscaped(out, static_cast<unsigned char>(text[i + 1]));
        } else if (length > 0 && IsFormatCharacter(CodePoint(text, i, length))) {
            AppendCodePoint(out, CodePoint(text, i, length));
        } else if (length > 0) {
            out.append(text, i, length);
        } else if (kLoneC1BytesAreControls && IsC1Control(byte)) {
            AppendEscaped(out, byte);
        } else {
            out += static_cast<char>(byte);
        }
        i += length > 0 ? length : 1;
    }
    return out;
}

std::string ShortenedTail(const std::string& text, std::size_t characters) {
    std::vector<std::size_t> starts;  // where each character begins
    for (std::size_t i = 0; i < text.size();) {
        starts.push_back(i);
        const std::size_t length = Utf8SequenceLength(text, i);
        i += length > 0 ? length : 1;
    }
    if (starts.size() <= characters) return text;
    const std::size_t kept = characters > 3 ? characters - 3 : 0;
    return kept == 0 ? std::string("...") : "..." + text.substr(starts[starts.size() - kept]);
}

}  // namespace kv::cli
