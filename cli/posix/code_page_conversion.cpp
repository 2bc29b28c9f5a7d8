/*
 * Converts text between UTF-8 and a numbered code page through iconv. Both public converters only
 * name the two encodings and leave the work to Convert, which gives the whole text or nothing.
 */
#include "cli/code_page_conversion.h"

#include <iconv.h>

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
    // Four bytes for each input byte, and 16 more for what the flush below may add; running out of
    // room fails the conversion instead of cutting the text.
    std::vector<char> output(text.size() * 4 + 16);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    const std::size_t done = ::iconv(converter, &in, &inLeft, &out, &outLeft);
    // A call without input writes what a stateful encoding still has to add, so it comes before
    // the length is taken.
    const bool flushed = ::iconv(converter, nullptr, nullptr, &out, &outLeft) != static_cast<std::size_t>(-1);
    ::iconv_close(converter);
    std::optional<std::string> result;
    if (done != static_cast<std::size_t>(-1) && inLeft == 0 && flushed) result.emplace(output.data(), output.size() - outLeft);
    // The buffers may hold a secret (the passphrase): clear them on every path.
    WipeMemory(input.data(), input.size(), 0);
    WipeMemory(output.data(), output.size(), 0);
    return result;
}

}  // namespace

bool CodePageAvailable(int codePage) {
    // 0 is accepted without asking iconv; the converters below have no such case.
    if (codePage == 0) return true;
    iconv_t converter = ::iconv_open(IconvName(codePage).c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    ::iconv_close(converter);
    return true;
}

std::optional<std::string> Utf8ToCodePage(const std::string& text, int codePage) {
    return Convert(text, "UTF-8", IconvName(codePage));
}

std::optional<std::string> CodePageToFileNameEncoding(const std::string& text, int codePage) {
    return Convert(text, IconvName(codePage), "UTF-8");
}

}  // namespace kv::cli
