/*
 * Turns a list read from a file or standard input into entries, and joins each entry to a base
 * folder. The reader only splits the text and does not judge the paths. The join refuses what
 * would leave the base, so its result is needed before an entry is used.
 */
#include "cli/file_list.h"

#include <cstdio>

#include "platform/path_strings.h"

namespace kv::cli {

std::optional<std::vector<std::string>> ReadFileList(const std::string& path, bool nulSeparated) {
    std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::string text;
    char buffer[65536];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, got);
    // A read error discards the whole list, so a partly read one is not taken for complete.
    const bool failed = std::ferror(file) != 0;
    if (file != stdin) std::fclose(file);
    if (failed) return std::nullopt;
    const char separator = nulSeparated ? '\0' : '\n';
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(separator, start);
        // The last entry needs no separator: "a\n\nb" gives "a" and "b".
        if (end == std::string::npos) end = text.size();
        std::string entry = text.substr(start, end - start);
        if (!nulSeparated && !entry.empty() && entry.back() == '\r') entry.pop_back();
        if (!entry.empty()) entries.push_back(std::move(entry));
        start = end + 1;
    }
    return entries;
}

std::optional<std::string> EntryBelowBase(const std::string& base, const std::string& entry) {
    // The test on the second character also refuses drive forms such as "c:x", which have no
    // leading separator.
    if (entry.empty() || EndsPathElement(entry[0]) || (entry.size() > 1 && entry[1] == ':')) return std::nullopt;
    std::size_t start = 0;
    while (start <= entry.size()) {
        std::size_t end = start;
        while (end < entry.size() && !EndsPathElement(entry[end])) ++end;
        // Whole elements are compared, so "a/../b" is refused while "a..b" passes.
        if (entry.compare(start, end - start, "..") == 0) return std::nullopt;
        start = end + 1;
    }
    return IncludeTrailingSeparator(base) + entry;
}

}  // namespace kv::cli
