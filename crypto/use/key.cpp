/*
 * Keeps a passphrase in a fixed buffer inside the object and rates candidate passphrases. SetKey
 * measures the text, wipes the old key, copies, and then checks the copy twice, by length and by
 * content. length_ ties the methods together: Wipe sets it to 0, which IsEqual refuses, and SetKey
 * sets it once the copied length is confirmed. KeyQuality is separate and uses no CKey.
 */
#include "crypto/use/key.h"

#include <cmath>
#include <cstring>

#include "base/errors.h"
#include "base/wipe_memory.h"

namespace kv {

namespace {
// Length up to the zero byte, looking no further than limit + 1 bytes.
std::size_t BoundedLength(const char* text, std::size_t limit) {
    // A result of limit + 1 means too long: with limit 256, a 300-byte text returns 257.
    std::size_t n = 0;
    while (n <= limit && text[n] != '\0') ++n;
    return n;
}
}  // namespace

CKey::CKey() { Wipe(3); }

CKey::~CKey() { Wipe(12); }

void CKey::Wipe(int passes) {
    for (int i = 0; i < passes; ++i) {
        SecureFill(keyText_, 0x55, sizeof keyText_);
        SecureFill(keyText_, 0xAA, sizeof keyText_);
        SecureFill(keyText_, 0xFF, sizeof keyText_);
        SecureFill(keyText_, 0x00, sizeof keyText_);
    }
    SecureZero(keyText_, sizeof keyText_);
    length_ = 0;
}

void CKey::SetKey(const char* text) {
    const std::size_t n = text ? BoundedLength(text, kMaxLength) : 0;
    if (n == 0 || n > kMaxLength) throw CLogicError("[E:25394]");
    // text must not point into keyText_, since this wipe clears the buffer before the copy reads
    // from it.
    Wipe(12);
    std::memcpy(keyText_, text, n + 1);
    if (BoundedLength(reinterpret_cast<const char*>(keyText_), kMaxLength) != n) {
        Wipe(12);
        throw CRuntimeError("[E:25395] Internal validation has failed.");
    }
    // Set before the IsEqual check, which throws when length_ is 0.
    length_ = static_cast<int>(n);
    if (!IsEqual(text)) {
        Wipe(12);
        throw CRuntimeError("[E:25396] Internal validation has failed.");
    }
}

bool CKey::IsEqual(const char* text) const {
    if (length_ == 0) throw CLogicError("[E:25392]");
    const std::size_t n = text ? BoundedLength(text, kMaxLength) : 0;
    if (n == 0 || n > kMaxLength) throw CLogicError("[E:25393]");
    if (n != static_cast<std::size_t>(length_)) return false;
    return std::memcmp(keyText_, text, n) == 0;
}

int KeyQuality(const char* text) {
    if (text == nullptr) return 0;
    struct Range { unsigned lower, upper; };
    // Digits (48..57) fall inside the second row first, so the sixth row is
    // never marked; the table keeps it to show the classes that were meant.
    static const Range kRows[] = {{0, 31}, {32, 64}, {65, 90}, {91, 96}, {97, 122}, {48, 57}, {123, 127}, {128, 255}};
    bool seen[8] = {};
    std::size_t n = 0;
    for (; text[n] != '\0'; ++n) {
        const unsigned c = static_cast<unsigned char>(text[n]);
        for (int row = 0; row < 8; ++row) {
            if (c >= kRows[row].lower && c <= kRows[row].upper) {
                seen[row] = true;
                break;
            }
        }
    }
    unsigned classes = 0;
    for (int row = 0; row < 8; ++row)
        if (seen[row]) classes += kRows[row].upper - kRows[row].lower + 1;
    if (classes > 256) classes = 256;
    if (classes == 0) return 0;
    // The factor is close to 1 / ln 2 and turns the natural logarithm into bits. Eight lower-case
    // letters give classes 26, about 4.70 bits each, 37.6 in all, and 37.6 * 100 / 144 truncates
    // to 26.
    const double bits = std::log(static_cast<double>(classes)) * 1.443001443001443;
    const double q = std::trunc(static_cast<double>(n) * bits * 100.0 / 144.0);
    return q > 100.0 ? 100 : static_cast<int>(q);
}

}  // namespace kv
