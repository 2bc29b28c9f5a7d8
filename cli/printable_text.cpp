#include "cli/printable_text.h"

#include <cstdio>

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

}  // namespace kv::cli
