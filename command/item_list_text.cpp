/*
 * Converts a list of paths to one text and back. JoinItemList quotes just the items that splitting
 * would otherwise break up, and SplitItemList walks the text once with a single index that its
 * steps share.
 */
#include "command/item_list_text.h"

namespace kv {

namespace {

bool IsBlank(char c) {
    // Without the cast, a byte above 127 could be negative where char is signed.
    const auto code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

bool EndsUnquotedItem(char c) { return static_cast<unsigned char>(c) <= 32 || c == ','; }

bool NeedsQuotes(const std::string& item) {
    for (char c : item)
        if (static_cast<unsigned char>(c) <= 32 || c == '"' || c == ',') return true;
    return false;
}

std::string Quoted(const std::string& item) {
    std::string result = "\"";
    for (char c : item) {
        if (c == '"') result += '"';
        result += c;
    }
    return result + '"';
}

}  // namespace

std::string JoinItemList(const std::vector<std::string>& items) {
    // Joined plainly, a lone empty item would give an empty text, which splits into no items at
    // all.
    if (items.size() == 1 && items[0].empty()) return "\"\"";
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += ',';
        text += NeedsQuotes(items[i]) ? Quoted(items[i]) : items[i];
    }
    return text;
}

std::vector<std::string> SplitItemList(const std::string& whole) {
    const std::string text = whole.substr(0, whole.find('\0'));
    std::vector<std::string> items;
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && IsBlank(text[at])) ++at;
    };
    skipBlanks();
    while (at < text.size()) {
        std::string item;
        if (text[at] == '"') {
            for (++at; at < text.size(); ++at) {
                if (text[at] != '"') {
                    item += text[at];
                } else if (at + 1 < text.size() && text[at + 1] == '"') {
                    item += '"';
                    ++at;
                } else {
                    ++at;
                    break;
                }
            }
        } else {
            // The item can be empty only at a ',', which is consumed below, so the loop still
            // advances.
            const std::size_t start = at;
            while (at < text.size() && !EndsUnquotedItem(text[at])) ++at;
            item = text.substr(start, at - start);
        }
        items.push_back(item);
        skipBlanks();
        if (at < text.size() && text[at] == ',') {
            ++at;
            skipBlanks();
            // "a," gives two items, "a" and an empty one.
            if (at == text.size()) items.emplace_back();
        }
    }
    return items;
}

}  // namespace kv
