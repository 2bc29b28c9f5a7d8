#include "cli/code_page.h"

#include <cerrno>
#include <iconv.h>

#include <cstdint>
#include <vector>

#include "base/wipe_memory.h"

namespace kv::cli {

namespace {

std::string IconvName(int codePage) { return "CP" + std::to_string(codePage); }

// The whole text converted, or nothing when a byte sequence does not convert.
std::optional<std::string> Convert(const std::string& text, const std::string& from, const std::string& to) {
    iconv_t converter = ::iconv_open(to.c_str(), from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::vector<char> input(text.begin(), text.end());
    std::vector<char> output(text.size() * 4 + 16);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    const std::size_t done = ::iconv(converter, &in, &inLeft, &out, &outLeft);
    const bool flushed = ::iconv(converter, nullptr, nullptr, &out, &outLeft) != static_cast<std::size_t>(-1);
    ::iconv_close(converter);
    if (done == static_cast<std::size_t>(-1) || inLeft != 0 || !flushed) return std::nullopt;
    std::string result(output.data(), output.size() - outLeft);
    // The buffers held a secret (the passphrase): clear them before they go.
    WipeMemory(input.data(), input.size(), 0);
    WipeMemory(output.data(), output.size(), 0);
    return result;
}

}  // namespace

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
        const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
        if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

bool CodePageAvailable(int codePage) {
    if (codePage == 0) return true;
    iconv_t converter = ::iconv_open(IconvName(codePage).c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    ::iconv_close(converter);
    return true;
}

std::optional<std::string> PassphraseBytes(const std::string& typed, int codePage) {
    if (codePage == 0 || !IsValidUtf8(typed)) return typed;
    return Convert(typed, "UTF-8", IconvName(codePage));
}

std::string StoredNameToUtf8(const std::string& stored, int codePage) {
    if (codePage == 0) return stored;
    return Convert(stored, IconvName(codePage), "UTF-8").value_or(stored);
}

}  // namespace kv::cli
