/*
 * Looks up texts by id in a table expanded from strings.def and turns them into what is shown. The
 * current language is one plain variable with no lock, read anew by each lookup that names no
 * language. FormatCountText goes through that lookup, so its result follows the language set at
 * the time of the call.
 */
#include "texts/ui_text.h"

#include <cctype>
#include <iterator>

#include "base/errors.h"

namespace kv {

namespace {

struct TTextRow {
    TextId Id;
    std::string Texts[2];
};

const TTextRow kTexts[] = {
#define KV_TEXT(id, symbol, english, spanish) {symbol, {english, spanish}},
#include "resources/strings.def"
#undef KV_TEXT
};

TLanguage currentLanguage = TLanguage::English;

}  // namespace

void SetUiLanguage(TLanguage language) { currentLanguage = language; }

TLanguage UiLanguage() { return currentLanguage; }

const std::string& UiText(TextId id) { return UiText(id, currentLanguage); }

const std::string& UiText(TextId id, TLanguage language) {
    // A linear scan; the reference returned points into the static table and so stays valid after
    // a language change.
    for (const TTextRow& row : kTexts)
        if (row.Id == id) return row.Texts[language == TLanguage::Spanish ? 1 : 0];
    throw CLogicError("No text with the id " + std::to_string(static_cast<int>(id)) + ".");
}

std::string FormatText(const std::string& format, const std::vector<std::string>& arguments) {
    std::string result;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Only the format is scanned, so a "%s" inside an argument is not expanded: "%s of %s"
        // with "%s" and "3" gives "%s of 3".
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next < arguments.size()) {
            result += arguments[next++];
            ++i;
        } else {
            result += format[i];
        }
    }
    return result;
}

std::string FormatCountText(TextId many, TextId one, std::uint64_t count) {
    return FormatUiText(count == 1 ? one : many, std::to_string(count));
}

// For example "&Save && Close" becomes "Save & Close".
std::string WithoutAccessMark(const std::string& caption) {
    std::string result;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // "&&" stands for one '&' in a caption.
        if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
        if (caption[i] == '&') ++i;
        result += caption[i];
    }
    return result;
}

char AccessKey(const std::string& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        // A doubled mark is skipped as a pair, so "A&&B&C" yields 'c', not 'b'.
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        // The cast keeps bytes above 127 from reaching tolower as negative values, which it does
        // not accept.
        return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

}  // namespace kv
