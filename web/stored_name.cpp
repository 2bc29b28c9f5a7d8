/*
 * Each stored byte becomes one code point, through the table for 0x80 to 0x9F and unchanged
 * otherwise, and is appended as UTF-8.
 */
#include "web/stored_name.h"

#include <cstdint>

namespace kv::web {
namespace {

// 0x80..0x9F, the only range where Windows-1252 differs from Latin-1.
constexpr std::uint16_t kHighRange[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Covers code points up to 0xFFFF, enough for the table's largest, 0x2122.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        // 0x20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::string Windows1252ToUtf8(const std::string& stored) {
    std::string out;
    // Only an estimate: signs taking three bytes can outgrow it.
    out.reserve(stored.size() * 2);
    for (const char c : stored) {
        // Where char is signed, bytes from 0x80 up would otherwise be negative.
        const auto byte = static_cast<unsigned char>(c);
        AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kHighRange[byte - 0x80] : byte);
    }
    return out;
}

}  // namespace kv::web
